#include "eventfile/EventFileWriter.h"

#include <array>
#include <charconv>
#include <sstream>

#include "eventfile/EventFileMessages.h"
#include "eventfile/FileSystemPath.h"

namespace tappadoo {

namespace {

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

std::string EventFileContent(const CEventTable& table) {
    std::stringbuf content;
    WriteEventLines(content, table);  // a string takes every line
    return content.str();
}

SaveResult WriteEventFile(IFileSystem& files, const std::wstring& path, const CEventTable& table) {
    const auto target = ToFileSystemPath(path);
    if (!target) {
        return Failure(SaveStatus::OpenFailed, path);
    }
    const SaveStatus status = SaveFileContent(files, *target, EventFileContent(table));
    return status == SaveStatus::Ok ? SaveResult{} : Failure(status, path);
}

}  // namespace tappadoo
