#pragma once
// An in-memory list view: keeps rows of cells as a report-style list would, and records what the program
// asked of it (columns, style, scrolling) so tests can check it.
#include <string>
#include <vector>

#include "platform/ListView.h"

namespace tappadoo {

class FakeListView : public IListView {
public:
    struct Column {
        int index = 0;
        std::wstring title;
        int widthPixels = 0;
    };

    void InsertRow(int row, const std::wstring& firstCell) override;
    void SetCell(int row, int column, const std::wstring& text) override;
    void DeleteAllRows() override;
    void EnsureVisible(int row) override;
    std::wstring GetCell(int row, int column) const override;
    void InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) override;
    void SetFullRowSelectOnly() override;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The cells of a row, as many as were set (empty outside the rows).
    std::vector<std::wstring> Row(int row) const;

    const std::vector<Column>& Columns() const { return m_columns; }
    bool FullRowSelectOnly() const { return m_fullRowSelectOnly; }
    // Every row passed to EnsureVisible, in order.
    const std::vector<int>& EnsureVisibleCalls() const { return m_ensureVisible; }
    int DeleteAllCalls() const { return m_deleteAllCalls; }

private:
    bool HasRow(int row) const { return row >= 0 && row < RowCount(); }

    std::vector<std::vector<std::wstring>> m_rows;
    std::vector<Column> m_columns;
    std::vector<int> m_ensureVisible;
    bool m_fullRowSelectOnly = false;
    int m_deleteAllCalls = 0;
};

}  // namespace tappadoo
