#pragma once
// Calls queued for the UI thread: each one travels as a heap-allocated std::function in a private message to
// a message-only window of that thread, so it runs in whatever message loop the thread is in, also the nested
// loops of message boxes and file dialogs.
#include "platform/win32/Win32Api.h"

#include <mutex>

#include "platform/UiThread.h"

namespace tappadoo::win32 {

class Win32UiThread final : public IUiThread {
public:
    // Construct and destroy on the UI thread.
    explicit Win32UiThread(HINSTANCE instance);
    // Calls still queued are deleted without running.
    ~Win32UiThread() override;
    Win32UiThread(const Win32UiThread&) = delete;
    Win32UiThread& operator=(const Win32UiThread&) = delete;

    void Post(std::function<void()> call) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance;
    std::mutex m_mutex;  // guards m_window against a Post racing with the destructor
    HWND m_window = nullptr;
};

}  // namespace tappadoo::win32
