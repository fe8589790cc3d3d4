#pragma once
// Saves the event table as an event file: one "type,x,y,time" line per event, each ended by CR LF.
#include <streambuf>
#include <string>

#include "eventfile/SafeSave.h"
#include "events/EventTable.h"
#include "platform/FileSystem.h"

namespace tappadoo {

struct SaveResult {
    SaveStatus status = SaveStatus::Ok;
    std::wstring message;  // empty for Ok
};

// Writes every event of the table as "%d,%d,%d,%lld\r\n" of type, x, y and time, and stops at the first line
// the buffer does not take whole. Returns Ok or WriteFailed.
SaveStatus WriteEventLines(std::streambuf& out, const CEventTable& table);

// The whole file's bytes.
std::string EventFileContent(const CEventTable& table);

// Saves the table to the file `path` names, keeping the file what it is (SaveFileContent). An existing file
// that cannot be opened for writing (read-only, a folder, held by another program) gives OpenFailed and is
// left alone. Messages: the open error text, the write error text, or a file error naming `path`.
SaveResult WriteEventFile(IFileSystem& files, const std::wstring& path, const CEventTable& table);

}  // namespace tappadoo
