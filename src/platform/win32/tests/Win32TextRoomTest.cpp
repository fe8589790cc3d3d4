// Every text of the program's two windows whole, in the font and at the dpi this desktop gives them (CTest
// runs it at 96, 144 and 192 dpi): each text measured with GetTextExtentPoint32 in its control's own font
// against the room the control gives it, in the real dialogs with the real list and core.
#include "platform/win32/Win32Api.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fakes/FakePlatform.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/Win32AppIcons.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32WindowSystem.h"
#include "ui/TappadooDlg.h"
#include "ui/TextFormat.h"
#include "ui/Texts.h"
// Last: its macros (the control ids) must not meet the declarations of the same names.
#include "resource.h"

namespace tappadoo::win32 {
namespace {

int Extent(HWND control, const std::wstring& text) {
    const HDC dc = ::GetDC(control);
    const HGDIOBJ previous =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return size.cx;
}

std::wstring TextOf(HWND control) {
    wchar_t text[256] = {};
    ::GetWindowTextW(control, text, 256);
    return text;
}

int ClientWidth(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    return r.right;
}

// What a control draws beside its text, at `dpi`: a check box its box (13 pixels at 96 dpi) and the gap
// after it, a push button its edges, a list cell or header its 12 pixels of margins.
int Beside(HWND control, int dpi) {
    wchar_t kind[32] = {};
    ::GetClassNameW(control, kind, 32);
    if (std::wstring(kind) != L"Button") {
        return 0;
    }
    const LONG type = ::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_GROUPBOX) {
        return 0;
    }
    return type == BS_AUTOCHECKBOX ? ::MulDiv(13 + 4, dpi, 96) : 2 * ::GetSystemMetrics(SM_CXEDGE);
}
constexpr int kListMargins = 12;

struct Fit {
    std::string what;
    int needed;
    int room;
};

// `what` and the text in quotes, non-ASCII characters as '?'.
std::string Named(const char* what, const std::wstring& text) {
    std::string named = what;
    named += " \"";
    for (const wchar_t c : text) {
        named += c < 0x80 ? static_cast<char>(c) : '?';
    }
    named += '"';
    return named;
}

// The measuring call, run by a thread timer inside the main window's modal run.
std::function<void()>* g_onTimer = nullptr;
void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    if (g_onTimer != nullptr) {
        (*g_onTimer)();
    }
}

// The widest texts each column shows: the last row's number, a time of day with wide digits, both click
// types, positions on the monitors left of and below the primary one.
std::vector<CLICK_EVENT> FullTable() {
    std::vector<CLICK_EVENT> events;
    for (int i = 0; i < RECORD_CLICK_LIMIT; ++i) {
        CLICK_EVENT e;
        e.time = (((23LL * 60 + 58) * 60 + 58) * 1000 + 888) * 10'000;
        e.type = i % 2 == 0 ? EVENT_LEFT_CLICK : EVENT_RIGHT_CLICK;
        e.x = -65535;
        e.y = 2 * 65535;
        events.push_back(e);
    }
    CLICK_EVENT end;
    end.type = EVENT_END;
    events.push_back(end);
    return events;
}

class TextRoom : public testing::Test {
protected:
    HINSTANCE m_instance = ::GetModuleHandleW(nullptr);
    Win32AppIcons m_icons{m_instance};
    Win32TrayIcon m_tray{m_icons};
    Win32WindowSystem m_windows{m_instance, m_icons, m_tray};
    fakes::FakePlatform m_fake;
    Platform m_platform{m_windows,   m_fake.messageBox, m_fake.fileDialogs, m_fake.tray, m_fake.screen,
                        m_fake.hook, m_fake.mouse,      m_fake.clock,       m_fake.ui,   m_fake.files};
};

TEST_F(TextRoom, EveryTextOfBothWindowsIsWholeInItsControlsFont) {
    CTappadooDlg dlg(m_platform);
    std::vector<Fit> fits;
    int dpi = 0;
    std::function<void()> measure = [&] {
        const HWND main = NativeHandleOf(dlg.Window());
        const HWND progress = NativeHandleOf(dlg.ProgressDlg()->Window());
        const HDC dc = ::GetDC(main);
        dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
        ::ReleaseDC(main, dc);
        for (const CLICK_EVENT& e : FullTable()) {
            dlg.AddEvent(e);
        }
        // The progress window's texts: both labels, and what its message line shows.
        const HWND label = ::GetDlgItem(progress, IDC_LABEL);
        for (const wchar_t* text : {texts::kLabelRecording, texts::kLabelPlaying}) {
            dlg.ProgressDlg()->Window()->SetControlText(IDC_LABEL, text);
            fits.push_back({Named("label", text), Extent(label, text), ClientWidth(label)});
        }
        const HWND message = ::GetDlgItem(progress, IDC_MESSAGE);
        for (const std::wstring& status :
             {dlg.GetRowText(0), dlg.GetRowText(1), dlg.GetRowText(dlg.EventCount() - 1),
              std::wstring(texts::kEventCountMax), FormatInts(texts::kIntervalStatusFormat, {9999})}) {
            dlg.SetStatusText(status);
            fits.push_back({Named("status", status), Extent(message, TextOf(message)), ClientWidth(message)});
        }
        // Every control's own text.
        for (const HWND window : {main, progress}) {
            for (HWND c = ::GetWindow(window, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
                const std::wstring text = TextOf(c);
                if (!text.empty() && c != message && c != label) {
                    fits.push_back(
                        {Named("control", text), Extent(c, text) + Beside(c, dpi), ClientWidth(c)});
                }
            }
        }
        // The list's titles and cells.
        const HWND list = ::GetDlgItem(main, IDC_EVENT_LIST);
        const auto header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        IListView& cells = dlg.Window()->GetListView(IDC_EVENT_LIST);
        for (int column = 0; column < 5; ++column) {
            wchar_t title[32] = {};
            LVCOLUMNW c{};
            c.mask = LVCF_TEXT | LVCF_WIDTH;
            c.pszText = title;
            c.cchTextMax = 32;
            ::SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
            fits.push_back({Named("title", title), Extent(header, title) + kListMargins, c.cx});
            int widest = 0;
            std::wstring widestText;
            for (int row = 0; row < dlg.EventCount(); ++row) {
                const std::wstring text = cells.GetCell(row, column);
                if (Extent(list, text) > widest) {
                    widest = Extent(list, text);
                    widestText = text;
                }
            }
            fits.push_back({Named("cell", widestText), widest + kListMargins, c.cx});
        }
        ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    g_onTimer = &measure;
    ::SetTimer(nullptr, 0, 100, &OnTimer);
    dlg.DoModal();
    g_onTimer = nullptr;

    ASSERT_FALSE(fits.empty()) << "the main window did not run";
    int least = 1 << 30;
    for (const Fit& fit : fits) {
        EXPECT_LE(fit.needed, fit.room) << fit.what << " at " << dpi << " dpi";
        least = std::min(least, fit.room - fit.needed);
    }
    std::printf("%d dpi: %zu texts, the tightest with %d pixels to spare\n", dpi, fits.size(), least);
}

}  // namespace
}  // namespace tappadoo::win32
