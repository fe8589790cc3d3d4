#pragma once
// The event file's reading rules applied the plain way, to whole lines held in memory with the C library's
// strtoll: a second opinion on the streaming reader, for the tests and the fuzzer.
#include <string>

#include "eventfile/EventFileReader.h"

namespace tappadoo {

// Appends the events of `data` to `table` as ReadEventLines would, and returns the same result.
LoadResult PlainReadEventLines(const std::string& data, CEventTable& table);

}  // namespace tappadoo
