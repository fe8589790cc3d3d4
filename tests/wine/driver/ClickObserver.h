#pragma once
// Watches every button press on the desktop through a low-level mouse hook of the driver's own, on a thread
// of its own that waits for messages (the system calls the hook there). Presses injected by a program (the
// played clicks) carry the injected flag; xdotool's presses arrive like a physical mouse's.
#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

enum class Button { Left, Right };

struct ObservedPress {
    double timeMs;  // NowMs() when the hook saw it
    Button button;
    int x;
    int y;
    bool injected;
};

class ClickObserver {
public:
    ClickObserver();  // the hook is installed when the constructor returns
    ~ClickObserver();
    ClickObserver(const ClickObserver&) = delete;
    ClickObserver& operator=(const ClickObserver&) = delete;

    bool Running() const { return m_hooked; }
    std::vector<ObservedPress> Presses() const;
    std::vector<ObservedPress> InjectedPresses() const;
    size_t InjectedCount() const { return InjectedPresses().size(); }
    // Waits until a press at (x, y) with the given origin has been seen since index `from`.
    bool WaitForPress(int x, int y, bool injected, size_t from, DWORD timeoutMs) const;
    void Clear();

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    void Run();

    static ClickObserver* s_instance;  // the hook procedure has no context parameter
    mutable std::mutex m_mutex;
    std::vector<ObservedPress> m_presses;
    std::thread m_thread;
    DWORD m_threadId = 0;
    bool m_hooked = false;
    HANDLE m_ready;
};

}  // namespace e2e
