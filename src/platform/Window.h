#pragma once
// A dialog window as the core sees it: showing, placement, its controls by id, and message posting.
#include <string>

#include "platform/ListView.h"
#include "platform/Messages.h"

namespace tappadoo {

// Screen rectangle including frame and caption; right and bottom lie one pixel outside the window.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual ScreenRect GetWindowRect() const = 0;
    virtual void SetCaption(const std::wstring& text) = 0;
    // Keeps the window above all non-topmost windows, without moving or resizing it.
    virtual void SetTopmost() = 0;
    // The application icon, as the large and the small window icon.
    virtual void SetAppIcon() = 0;

    // Queues a message for this window's WindowProc on the UI thread. Safe from any thread.
    virtual void PostToWindow(MessageId message, WParam wParam, LParam lParam) = 0;

    virtual void EnableControl(int controlId, bool enable) = 0;
    virtual void SetControlText(int controlId, const std::wstring& text) = 0;
    virtual std::wstring GetControlText(int controlId) const = 0;
    virtual bool IsControlChecked(int controlId) const = 0;
    virtual IListView& GetListView(int controlId) = 0;
};

}  // namespace tappadoo
