#include "ui/TextFormat.h"

namespace tappadoo {

std::wstring FormatInts(const wchar_t* format, std::initializer_list<int> values) {
    std::wstring out;
    auto next = values.begin();
    for (const wchar_t* p = format; *p != L'\0'; ++p) {
        if (p[0] == L'%' && p[1] == L'd' && next != values.end()) {
            out += std::to_wstring(*next++);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace tappadoo
