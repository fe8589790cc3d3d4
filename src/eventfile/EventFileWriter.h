#pragma once
// Saves the event table as an event file: one "type,x,y,time" line per event, each ended by CR LF.
#include <functional>
#include <memory>
#include <streambuf>
#include <string>

#include "events/EventTable.h"

namespace tappadoo {

enum class SaveStatus {
    Ok,
    OpenFailed,   // the new file could not be created
    WriteFailed,  // a line could not be written
    CloseFailed,  // the final flush, the close, or putting the new file in place failed
};

struct SaveResult {
    SaveStatus status = SaveStatus::Ok;
    std::wstring message;  // empty for Ok
};

// Writes every event of the table as "%d,%d,%d,%lld\r\n" of type, x, y and time, and stops at the first line
// the buffer does not take whole. Returns Ok or WriteFailed.
SaveStatus WriteEventLines(std::streambuf& out, const CEventTable& table);

// Lets a caller put its own buffer in front of the new file's buffer (tests use it to make writing fail).
using FileBufferWrapper = std::function<std::unique_ptr<std::streambuf>(std::streambuf& file)>;

// Writes the table to a new file beside `path` and, only when every write, the flush and the close have
// succeeded, puts it in place of `path`. On any failure the file at `path` is left as it was and the new one
// is removed. An existing file at `path` that cannot be opened for writing (read-only, a folder, held by
// another program) gives OpenFailed. Messages: the open error text, the write error text, or a file error
// naming `path`.
SaveResult WriteEventFile(const std::wstring& path, const CEventTable& table);
SaveResult WriteEventFile(const std::wstring& path, const CEventTable& table, const FileBufferWrapper& wrap);

}  // namespace tappadoo
