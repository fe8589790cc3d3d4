// The Windows installer as a user meets it, in the Wine session's prefix: it installs silently (/S), leaves
// the program's files, a Start-menu shortcut and an entry in the installed programs; the program starts
// through that shortcut, shows its window and records with the installed Hookmate.dll; the uninstaller named
// in the entry takes all of it away again and leaves only what the user saved.
//
//   installer_tests --setup=UNIX_PATH [--artifacts=UNIX_FOLDER]
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FailureArtifacts.h"
#include "Files.h"
#include "Log.h"
#include "Poll.h"
#include "TappadooProcess.h"
#include "WindowQueries.h"

namespace {

using e2e::FileExists;
using e2e::Log;
using e2e::WaitUntil;

constexpr DWORD kSetupTimeoutMs = 60000;
constexpr DWORD kUninstallTimeoutMs = 30000;
constexpr DWORD kStateTimeoutMs = 5000;
constexpr int kRecordButton = 1000;
constexpr int kStopButton = 1009;
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tappadoo";

std::wstring g_setup;  // the installer under test, as a Windows path

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::wstring ProjectVersion() {
    const std::string version = TAPPADOO_PROJECT_VERSION;
    return std::wstring(version.begin(), version.end());
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        result = path;
    }
    CoTaskMemFree(path);
    return result;
}

std::wstring StartMenuShortcut() {
    return KnownFolder(FOLDERID_Programs) + L"\\Tappadoo.lnk";
}

// Runs a command line and waits for it; the exit code, or nothing if it did not start or end in time.
std::optional<DWORD> RunAndWait(std::wstring commandLine, DWORD timeoutMs) {
    Log(L"run: " + commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Log("run: CreateProcess failed, error " + std::to_string(GetLastError()));
        return std::nullopt;
    }
    std::optional<DWORD> exitCode;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        exitCode = code;
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// The names in a folder, sorted; empty if there is no such folder.
std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

unsigned long long FolderBytes(const std::wstring& folder) {
    unsigned long long total = 0;
    for (const std::wstring& name : FolderEntries(folder)) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW((folder + L"\\" + name).c_str(), GetFileExInfoStandard, &data)) {
            total += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
    }
    return total;
}

bool UninstallKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::optional<std::wstring> UninstallString(const wchar_t* name) {
    wchar_t value[2048];
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

std::optional<DWORD> UninstallNumber(const wchar_t* name) {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

struct Shortcut {
    std::wstring target;
    std::wstring workingFolder;
    std::wstring arguments;
    std::wstring iconFile;
};

std::optional<Shortcut> ReadShortcut(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return std::nullopt;
    }
    std::optional<Shortcut> result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            Shortcut shortcut;
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) {
                shortcut.target = text;
            }
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) {
                shortcut.workingFolder = text;
            }
            if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) {
                shortcut.arguments = text;
            }
            int iconIndex = 0;
            if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex))) {
                shortcut.iconFile = text;
            }
            result = shortcut;
        }
        file->Release();
    }
    link->Release();
    return result;
}

std::wstring VersionText(const std::wstring& file, const wchar_t* name) {
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    std::vector<BYTE> version(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, version.data())) {
        return L"(no version resource)";
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) ||
        length < sizeof(Translation)) {
        return L"(no translation)";
    }
    wchar_t key[64];
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
    void* value = nullptr;
    if (!VerQueryValueW(version.data(), key, &value, &length) || value == nullptr) {
        return L"(missing)";
    }
    return static_cast<const wchar_t*>(value);
}

std::wstring ProcessImage(HANDLE process) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, path, &length)) {
        return {};
    }
    return std::wstring(path, length);
}

// The processes whose program lies in `folder` (or below), opened to wait for them or end them.
std::vector<HANDLE> ProcessesRunningFrom(const std::wstring& folder) {
    std::vector<HANDLE> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return found;
    }
    const std::wstring prefix = Lower(folder + L"\\");
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const HANDLE process = OpenProcess(
            PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process == nullptr) {
            continue;
        }
        if (Lower(ProcessImage(process)).rfind(prefix, 0) == 0) {
            found.push_back(process);
        } else {
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    return found;
}

