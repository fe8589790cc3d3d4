#include "platform/win32/Win32ListView.h"

#include <commctrl.h>

namespace tappadoo::win32 {

namespace {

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
}

void Win32ListView::SetCell(int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = TextPointer(text);
    ::SendMessageW(m_control, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void Win32ListView::DeleteAllRows() {
    ::SendMessageW(m_control, LVM_DELETEALLITEMS, 0, 0);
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
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    header.fmt = LVCFMT_CENTER;
    header.cx = widthPixels;
    header.pszText = TextPointer(title);
    ::SendMessageW(m_control, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                   reinterpret_cast<LPARAM>(&header));
}

void Win32ListView::SetFullRowSelectOnly() {
    // A mask of 0 replaces all extended styles with exactly the given ones.
    ::SendMessageW(m_control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
}

}  // namespace tappadoo::win32
