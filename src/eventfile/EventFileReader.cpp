#include "eventfile/EventFileReader.h"

#include <cstddef>
#include <exception>
#include <ios>
#include <optional>

#include "eventfile/EventFileMessages.h"
#include "eventfile/EventLineParser.h"
#include "eventfile/FileSystemPath.h"

namespace tappadoo {

namespace {

enum class Input { Byte, End, Failed };

// Takes the next byte. The file buffer reports a failed read by throwing; that becomes Failed here.
Input NextByte(std::streambuf& in, char& byte) {
    std::streambuf::int_type next;
    try {
        next = in.sbumpc();
    } catch (const std::exception&) {
        return Input::Failed;
    }
    if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
        return Input::End;
    }
    byte = std::streambuf::traits_type::to_char_type(next);
    return Input::Byte;
}

// The bytes of an open file as a stream; a failed read throws, as a file stream's buffer does.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(IReadableFile& file) : m_file(file) {}

protected:
    int_type underflow() override {
        const std::ptrdiff_t got = m_file.Read(m_buffer, sizeof m_buffer);
        if (got < 0) {
            throw std::ios_base::failure("read failed");
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(m_buffer, m_buffer, m_buffer + got);
        return traits_type::to_int_type(m_buffer[0]);
    }

private:
    IReadableFile& m_file;
    char m_buffer[4096];
};

// Splits the byte stream into lines and hands each line's bytes to a fresh parser. A CR is held back until
// the next byte shows whether it belongs to a CR LF end (or is the last byte of the file), both of which drop
// it.
class LineReader {
public:
    explicit LineReader(CEventTable& table) : m_table(table) {}

    // Returns a result once reading must stop (bad line or line limit); nothing while it may go on.
    std::optional<LoadResult> Take(char byte) {
        if (!m_inLine) {
            m_inLine = true;
            ++m_lineNumber;
            m_parser = EventLineParser{};
            m_lineBytes = 0;
        }
        if (byte == '\n') {
            m_pendingCr = false;
            return EndLine();
        }
        if (m_pendingCr) {
            m_pendingCr = false;
            if (auto stop = Feed('\r')) {
                return stop;
            }
        }
        if (byte == '\r') {
            m_pendingCr = true;
            return std::nullopt;
        }
        return Feed(byte);
    }

    // The data has ended: a last line without a line end still counts.
    LoadResult EndOfData() {
        if (m_inLine) {
            if (auto stop = EndLine()) {
                return *stop;
            }
        }
        return LoadResult{};
    }

private:
    std::optional<LoadResult> Feed(char byte) {
        // A line longer than any event line ends here, so that one without an end is not read for ever: the
        // end of the item being read was not found within the line.
        if (++m_lineBytes > LOAD_LINE_BYTE_LIMIT) {
            return Bad(LineError{LineFault::EndOfField, m_parser.Item()});
        }
        if (auto error = m_parser.Take(byte)) {
            return Bad(*error);
        }
        return std::nullopt;
    }

    std::optional<LoadResult> EndLine() {
        m_inLine = false;
        CLICK_EVENT event;
        if (auto error = m_parser.Finish(event)) {
            return Bad(*error);
        }
        m_table.AddEvent(event);
        if (m_lineNumber >= LOAD_LINE_LIMIT) {
            return LoadResult{};  // lines after the limit are not read
        }
        return std::nullopt;
    }

    LoadResult Bad(const LineError& error) const {
        return LoadResult{LoadStatus::BadLine, FormatLineMessage(error.fault, error.item, m_lineNumber)};
    }

    CEventTable& m_table;
    EventLineParser m_parser;
    int m_lineNumber = 0;
    std::size_t m_lineBytes = 0;  // of the current line, without its end
    bool m_inLine = false;
    bool m_pendingCr = false;
};

}  // namespace

LoadResult ReadEventLines(std::streambuf& in, CEventTable& table) {
    LineReader lines(table);
    for (;;) {
        char byte = 0;
        switch (NextByte(in, byte)) {
            case Input::End:
                return lines.EndOfData();
            case Input::Failed:
                return LoadResult{LoadStatus::ReadFailed, L""};
            case Input::Byte:
                break;
        }
        if (auto stop = lines.Take(byte)) {
            return *stop;
        }
    }
}

LoadResult ReadEventFile(IFileSystem& files, const std::wstring& path, CEventTable& table) {
    const auto fsPath = ToFileSystemPath(path);
    if (!fsPath) {
        return LoadResult{LoadStatus::OpenFailed, kMsgFileOpenError};
    }
    // Reading only: a read-only file or one another program has open loads as well. Nothing but a plain file
    // is read: a folder has no lines, a pipe would hold the program until another one writes, a device may
    // never end.
    ReadableFile opened = files.OpenForReading(*fsPath);
    if (!opened.file || !opened.regularFile) {
        return LoadResult{LoadStatus::OpenFailed, kMsgFileOpenError};
    }
    table.Clear();
    FileBuffer file(*opened.file);
    LoadResult result = ReadEventLines(file, table);
    if (result.status == LoadStatus::ReadFailed) {
        result.message = FormatReadFailure(path);
    }
    return result;
}

}  // namespace tappadoo
