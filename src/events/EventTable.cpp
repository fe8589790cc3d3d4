#include "events/EventTable.h"

namespace tappadoo {

namespace {

constexpr int kColumnCount = 5;

// "%3d" of the 1-based event number.
std::wstring FormatRowNumber(int number) {
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), L' ');
    }
    return digits;
}

bool RepeatsLast(const CLICK_EVENT& last, const CLICK_EVENT& e) {
    // Unsigned on purpose: an event earlier than its predecessor gives a huge difference and is kept.
    const auto elapsed = static_cast<std::uint64_t>(e.time) - static_cast<std::uint64_t>(last.time);
    return last.type == e.type && last.x == e.x && last.y == e.y && elapsed < DUPLICATE_TICKS;
}

}  // namespace

CEventTable::CEventTable(const ScreenScale& scale) : m_scale(scale) {}

void CEventTable::AddEvent(const CLICK_EVENT& e) {
    if (m_nEventCount > 0 && RepeatsLast(m_events[static_cast<std::size_t>(m_nEventCount - 1)], e)) {
        return;
    }
    if (m_nEventCount >= EVENT_CAPACITY) {
        return;  // callers keep below the capacity; refusing here keeps the slots and rows intact
    }
    const int row = m_nEventCount;
    m_events[static_cast<std::size_t>(row)] = e;
    if (m_list != nullptr) {
        m_list->InsertRow(row, FormatRowNumber(row + 1));
        m_list->SetCell(row, 1, FormatElapsed(e.time));
        m_list->SetCell(row, 2, FormatEventType(e.type));
        const bool isEnd = e.type == EVENT_END;
        m_list->SetCell(row, 3, isEnd ? L" " : FormatScreenX(e.x, m_scale));
        m_list->SetCell(row, 4, isEnd ? L" " : FormatScreenY(e.y, m_scale));
        m_list->EnsureVisible(row);
    }
    ++m_nEventCount;
}

bool CEventTable::GetEvent(int index, CLICK_EVENT* out) const {
    if (index < 0 || index >= m_nEventCount) {
        return false;
    }
    if (out != nullptr) {
        *out = m_events[static_cast<std::size_t>(index)];
    }
    return true;
}

std::wstring CEventTable::GetRowText(int index) const {
    if (index < 0 || index >= m_nEventCount || m_list == nullptr) {
        return L"";
    }
    // Read back from the list: the status line shows what the user sees in the row.
    std::wstring text = m_list->GetCell(index, 0);
    for (int column = 1; column < kColumnCount; ++column) {
        text += L"   ";
        text += m_list->GetCell(index, column);
    }
    return text;
}

void CEventTable::Clear() {
    m_nEventCount = 0;
    if (m_list != nullptr) {
        m_list->DeleteAllRows();
    }
}

}  // namespace tappadoo
