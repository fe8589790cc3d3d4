#pragma once
// Reads an event file into the event table: one "type,x,y,time" line per event.
#include <streambuf>
#include <string>

#include "events/EventTable.h"

namespace tappadoo {

enum class LoadStatus {
    Ok,          // the whole file, or its first LOAD_LINE_LIMIT lines, was read
    OpenFailed,  // the file could not be opened, or is a folder; the table is unchanged
    BadLine,     // a line is malformed; the events of the lines before it are in the table
    ReadFailed,  // reading failed before the end of the file; the events read so far are in the table
};

struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::wstring message;  // empty for Ok
};

// Opens the file for reading only, then replaces the table's events with the file's. Messages: the open
// error text, the line-number text of the first bad line, or a read failure naming the file.
LoadResult ReadEventFile(const std::wstring& path, CEventTable& table);

// Appends the events of the lines of `in` (LF or CR LF ends, the last line may lack one) until its end, the
// first bad line or LOAD_LINE_LIMIT lines. Memory use does not grow with the length of a line. A read that
// fails (the buffer throws) gives ReadFailed with an empty message: only the caller can name the file.
LoadResult ReadEventLines(std::streambuf& in, CEventTable& table);

}  // namespace tappadoo
