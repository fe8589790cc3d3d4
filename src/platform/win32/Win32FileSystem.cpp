#include "platform/win32/Win32FileSystem.h"

#include "platform/win32/Win32Api.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/Win32Handles.h"

namespace tappadoo::win32 {

namespace {

namespace fs = std::filesystem;

// A path as the file functions take it. From MAX_PATH characters on, only the "\\?\" form of a full path
// reaches the file; shorter paths stay as they are, as every program on the system passes them.
std::wstring NativePath(const fs::path& path) {
    std::wstring text = path.native();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    if (text.size() < MAX_PATH || text.rfind(LR"(\\?\)", 0) == 0) {
        return text;
    }
    const DWORD size = ::GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return text;
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return text;
    }
    full.resize(length);
    if (full.rfind(LR"(\\)", 0) == 0) {
        return LR"(\\?\UNC\)" + full.substr(2);
    }
    return LR"(\\?\)" + full;
}

// The path of the file an open handle stands for, symbolic links followed.
std::optional<fs::path> FinalPath(HANDLE file) {
    constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = ::GetFinalPathNameByHandleW(file, nullptr, 0, kForm);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring path(size, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), size, kForm);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    path.resize(length);
    return fs::path(path);
}

// Virus scanners, indexers and sync clients open a file that has just changed for a moment, and so does a
// program that watches it. A save waits for them between attempts, about a second in all: long enough for
// such a look, short enough not to hold up the window for a program that keeps the file.
constexpr DWORD kRetryDelaysMs[] = {10, 20, 40, 80, 150, 200, 250, 250};