// Waits for every process run from `folder` to end; ends those still running after `timeoutMs`. The exit
// code of each, nothing for one that had to be ended.
std::vector<std::optional<DWORD>> WaitForProcessesRunningFrom(const std::wstring& folder, DWORD timeoutMs) {
    std::vector<std::optional<DWORD>> exitCodes;
    for (const HANDLE process : ProcessesRunningFrom(folder)) {
        if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process, &code);
            exitCodes.push_back(code);
        } else {
            Log(L"ending a process still running: " + ProcessImage(process));
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            exitCodes.push_back(std::nullopt);
        }
        CloseHandle(process);
    }
    return exitCodes;
}

// Files waiting to be deleted at the next start of Windows (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT), in
// lower case without the "\??\" prefix.
std::set<std::wstring> DeletedAtRestart() {
    std::set<std::wstring> paths;
    std::vector<wchar_t> value(65536);
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS) {
        return paths;
    }
    // Pairs of source and target; an empty target means delete.
    const wchar_t* entry = value.data();
    const wchar_t* end = value.data() + bytes / sizeof(wchar_t);
    while (entry < end && *entry != L'\0') {
        std::wstring source = entry;
        entry += source.size() + 1;
        const std::wstring target = entry < end ? entry : L"";
        entry += target.size() + 1;
        if (source.rfind(L"\\??\\", 0) == 0) {
            source.erase(0, 4);
        }
        if (target.empty()) {
            paths.insert(Lower(source));
        }
    }
    return paths;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    std::wstring folder(temp, length);
    if (!folder.empty() && folder.back() == L'\\') {
        folder.pop_back();
    }
    return folder;
}

struct InstallCase {
    const char* name;
    const wchar_t* folder;       // nullptr: the installer's default
    bool userSavedARecording;    // a file of the user's own in the program's folder when uninstalling
    bool uninstallWhileRunning;  // a first uninstall while the program still runs
};

class InstallerTest : public ::testing::TestWithParam<InstallCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_FALSE(g_setup.empty()) << "no --setup=PATH given";
        ASSERT_TRUE(FileExists(g_setup)) << "no installer at " << e2e::Utf8(g_setup);
        m_folder = GetParam().folder != nullptr
                       ? GetParam().folder
                       : KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tappadoo";
        // A clean user account: nothing of an earlier install.
        ASSERT_FALSE(UninstallKeyExists());
        ASSERT_FALSE(FileExists(StartMenuShortcut()));
        ASSERT_FALSE(FileExists(m_folder));
    }

    void TearDown() override {
        // Whatever a failed step left must not meet the next case (a program still running would hold its
        // files, and the test's output, open).
        WaitForProcessesRunningFrom(m_folder, 0);
        if (FileExists(m_folder + L"\\Uninstall.exe")) {
            RunAndWait(L"\"" + m_folder + L"\\Uninstall.exe\" /S", kUninstallTimeoutMs);
            WaitUntil([&] { return !UninstallKeyExists(); }, kUninstallTimeoutMs);
        }
        e2e::DeleteFolder(m_folder + L"\\");
        if (GetParam().folder != nullptr) {
            // The installer made the chosen folder's parent too; the uninstaller rightly leaves it.
            RemoveDirectoryW(m_folder.substr(0, m_folder.find_last_of(L'\\')).c_str());
        }
        DeleteFileW(StartMenuShortcut().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey.c_str());
        CoUninitialize();
    }

    std::wstring InFolder(const std::wstring& name) const { return m_folder + L"\\" + name; }

    // Runs the uninstaller as the installed-programs list does when asked for quiet. It hands over to a copy
    // of itself in the temporary folder and returns at once: wait for the copy to finish (a look into the
    // folder while the copy removes it would hold the folder open and keep it there). The copy's exit code.
    static std::optional<DWORD> RunQuietUninstall() {
        const std::optional<DWORD> launcher =
            RunAndWait(UninstallString(L"QuietUninstallString").value_or(L"(missing)"), kUninstallTimeoutMs);
        if (launcher != std::optional<DWORD>(0)) {
            return launcher;
        }
        const std::vector<std::optional<DWORD>> copies =
            WaitForProcessesRunningFrom(TempFolder(), kUninstallTimeoutMs);
        if (copies.size() != 1) {
            Log(std::to_string(copies.size()) + " uninstallers ran from the temporary folder, not 1");
            return std::nullopt;
        }
        return copies.front();
    }

    std::wstring m_folder;
};

