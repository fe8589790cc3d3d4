#include "RemoteListView.h"

#include <commctrl.h>

#include "WindowQueries.h"

namespace e2e {

namespace {

constexpr SIZE_T kTextOffset = 512;  // past the structure, which is smaller
constexpr int kTextChars = 128;

LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) {
        return -1;
    }
    return static_cast<LRESULT>(result);
}

}  // namespace

RemoteMemory::RemoteMemory(HANDLE process, SIZE_T size)
    : m_process(process),
      m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}

RemoteMemory::~RemoteMemory() {
    if (m_address != nullptr) {
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
}

bool RemoteMemory::Write(SIZE_T offset, const void* data, SIZE_T size) const {
    return m_address != nullptr && WriteProcessMemory(m_process, Address() + offset, data, size, nullptr);
}

bool RemoteMemory::Read(SIZE_T offset, void* data, SIZE_T size) const {
    return m_address != nullptr && ReadProcessMemory(m_process, Address() + offset, data, size, nullptr);
}

bool ReadHeaderColumn(HANDLE process, HWND header, int index, HeaderColumn& column) {
    RemoteMemory memory(process, kTextOffset + kTextChars * sizeof(wchar_t));
    HDITEMW item = {};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = reinterpret_cast<LPWSTR>(memory.Address() + kTextOffset);
    item.cchTextMax = kTextChars;
    if (!memory.Write(0, &item, sizeof(item)) ||
        SendWithTimeout(header, HDM_GETITEMW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(memory.Address())) <= 0) {
        return false;
    }
    wchar_t text[kTextChars] = {};
    if (!memory.Read(0, &item, sizeof(item)) || !memory.Read(kTextOffset, text, sizeof(text))) {
        return false;
    }
    text[kTextChars - 1] = L'\0';
    column = {text, item.cxy, item.fmt};
    return true;
}

int ListRowCount(HWND list) {
    return static_cast<int>(SendWithTimeout(list, LVM_GETITEMCOUNT, 0, 0));
}

namespace {

ListRow ReadRow(const RemoteMemory& memory, HWND list, int row, int columns) {
    ListRow cells;
    for (int column = 0; column < columns; ++column) {
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<LPWSTR>(memory.Address() + kTextOffset);
        item.cchTextMax = kTextChars;
        wchar_t text[kTextChars] = {};
        if (!memory.Write(0, &item, sizeof(item)) ||
            SendWithTimeout(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                            reinterpret_cast<LPARAM>(memory.Address())) < 0 ||
            !memory.Read(kTextOffset, text, sizeof(text))) {
            cells.push_back(L"<unreadable>");
            continue;
        }
        text[kTextChars - 1] = L'\0';
        cells.push_back(text);
    }
    return cells;
}

}  // namespace

std::vector<ListRow> ReadListRows(HANDLE process, HWND list, int columns) {
    std::vector<ListRow> rows;
    const int count = ListRowCount(list);
    if (count <= 0) {
        return rows;
    }
    RemoteMemory memory(process, kTextOffset + kTextChars * sizeof(wchar_t));
    for (int row = 0; row < count; ++row) {
        rows.push_back(ReadRow(memory, list, row, columns));
    }
    return rows;
}

ListRow ReadListRow(HANDLE process, HWND list, int row, int columns) {
    const RemoteMemory memory(process, kTextOffset + kTextChars * sizeof(wchar_t));
    return ReadRow(memory, list, row, columns);
}

}  // namespace e2e