// What another program's handle to the file causes while it has it open.
bool HeldByAnotherProgram(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// While names change, also: a name still taken by a file deleted while another program had it open (access
// denied until it closes it), and an old file ReplaceFileW could not move away, both files left as they were.
bool NameHeldUp(DWORD error) {
    return HeldByAnotherProgram(error) || error == ERROR_ACCESS_DENIED ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Calls `attempt` until it succeeds, or fails with an error `passes` does not expect to pass, or the delays
// are used up; GetLastError is the last attempt's.
template <typename Attempt, typename Passes>
bool Retrying(Attempt attempt, Passes passes) {
    for (std::size_t tried = 0;; ++tried) {
        if (attempt()) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if (tried == std::size(kRetryDelaysMs) || !passes(error)) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kRetryDelaysMs[tried]);
    }
}

// CreateFileW, tried again while another program holds the file.
UniqueKernelHandle OpenWhenLetGo(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                                 DWORD flags) {
    UniqueKernelHandle file;
    Retrying(
        [&] {
            file = OwnFileHandle(
                ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
            return static_cast<bool>(file);
        },
        HeldByAnotherProgram);
    return file;
}

// Whether another program's handle keeps the file from being renamed or deleted now (it does not share
// deletion). Asked before ReplaceFileW, since Wine's leaves an empty file of its own ("rf1a2b.tmp") in the
// folder each time such a handle refuses it.
bool HeldAgainstRenaming(const std::wstring& path) {
    const UniqueKernelHandle probe = OwnFileHandle(
        ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Devices and some file systems have no flush; for them there is nothing more to do.
bool NoFlushHere(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_ACCESS_DENIED ||
           error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_HANDLE;
}

// The attributes a user gives a file, which its replacement must keep. Not the archive bit: a saved file has
// changed and is to be archived again, as a write in place marks it.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kSettableAttributes = kKeptAttributes | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

// ReplaceFileW carries the attributes over; not every implementation of it does (Wine's moves the new file
// in).
void KeepAttributes(const std::wstring& file, DWORD before) {
    const DWORD now = ::GetFileAttributesW(file.c_str());
    if (now == INVALID_FILE_ATTRIBUTES || (now & kKeptAttributes) == (before & kKeptAttributes)) {
        return;
    }
    const DWORD wanted = (now & kSettableAttributes & ~kKeptAttributes) | (before & kKeptAttributes);
    ::SetFileAttributesW(file.c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL);
}

class Win32WritableFile : public IWritableFile {
public:
    explicit Win32WritableFile(UniqueKernelHandle file) : m_file(std::move(file)) {}

    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(m_file.Get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }
    bool FlushToDisk() override { return ::FlushFileBuffers(m_file.Get()) || NoFlushHere(::GetLastError()); }
    // ReplaceFileW carries attributes and security over itself (see Replace).
    bool TakeAttributesOf(const fs::path&) override { return true; }
    bool Close() override { return m_file && ::CloseHandle(m_file.Release()); }

private:
    UniqueKernelHandle m_file;
};

std::unique_ptr<IWritableFile> Writable(UniqueKernelHandle file) {
    return std::make_unique<Win32WritableFile>(std::move(file));
}

class Win32ReadableFile : public IReadableFile {
public:
    explicit Win32ReadableFile(UniqueKernelHandle file) : m_file(std::move(file)) {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(m_file.Get(), buffer, chunk, &got, nullptr)) {
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    }

private:
    UniqueKernelHandle m_file;
};

// Whether `text` is the upper-case ASCII word `upper` in any case.
bool SameWordAnyCase(const std::wstring& text, const wchar_t* upper) {
    return std::equal(text.begin(), text.end(), upper, upper + std::wcslen(upper), [](wchar_t a, wchar_t b) {
        return (a >= L'a' && a <= L'z' ? a - L'a' + L'A' : a) == b;
    });
}

}  // namespace

bool IsDeviceName(const fs::path& path) {
    // The name counts up to its first dot or colon, without the blanks before them: "nul.me", "Con  .txt"
    // and "COM1:" are devices as well.
    std::wstring name = path.filename().native();
    name.erase(std::min(name.find_first_of(L".:"), name.size()));
    name.erase(name.find_last_not_of(L' ') + 1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (SameWordAnyCase(name, device)) {
            return true;
        }
    }
    // COM0 to COM9 and LPT0 to LPT9, also with a superscript one, two or three.
    if (name.size() != 4 ||
        !(SameWordAnyCase(name.substr(0, 3), L"COM") || SameWordAnyCase(name.substr(0, 3), L"LPT"))) {
        return false;
    }
    const wchar_t last = name[3];
    return (last >= L'0' && last <= L'9') || last == L'\u00B9' || last == L'\u00B2' || last == L'\u00B3';
}

NewFileResult NewFileResultOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return NewFileResult::NameTaken;
        // The folder is closed to this user (its permissions) or the medium to everyone.
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return NewFileResult::Refused;
        default:
            return NewFileResult::Failed;  // a full disk above all: the old file must stay
    }
}

ReadableFile Win32FileSystem::OpenForReading(const fs::path& path) {
    // A device name is not opened at all: the console or a serial port would be read as the file, and may
    // wait for input. Anything else that opens as no disk file (a pipe, a device path) is closed again
    // unread.
    ReadableFile opened;
    if (IsDeviceName(path)) {
        return opened;
    }
    const std::wstring native = NativePath(path);
    // Shared for reading and writing as every program opens a file it only reads: a read-only file, or one
    // another program has open, loads as well.
    UniqueKernelHandle file =
        OwnFileHandle(::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        return opened;
    }
    opened.regularFile = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
    opened.file = std::make_unique<Win32ReadableFile>(std::move(file));
    return opened;
}

SaveTarget Win32FileSystem::InspectSaveTarget(const fs::path& path) {
    SaveTarget target;
    target.file = path;
    const std::wstring native = NativePath(path);
    // Opened as the program opens the files it writes: shared with no one, so that a file another program
    // keeps open is refused, as it always was.
    const UniqueKernelHandle file =
        OpenWhenLetGo(native, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!file) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        target.state = missing ? SaveTargetState::Missing : SaveTargetState::Unopenable;
        return target;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Windows opens no read-only file for writing; where a read-only file still opens (Wine run by root), the
    // attribute decides as it does on Windows.
    if (!::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        target.state = SaveTargetState::Unopenable;
        return target;
    }
    target.state = SaveTargetState::Writable;
    target.regularFile = ::GetFileType(file.Get()) == FILE_TYPE_DISK;
    target.hardLinks = info.nNumberOfLinks;
    // Through a symbolic link, the file it leads to is the one to replace.
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (std::optional<fs::path> final = FinalPath(file.Get())) {
            target.file = std::move(*final);
        }
    }
    return target;
}

