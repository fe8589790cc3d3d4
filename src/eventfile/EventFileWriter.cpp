#include "eventfile/EventFileWriter.h"

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "eventfile/EventFileMessages.h"
#include "eventfile/FileSystemPath.h"

namespace tappadoo {

namespace {

namespace fs = std::filesystem;

// One line of the file, formatted without locale: "-2147483648," three times, "-9223372036854775808" and
// CR LF fit.
class LineBuffer {
public:
    template <typename Integer>
    void Number(Integer value) {
        m_end = std::to_chars(m_end, m_bytes.data() + m_bytes.size(), value).ptr;
    }
    void Char(char c) {
        if (m_end != m_bytes.data() + m_bytes.size()) {
            *m_end++ = c;
        }
    }
    const char* Data() const { return m_bytes.data(); }
    std::streamsize Size() const { return static_cast<std::streamsize>(m_end - m_bytes.data()); }

private:
    std::array<char, 3 * 12 + 20 + 2> m_bytes{};
    char* m_end = m_bytes.data();
};

// A name beside the target that no file has yet, so a crash or a failure never touches the target itself.
std::optional<fs::path> FreeTemporaryPath(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto seed =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<char, 32> tag{};
        const auto end = std::to_chars(tag.data(), tag.data() + tag.size(), seed + ++counter, 16).ptr;
        fs::path candidate = target;
        candidate += ".";
        candidate += std::string(tag.data(), end);
        candidate += ".tmp";
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A file already at the target must be one we could open for writing, as if it were written in place: a
// read-only file, a folder or a file another program holds is reported as not openable and left alone.
bool TargetCanBeWritten(const fs::path& target) {
    std::error_code ec;
    if (!fs::exists(target, ec)) {
        return true;  // creating the new file decides
    }
    std::filebuf probe;
    return probe.open(target, std::ios::out | std::ios::app | std::ios::binary) != nullptr;
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

SaveResult Failure(SaveStatus status, const std::wstring& path) {
    switch (status) {
        case SaveStatus::OpenFailed:
            return {status, kMsgFileOpenError};
        case SaveStatus::WriteFailed:
            return {status, kMsgWriteFailure};
        default:
            return {status, FormatWriteFailure(path)};
    }
}

// Writes the lines through the caller's wrapper, if any, and flushes them into the file. The wrapper is gone
// before the file is closed, so it cannot write into a closed file.
SaveStatus WriteAndFlush(std::filebuf& file, const CEventTable& table, const FileBufferWrapper& wrap) {
    try {
        std::unique_ptr<std::streambuf> wrapper = wrap ? wrap(file) : nullptr;
        std::streambuf& out = wrapper ? *wrapper : file;
        if (WriteEventLines(out, table) != SaveStatus::Ok) {
            return SaveStatus::WriteFailed;
        }
        return out.pubsync() == 0 ? SaveStatus::Ok : SaveStatus::CloseFailed;
    } catch (const std::exception&) {
        return SaveStatus::WriteFailed;  // a buffer that reports its failure by an exception
    }
}

// Writes, flushes and closes the temporary file; the first step that fails decides the result.
SaveStatus WriteAndClose(std::filebuf& file, const CEventTable& table, const FileBufferWrapper& wrap) {
    const SaveStatus written = WriteAndFlush(file, table, wrap);
    // Closing writes what is still buffered; a full disk usually shows here.
    const bool closed = file.close() != nullptr;
    if (written != SaveStatus::Ok) {
        return written;
    }
    return closed ? SaveStatus::Ok : SaveStatus::CloseFailed;
}

}  // namespace

SaveStatus WriteEventLines(std::streambuf& out, const CEventTable& table) {
    for (int index = 0; index < table.Count(); ++index) {
        CLICK_EVENT e;
        table.GetEvent(index, &e);
        LineBuffer line;
        line.Number(e.type);
        line.Char(',');
        line.Number(e.x);
        line.Char(',');
        line.Number(e.y);
        line.Char(',');
        line.Number(e.time);
        line.Char('\r');
        line.Char('\n');
        if (out.sputn(line.Data(), line.Size()) != line.Size()) {
            return SaveStatus::WriteFailed;
        }
    }
    return SaveStatus::Ok;
}

SaveResult WriteEventFile(const std::wstring& path, const CEventTable& table) {
    return WriteEventFile(path, table, nullptr);
}

SaveResult WriteEventFile(const std::wstring& path, const CEventTable& table, const FileBufferWrapper& wrap) {
    const auto target = ToFileSystemPath(path);
    const auto temporary = target && TargetCanBeWritten(*target) ? FreeTemporaryPath(*target) : std::nullopt;
    if (!temporary) {
        return Failure(SaveStatus::OpenFailed, path);
    }
    std::filebuf file;
    if (file.open(*temporary, std::ios::out | std::ios::binary | std::ios::trunc) == nullptr) {
        return Failure(SaveStatus::OpenFailed, path);
    }
    const SaveStatus written = WriteAndClose(file, table, wrap);
    if (written != SaveStatus::Ok) {
        RemoveQuietly(*temporary);
        return Failure(written, path);
    }
    std::error_code ec;
    fs::rename(*temporary, *target, ec);
    if (ec) {
        RemoveQuietly(*temporary);
        return Failure(SaveStatus::CloseFailed, path);
    }
    return SaveResult{};
}

}  // namespace tappadoo
