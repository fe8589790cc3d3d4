#pragma once
// The application icon (resource IDR_MAINFRAME) in the system's large and small icon sizes, loaded once.
#include "platform/win32/Win32Api.h"

#include "platform/win32/Win32Handles.h"

namespace tappadoo::win32 {

class Win32AppIcons {
public:
    explicit Win32AppIcons(HINSTANCE instance);

    // Null when the resource is missing.
    HICON Large() const { return m_large.Get(); }
    HICON Small() const { return m_small.Get(); }

private:
    UniqueIcon m_large;
    UniqueIcon m_small;
};

}  // namespace tappadoo::win32
