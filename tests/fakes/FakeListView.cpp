#include "fakes/FakeListView.h"

namespace tappadoo {

void FakeListView::InsertRow(int row, const std::wstring& firstCell) {
    // Like a real list view: an index past the end appends, a negative one is refused.
    if (row < 0) {
        return;
    }
    const auto at = row > RowCount() ? m_rows.end() : m_rows.begin() + row;
    m_rows.insert(at, std::vector<std::wstring>{firstCell});
}

void FakeListView::SetCell(int row, int column, const std::wstring& text) {
    if (!HasRow(row) || column < 0) {
        return;
    }
    auto& cells = m_rows[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) {
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = text;
}

void FakeListView::DeleteAllRows() {
    m_rows.clear();
    ++m_deleteAllCalls;
}

void FakeListView::EnsureVisible(int row) {
    m_ensureVisible.push_back(row);
}

std::wstring FakeListView::GetCell(int row, int column) const {
    if (!HasRow(row) || column < 0) {
        return L"";
    }
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : L"";
}

void FakeListView::InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) {
    m_columns.push_back(Column{column, title, widthPixels});
}

void FakeListView::SetFullRowSelectOnly() {
    m_fullRowSelectOnly = true;
}

std::vector<std::wstring> FakeListView::Row(int row) const {
    return HasRow(row) ? m_rows[static_cast<std::size_t>(row)] : std::vector<std::wstring>{};
}

}  // namespace tappadoo
