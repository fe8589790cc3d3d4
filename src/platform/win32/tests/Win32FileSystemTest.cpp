// Saves through the Windows file functions: a replaced file keeps the attributes its user gave it, a file
// with two names is written in place, files that cannot be opened for writing are left alone, and a file
// another program has open for a moment is saved once it lets go.
#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eventfile/SafeSave.h"
#include "eventfile/TempFolder.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Handles.h"

namespace tappadoo::win32 {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "1,2,3,4\r\n";
const std::string kNew = "0,3413,12136,12345678\r\n2,0,0,31000000\r\n";
constexpr DWORD kUserAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file's identity on its volume: a replaced file has a new one.
std::uint64_t FileIndex(const fs::path& path) {
    const UniqueKernelHandle file =
        OwnFileHandle(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(file && ::GetFileInformationByHandle(file.Get(), &info)) << path;
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

class Win32Save : public ::testing::Test {
protected:
    void TearDown() override {
        // Plain files again, so that the folder can be removed.
        for (const auto& entry : fs::directory_iterator(folder.Root())) {
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
    SaveStatus Save(const fs::path& path) { return SaveFileContent(files, path, kNew); }

    Win32FileSystem files;
    TempFolder folder;
};

struct AttributeCase {
    const char* name;
    DWORD attributes;
};

class KeptAttributes : public Win32Save, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(KeptAttributes, SurviveTheReplacement) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), GetParam().attributes));
    const DWORD before = ::GetFileAttributesW(file.c_str()) & kUserAttributes;
    if (before != (GetParam().attributes & kUserAttributes)) {
        GTEST_SKIP() << "this file system does not keep the attributes " << GetParam().name;
    }
    const std::uint64_t index = FileIndex(file);

    EXPECT_EQ(Save(file), SaveStatus::Ok);
    EXPECT_EQ(folder.Read("events.me"), kNew);
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & kUserAttributes, before);
    EXPECT_NE(FileIndex(file), index) << "written in place rather than replaced";
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptAttributes,
    ::testing::Values(AttributeCase{"plain", FILE_ATTRIBUTE_NORMAL},
                      AttributeCase{"hidden", FILE_ATTRIBUTE_HIDDEN},
                      AttributeCase{"system", FILE_ATTRIBUTE_SYSTEM},
                      AttributeCase{"hidden_and_system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                      AttributeCase{"not_indexed",
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE}),
    [](const ::testing::TestParamInfo<AttributeCase>& param) { return std::string(param.param.name); });

TEST_F(Win32Save, AFileWithTwoNamesIsWrittenInPlace) {
    const fs::path file = folder.Path("first.me");
    folder.Write("first.me", kOld);
    ASSERT_TRUE(::CreateHardLinkW(folder.Path("second.me").c_str(), file.c_str(), nullptr));
    const std::uint64_t index = FileIndex(file);
    EXPECT_EQ(Save(file), SaveStatus::Ok);
    EXPECT_EQ(folder.Read("first.me"), kNew);
    EXPECT_EQ(folder.Read("second.me"), kNew);
    EXPECT_EQ(FileIndex(file), index);
    EXPECT_EQ(folder.Names(), (std::set<fs::path>{"first.me", "second.me"}));
}

TEST_F(Win32Save, AReadOnlyFileIsLeftAlone) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Save(file), SaveStatus::OpenFailed);
    EXPECT_EQ(folder.Read("events.me"), kOld);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

