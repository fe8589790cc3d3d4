#pragma once
// Reads an event file into the event table: one "type,x,y,time" line per event.
#include <cstddef>
#include <streambuf>
#include <string>

#include "events/EventTable.h"
#include "platform/FileSystem.h"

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

// The most bytes a line may have without its end. A saved line has at most 56; the rest leaves room for
// blanks and notes after the time in a file edited by hand.
inline constexpr std::size_t LOAD_LINE_BYTE_LIMIT = 4096;

// Opens the file for reading only, then replaces the table's events with the file's. Anything but a plain
// file (a folder, a device, a pipe) is refused as a file that cannot be opened, before anything is read.
// Messages: the open error text, the line-number text of the first bad line, or a read failure naming the
// file.
LoadResult ReadEventFile(IFileSystem& files, const std::wstring& path, CEventTable& table);

// Appends the events of the lines of `in` (LF or CR LF ends, the last line may lack one) until its end, the
// first bad line or LOAD_LINE_LIMIT lines. A line longer than LOAD_LINE_BYTE_LIMIT bytes is bad at the first
// byte beyond the limit, with the end-of-field message of the item it is in (the time, or what follows it,
// counts as item 4); nothing after that byte is read. A read that fails (the buffer throws) gives ReadFailed
// with an empty message: only the caller can name the file.
LoadResult ReadEventLines(std::streambuf& in, CEventTable& table);

}  // namespace tappadoo
