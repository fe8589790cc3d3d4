#pragma once
// Owning wrappers for the native handles this front end keeps: each closes its handle exactly once.
#include "platform/win32/Win32Api.h"

#include <utility>

namespace tappadoo::win32 {

template <typename Handle, typename Closer>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_handle, Handle{}));
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Handle{}; }
    // Hands the handle to the caller, who closes it (and sees whether closing failed).
    Handle Release() { return std::exchange(m_handle, Handle{}); }

    void Reset(Handle handle = Handle{}) {
        if (m_handle != Handle{}) {
            Closer{}(m_handle);
        }
        m_handle = handle;
    }

private:
    Handle m_handle{};
};

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
struct ModuleCloser {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
struct IconCloser {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
};

// Events and timers (creation functions report failure as null, never as INVALID_HANDLE_VALUE).
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleCloser>;
// Files, whose creation reports failure as INVALID_HANDLE_VALUE: held as an empty handle.
inline UniqueKernelHandle OwnFileHandle(HANDLE handle) {
    return UniqueKernelHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}
using UniqueModule = UniqueHandle<HMODULE, ModuleCloser>;
using UniqueIcon = UniqueHandle<HICON, IconCloser>;

}  // namespace tappadoo::win32