TEST_P(InstallerTest, InstallsSilentlyStartsAndUninstallsLeavingNothing) {
    std::wstring setup = L"\"" + g_setup + L"\" /S";
    if (GetParam().folder != nullptr) {
        setup += L" /D=" + m_folder;  // last, unquoted, as NSIS wants it
    }
    ASSERT_EQ(RunAndWait(setup, kSetupTimeoutMs), std::optional<DWORD>(0));
    EXPECT_EQ(VersionText(g_setup, L"ProductVersion"), ProjectVersion());

    // The program's files, and the uninstaller beside them.
    EXPECT_EQ(FolderEntries(m_folder),
              (std::vector<std::wstring>{L"Hookmate.dll", L"ReadMe.txt", L"Tappadoo.exe", L"Uninstall.exe"}));
    EXPECT_EQ(VersionText(InFolder(L"Tappadoo.exe"), L"FileVersion"), ProjectVersion() + L".0");

    // The Start-menu shortcut starts the installed program in its own folder.
    const std::optional<Shortcut> shortcut = ReadShortcut(StartMenuShortcut());
    ASSERT_TRUE(shortcut.has_value()) << "no Start-menu shortcut at " << e2e::Utf8(StartMenuShortcut());
    EXPECT_EQ(Lower(shortcut->target), Lower(InFolder(L"Tappadoo.exe")));
    EXPECT_EQ(Lower(shortcut->workingFolder), Lower(m_folder));
    EXPECT_EQ(shortcut->arguments, L"");
    EXPECT_EQ(Lower(shortcut->iconFile), Lower(InFolder(L"Tappadoo.exe")));

    // The entry in the list of installed programs.
    const std::wstring uninstaller = L"\"" + InFolder(L"Uninstall.exe") + L"\"";
    EXPECT_EQ(UninstallString(L"DisplayName"), L"Tappadoo");
    EXPECT_EQ(UninstallString(L"DisplayVersion"), ProjectVersion());
    EXPECT_EQ(UninstallString(L"DisplayIcon"), InFolder(L"Tappadoo.exe") + L",0");
    EXPECT_NE(UninstallString(L"Publisher").value_or(L""), L"");
    EXPECT_EQ(UninstallString(L"InstallLocation"), m_folder);
    EXPECT_EQ(UninstallString(L"UninstallString"), uninstaller);
    EXPECT_EQ(UninstallString(L"QuietUninstallString"), uninstaller + L" /S");
    EXPECT_EQ(UninstallNumber(L"NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(UninstallNumber(L"NoRepair"), std::optional<DWORD>(1));
    const double installedKiB = static_cast<double>(FolderBytes(m_folder)) / 1024.0;
    EXPECT_NEAR(static_cast<double>(UninstallNumber(L"EstimatedSize").value_or(0)), installedKiB, 4.0);

    // Started as the Start-menu shortcut starts it: the installed program shows its main window and records
    // with the Hookmate.dll beside it (without it, Record reports that it cannot start).
    auto app = std::make_unique<e2e::TappadooProcess>(
        e2e::TappadooProcess::Launch{shortcut->target, shortcut->arguments, shortcut->workingFolder});
    ASSERT_TRUE(app->Started()) << "the installed program showed no main window";
    EXPECT_EQ(Lower(ProcessImage(app->Process())), Lower(InFolder(L"Tappadoo.exe")));
    e2e::PressButton(app->MainControl(kRecordButton));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return e2e::IsShown(app->Progress()) && e2e::TextOf(app->Progress()) == L"Recording" &&
                   !e2e::IsShown(app->Main());
        },
        kStateTimeoutMs))
        << "Record did not start recording";
    e2e::PressButton(app->ProgressControl(kStopButton));
    EXPECT_TRUE(WaitUntil([&] { return e2e::IsShown(app->Main()) && !e2e::IsShown(app->Progress()); },
                          kStateTimeoutMs))
        << "Stop did not bring the main window back";

    const std::vector<std::wstring> tempBefore = FolderEntries(TempFolder());
    if (GetParam().uninstallWhileRunning) {
        // A running program cannot be deleted: the uninstaller says so (quietly, it fails) and removes
        // nothing, so that the program stays findable and can be uninstalled once it is closed.
        EXPECT_EQ(RunQuietUninstall(), std::optional<DWORD>(2));
        EXPECT_EQ(FolderEntries(m_folder), (std::vector<std::wstring>{L"Hookmate.dll", L"ReadMe.txt",
                                                                      L"Tappadoo.exe", L"Uninstall.exe"}));
        EXPECT_TRUE(UninstallKeyExists());
        EXPECT_TRUE(FileExists(StartMenuShortcut()));
    }
    EXPECT_TRUE(app->Close());
    EXPECT_EQ(app->ExitCode(), 0u);
    app.reset();

    if (GetParam().userSavedARecording) {
        ASSERT_TRUE(
            e2e::WriteFileBytes(InFolder(L"my clicks.me"), "0,3430,12166,12345678\r\n2,0,0,31000000\r\n"));
    }

    EXPECT_EQ(RunQuietUninstall(), std::optional<DWORD>(0));
    EXPECT_FALSE(UninstallKeyExists());
    EXPECT_FALSE(FileExists(StartMenuShortcut()));
    if (GetParam().userSavedARecording) {
        EXPECT_EQ(FolderEntries(m_folder), std::vector<std::wstring>{L"my clicks.me"});
    } else {
        EXPECT_FALSE(FileExists(m_folder)) << FolderEntries(m_folder).size() << " entries left in the folder";
    }

    // The copy in the temporary folder cannot delete itself while it runs: Windows deletes it at the next
    // start. Anything else new there is left behind for good.
    std::vector<std::wstring> tempNew;
    for (const std::wstring& name : FolderEntries(TempFolder())) {
        if (std::find(tempBefore.begin(), tempBefore.end(), name) == tempBefore.end()) {
            tempNew.push_back(name);
        }
    }
    const std::set<std::wstring> pending = DeletedAtRestart();
    for (const std::wstring& name : tempNew) {
        EXPECT_EQ(pending.count(Lower(TempFolder() + L"\\" + name)), 1u)
            << e2e::Utf8(name) << " is left in the temporary folder for good";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installer, InstallerTest,
    ::testing::Values(InstallCase{"IntoTheUsersProgramsFolder", nullptr, false, false},
                      InstallCase{"IntoAChosenFolderWithASpace", L"C:\\Tappadoo Tools\\Clicks", false, false},
                      InstallCase{"KeepingARecordingTheUserSavedThere", nullptr, true, false},
                      InstallCase{"RefusingToUninstallWhileTheProgramRuns", nullptr, false, true}),
    [](const ::testing::TestParamInfo<InstallCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string artifacts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--setup=", 0) == 0) {
            g_setup = e2e::WindowsPathOf(argument.substr(std::strlen("--setup=")));
        } else if (argument.rfind("--artifacts=", 0) == 0) {
            artifacts = argument.substr(std::strlen("--artifacts="));
        }
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new e2e::FailureArtifacts(artifacts));
    return RUN_ALL_TESTS();
}
