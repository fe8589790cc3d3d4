#pragma once
#include <initializer_list>
#include <string>

namespace tappadoo {

// Replaces each "%d" of `format`, in order, by the next number in decimal. Other text is copied unchanged.
std::wstring FormatInts(const wchar_t* format, std::initializer_list<int> values);

}  // namespace tappadoo