TEST_F(Win32Save, AFileAnotherProgramHoldsIsLeftAlone) {
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    {
        // Held for reading and shared with no one, as an editor may hold it.
        const UniqueKernelHandle held =
            OwnFileHandle(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(Save(file), SaveStatus::OpenFailed);
    }
    EXPECT_EQ(folder.Read("events.me"), kOld);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
}

// A full disk must not lead to a write in place, which would empty the old file first.
TEST(NewFileErrors, OnlyAFolderClosedToTheUserLeadsToAWriteInPlace) {
    const std::vector<std::pair<DWORD, NewFileResult>> cases = {
        {ERROR_FILE_EXISTS, NewFileResult::NameTaken},
        {ERROR_ALREADY_EXISTS, NewFileResult::NameTaken},
        {ERROR_ACCESS_DENIED, NewFileResult::Refused},
        {ERROR_WRITE_PROTECT, NewFileResult::Refused},
        {ERROR_DISK_FULL, NewFileResult::Failed},
        {ERROR_HANDLE_DISK_FULL, NewFileResult::Failed},
        {ERROR_CRC, NewFileResult::Failed},
        {ERROR_SHARING_VIOLATION, NewFileResult::Failed},
    };
    for (const auto& [error, expected] : cases) {
        EXPECT_EQ(NewFileResultOf(error), expected) << "error " << error;
    }
}

// Another process holding a file open with the given sharing ("none", "read-write", "all") for a while;
// waited for at the end.
class HeldFile {
public:
    HeldFile(const fs::path& file, const std::wstring& sharing, DWORD milliseconds) {
        static int count = 0;
        const std::wstring eventName = L"Local\\tappadoo-held-" + std::to_wstring(::GetCurrentProcessId()) +
                                       L"-" + std::to_wstring(++count);
        const UniqueKernelHandle held(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
        std::wstring command = L"\"" + ProgramFolder() + L"FileHolder.exe\" \"" + file.wstring() + L"\" " +
                               sharing + L" " + std::to_wstring(milliseconds) + L" " + eventName;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (!held || !::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &process)) {
            return;
        }
        ::CloseHandle(process.hThread);
        m_process.Reset(process.hProcess);
        // Held once the event is set; an early end of the process means it could not open the file.
        const HANDLE waited[] = {held.Get(), m_process.Get()};
        m_holding = ::WaitForMultipleObjects(2, waited, FALSE, 10'000) == WAIT_OBJECT_0;
    }
    ~HeldFile() {
        if (m_process) {
            ::WaitForSingleObject(m_process.Get(), 30'000);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holding() const { return m_holding; }

private:
    static std::wstring ProgramFolder() {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        const std::wstring program(path, length);
        return program.substr(0, program.find_last_of(L"\\/") + 1);
    }

    UniqueKernelHandle m_process;
    bool m_holding = false;
};

// Passes every call on, and acts just before the replacement.
class BeforeReplacement : public IFileSystem {
public:
    BeforeReplacement(IFileSystem& files, std::function<void()> act)
        : m_files(files), m_act(std::move(act)) {}
    ReadableFile OpenForReading(const fs::path& path) override { return m_files.OpenForReading(path); }
    SaveTarget InspectSaveTarget(const fs::path& path) override { return m_files.InspectSaveTarget(path); }
    NewFile CreateNewFile(const fs::path& path, NewFileAccess access) override {
        return m_files.CreateNewFile(path, access);
    }
    std::unique_ptr<IWritableFile> OpenTruncated(const fs::path& path) override {
        return m_files.OpenTruncated(path);
    }
    ReplaceResult Replace(const fs::path& replacement, const fs::path& target) override {
        m_act();
        return m_files.Replace(replacement, target);
    }
    bool FlushFolder(const fs::path& folder) override { return m_files.FlushFolder(folder); }
    void Remove(const fs::path& path) override { m_files.Remove(path); }

private:
    IFileSystem& m_files;
    std::function<void()> m_act;
};

enum class HeldFrom { BeforeTheSave, BeforeTheReplacement };

struct HeldCase {
    const char* name;
    HeldFrom from;
    const wchar_t* sharing;
    DWORD milliseconds;
    SaveStatus status;  // Ok: the new content is saved; otherwise the old one stays
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

// Longer than every retry of a save together.
constexpr DWORD kLongerThanTheRetries = 4'000;

class HeldByAnotherProgram : public Win32Save, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldByAnotherProgram, LeavesTheOldFileOrTheNewOneAndNothingHeld) {
    const HeldCase& c = GetParam();
    const fs::path file = folder.Path("events.me");
    folder.Write("events.me", kOld);
    SaveStatus status = SaveStatus::Ok;
    {
        std::unique_ptr<HeldFile> holder;
        const auto hold = [&] { holder = std::make_unique<HeldFile>(file, c.sharing, c.milliseconds); };
        std::function<void()> beforeReplacement = [] {};
        if (c.from == HeldFrom::BeforeTheSave) {
            hold();
        } else {
            beforeReplacement = hold;
        }
        BeforeReplacement holding(files, beforeReplacement);
        status = SaveFileContent(holding, file, kNew);
        ASSERT_TRUE(holder && holder->Holding()) << "the other program did not get the file";
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(folder.Read("events.me"), c.status == SaveStatus::Ok ? kNew : kOld);
    EXPECT_EQ(folder.Names(), std::set<fs::path>{"events.me"});
    // Nothing left open or waiting to be deleted: the file opens for everything, shared with no one.
    const UniqueKernelHandle free = OwnFileHandle(::CreateFileW(
        file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(free) << "error " << ::GetLastError();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldByAnotherProgram,
    ::testing::Values(
        HeldCase{"unshared_for_a_moment", HeldFrom::BeforeTheSave, L"none", 300, SaveStatus::Ok},
        HeldCase{"read_and_write_shared_for_a_moment", HeldFrom::BeforeTheSave, L"read-write", 300,
                 SaveStatus::Ok},
        HeldCase{"unshared_for_long", HeldFrom::BeforeTheSave, L"none", kLongerThanTheRetries,
                 SaveStatus::OpenFailed},
        HeldCase{"read_and_write_shared_for_long", HeldFrom::BeforeTheSave, L"read-write",
                 kLongerThanTheRetries, SaveStatus::OpenFailed},
        HeldCase{"unshared_at_the_replacement_for_a_moment", HeldFrom::BeforeTheReplacement, L"none", 300,
                 SaveStatus::Ok},
        HeldCase{"read_and_write_shared_at_the_replacement_for_a_moment", HeldFrom::BeforeTheReplacement,
                 L"read-write", 300, SaveStatus::Ok},
        HeldCase{"all_shared_at_the_replacement_for_long", HeldFrom::BeforeTheReplacement, L"all",
                 kLongerThanTheRetries, SaveStatus::Ok},
        HeldCase{"unshared_at_the_replacement_for_long", HeldFrom::BeforeTheReplacement, L"none",
                 kLongerThanTheRetries, SaveStatus::CloseFailed},
        HeldCase{"read_and_write_shared_at_the_replacement_for_long", HeldFrom::BeforeTheReplacement,
                 L"read-write", kLongerThanTheRetries, SaveStatus::CloseFailed}),
    [](const ::testing::TestParamInfo<HeldCase>& param) { return std::string(param.param.name); });

// The names Windows keeps for devices in every folder are refused before anything is opened; names that only
// look like them are files.
TEST(DeviceNames, AreKnownInEveryFolderWithAnyExtension) {
    const struct {
        const wchar_t* path;
        bool device;
    } cases[] = {
        {L"CON", true},
        {L"nul", true},
        {L"C:\\recordings\\NUL.me", true},
        {L"Con  .me", true},
        {L"aux.tar.gz", true},
        {L"COM1", true},
        {L"com9.me", true},
        {L"LPT1:", true},
        {L"COM\u00B9", true},
        {L"PRN", true},
        {L"CONIN$", true},
        {L"conout$.me", true},
        {L"C:\\recordings\\clicks.me", false},
        {L"CONSOLE.me", false},
        {L"NULL", false},
        {L"COM10", false},
        {L"COMA", false},
        {L"a nul.me", false},
        {L"C:\\nul\\clicks.me", false},  // only the last name counts
        {L"C:\\recordings\\", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDeviceName(c.path), c.device) << std::wstring(c.path);
    }
}

}  // namespace
}  // namespace tappadoo::win32
