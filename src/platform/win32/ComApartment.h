#pragma once
// The UI thread's single-threaded COM apartment, for the file dialogs.
#include <objbase.h>

namespace tappadoo::win32 {

class ComApartment {
public:
    ComApartment()
        : m_initialised(
              SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
        if (m_initialised) {
            ::CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialised;
};

}  // namespace tappadoo::win32
