#include "platform/win32/Win32ListView.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/Win32TextRoom.h"

namespace tappadoo::win32 {

namespace {

// The margins Windows' list view (and Wine's) leaves around a text, at 96 dpi: a cell pads its text by 12
// pixels in all, a header section by three edges on each side.
constexpr int kCellMargin = 12;
constexpr int kHeaderMargin = 12;

// The list view only reads the text it is given, but its structures carry a non-const pointer.
LPWSTR TextPointer(const std::wstring& text) {
    return const_cast<LPWSTR>(text.c_str());
}

}  // namespace

void Win32ListView::InsertRow(int row, const std::wstring& firstCell) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = 0;
    item.pszText = TextPointer(firstCell);
    ::SendMessageW(m_control, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    FitColumnTo(0, firstCell);
}

void Win32ListView::SetCell(int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = TextPointer(text);
    ::SendMessageW(m_control, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    FitColumnTo(column, text);
}

void Win32ListView::DeleteAllRows() {
    ::SendMessageW(m_control, LVM_DELETEALLITEMS, 0, 0);
    // Texts of earlier rows no longer need their room.
    for (std::size_t column = 0; column < m_setUpWidths.size(); ++column) {
        ::SendMessageW(m_control, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(m_setUpWidths[column], 0));
    }
}

void Win32ListView::EnsureVisible(int row) {
    ::SendMessageW(m_control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

std::wstring Win32ListView::GetCell(int row, int column) const {
    const auto rowCount = static_cast<int>(::SendMessageW(m_control, LVM_GETITEMCOUNT, 0, 0));
    if (row < 0 || row >= rowCount || column < 0) {
        return {};
    }
    // The control copies at most the buffer size less one and says how much it copied: grow until it fits.
    std::wstring text(64, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto copied = static_cast<std::size_t>(::SendMessageW(
            m_control, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (copied + 1 < text.size()) {
            text.resize(copied);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

void Win32ListView::InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) {
    if (m_control == nullptr) {
        return;
    }
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    header.fmt = LVCFMT_CENTER;
    header.cx = std::max(::MulDiv(widthPixels, DpiOf(m_control), 96), HeaderWidthFor(title));
    header.pszText = TextPointer(title);
    const auto inserted = static_cast<int>(::SendMessageW(
        m_control, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header)));
    if (inserted >= 0) {
        m_setUpWidths.insert(m_setUpWidths.begin() + std::min<std::size_t>(inserted, m_setUpWidths.size()),
                             header.cx);
    }
}

int Win32ListView::CellWidthFor(const std::wstring& text) const {
    return TextWidth(m_control, text) + ::MulDiv(kCellMargin, DpiOf(m_control), 96);
}

int Win32ListView::HeaderWidthFor(const std::wstring& title) const {
    const auto header = reinterpret_cast<HWND>(::SendMessageW(m_control, LVM_GETHEADER, 0, 0));
    return TextWidth(header != nullptr ? header : m_control, title) +
           ::MulDiv(kHeaderMargin, DpiOf(m_control), 96);
}

void Win32ListView::FitColumnTo(int column, const std::wstring& text) {
    if (m_control == nullptr || column < 0 || static_cast<std::size_t>(column) >= m_setUpWidths.size()) {
        return;
    }
    const int needed = CellWidthFor(text);
    const auto width = static_cast<int>(::SendMessageW(m_control, LVM_GETCOLUMNWIDTH, column, 0));
    if (needed > width) {
        ::SendMessageW(m_control, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(needed, 0));
    }
}

void Win32ListView::SetFullRowSelectOnly() {
    // A mask of 0 replaces all extended styles with exactly the given ones.
    ::SendMessageW(m_control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
}

}  // namespace tappadoo::win32