// The folder's security decides who may open the new file, as for any file made in it; a replacement gets
// the old file's from ReplaceFileW.
NewFile Win32FileSystem::CreateNewFile(const fs::path& path, NewFileAccess) {
    const std::wstring native = NativePath(path);
    UniqueKernelHandle file = OwnFileHandle(
        ::CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return {NewFileResultOf(::GetLastError()), nullptr};
    }
    return {NewFileResult::Created, Writable(std::move(file))};
}

std::unique_ptr<IWritableFile> Win32FileSystem::OpenTruncated(const fs::path& path) {
    const std::wstring native = NativePath(path);
    // Opened, not created anew: a hidden or system file keeps its attributes.
    UniqueKernelHandle file = OpenWhenLetGo(native, GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file || (::GetFileType(file.Get()) == FILE_TYPE_DISK && !::SetEndOfFile(file.Get()))) {
        return nullptr;
    }
    return Writable(std::move(file));
}

ReplaceResult Win32FileSystem::Replace(const fs::path& replacement, const fs::path& target) {
    const std::wstring from = NativePath(replacement);
    const std::wstring to = NativePath(target);
    const DWORD before = ::GetFileAttributesW(to.c_str());
    const auto move = [&](DWORD flags) {
        return Retrying(
            [&] { return ::MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH); },
            NameHeldUp);
    };
    if (before == INVALID_FILE_ATTRIBUTES) {
        // Nothing to replace: the new file takes the name, written through to the disk.
        return move(0) ? ReplaceResult::Replaced : ReplaceResult::Failed;
    }
    if ((before & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A folder that has taken the file's name is no file to replace (Wine would move it).
        return ReplaceResult::Failed;
    }
    const bool replaced = Retrying(
        [&] {
            if (HeldAgainstRenaming(to) || HeldAgainstRenaming(from)) {
                ::SetLastError(ERROR_SHARING_VIOLATION);
                return false;
            }
            return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr) != 0;
        },
        NameHeldUp);
    // The new file could not take the name: Windows has removed the old file by then, Wine has not (its
    // replacement is a move that another program's handle refused). Either way the new file must take the
    // name, or the user is left with neither once the old one goes.
    if (!replaced &&
        (::GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT || !move(MOVEFILE_REPLACE_EXISTING))) {
        return ReplaceResult::Failed;
    }
    KeepAttributes(to, before);
    return ReplaceResult::Replaced;
}

bool Win32FileSystem::FlushFolder(const fs::path& folder) {
    const std::wstring native = NativePath(folder);
    const UniqueKernelHandle handle = OwnFileHandle(::CreateFileW(
        native.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Windows' own file systems flush no folder on request; they keep their names in a journal of their own.
    if (!handle) {
        return true;
    }
    return ::FlushFileBuffers(handle.Get()) || NoFlushHere(::GetLastError());
}

void Win32FileSystem::Remove(const fs::path& path) {
    // Only our own new file is removed: a scanner looking at it must not leave it behind.
    const std::wstring native = NativePath(path);
    Retrying([&] { return ::DeleteFileW(native.c_str()) != 0; }, HeldByAnotherProgram);
}

}  // namespace tappadoo::win32
