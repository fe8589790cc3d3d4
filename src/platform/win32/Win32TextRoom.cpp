#include "platform/win32/Win32TextRoom.h"

#include <functional>
#include <vector>

#include "platform/portable/TextRoom.h"

namespace tappadoo::win32 {

namespace {

// At 96 dpi: a check box's box and the gap after it, and a push button's margins on both sides together.
constexpr int kCheckBoxRoom = 20;
constexpr int kPushButtonMargins = 12;

std::wstring ClassOf(HWND control) {
    wchar_t name[64] = {};
    ::GetClassNameW(control, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

bool IsGroupBox(HWND control) {
    return ClassOf(control) == L"Button" &&
           (::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

layout::TextAnchor AnchorOf(HWND control) {
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    if (ClassOf(control) == L"Static") {
        const LONG type = style & SS_TYPEMASK;
        return type == SS_CENTER  ? layout::TextAnchor::Center
               : type == SS_RIGHT ? layout::TextAnchor::Right
                                  : layout::TextAnchor::Left;
    }
    const LONG type = style & BS_TYPEMASK;
    const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    return check ? layout::TextAnchor::Left : layout::TextAnchor::Center;
}

}  // namespace

int TextWidth(HWND control, const std::wstring& text) {
    const HDC dc = ::GetDC(control);
    if (dc == nullptr) {
        return 0;
    }
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (previous != nullptr) {
        ::SelectObject(dc, previous);
    }
    ::ReleaseDC(control, dc);
    return size.cx;
}

int DpiOf(HWND control) {
    const HDC dc = ::GetDC(control);
    const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc != nullptr) {
        ::ReleaseDC(control, dc);
    }
    return dpi > 0 ? dpi : 96;
}

int NeededWidth(HWND control) {
    const std::wstring kind = ClassOf(control);
    if ((kind != L"Button" && kind != L"Static") || IsGroupBox(control)) {
        return 0;
    }
    const std::wstring text = TextOf(control);
    if (text.empty()) {
        return 0;
    }
    // A frame (a static edge) takes its share of the window's width.
    RECT window{};
    RECT client{};
    ::GetWindowRect(control, &window);
    ::GetClientRect(control, &client);
    const int width = TextWidth(control, text) + (window.right - window.left) - client.right;
    if (kind == L"Static") {
        return width;
    }
    const bool check = AnchorOf(control) == layout::TextAnchor::Left;
    return width + ::MulDiv(check ? kCheckBoxRoom : kPushButtonMargins, DpiOf(control), 96);
}

namespace {

// Widens the controls of `dialog` that `needs` gives a width to fit.
void Widen(HWND dialog, const std::function<int(HWND)>& needs) {
    std::vector<HWND> controls;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    std::vector<layout::FitItem> items;
    for (const HWND control : controls) {
        RECT r{};
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        layout::FitItem item;
        item.rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        item.neededWidth = needs(control);
        item.anchor = AnchorOf(control);
        item.isFrame = IsGroupBox(control);
        items.push_back(item);
    }
    const std::vector<layout::FitItem> before = items;
    RECT client{};
    ::GetClientRect(dialog, &client);
    layout::WidenToFit(items, client.right);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!(items[i].rect == before[i].rect)) {
            const layout::PixelRect& r = items[i].rect;
            ::SetWindowPos(controls[i], nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

}  // namespace

void FitControlsToTheirTexts(HWND dialog) {
    Widen(dialog, [](HWND control) { return NeededWidth(control); });
}

void MakeRoomForText(HWND dialog, HWND control) {
    Widen(dialog, [control](HWND other) { return other == control ? NeededWidth(control) : 0; });
}

}  // namespace tappadoo::win32
