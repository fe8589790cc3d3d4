#pragma once
// The report-style list that shows the event table. Rows and columns are 0-based.
#include <string>

namespace tappadoo {

class IListView {
public:
    virtual ~IListView() = default;

    // Inserts a row at `row` whose first cell holds `firstCell`.
    virtual void InsertRow(int row, const std::wstring& firstCell) = 0;
    virtual void SetCell(int row, int column, const std::wstring& text) = 0;
    virtual void DeleteAllRows() = 0;
    // Scrolls so that the row is entirely visible.
    virtual void EnsureVisible(int row) = 0;
    // The text of a cell as the list holds it; empty outside the rows.
    virtual std::wstring GetCell(int row, int column) const = 0;

    // Column set-up: every column is centred.
    virtual void InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) = 0;
    // Extended style: exactly full-row select, nothing else.
    virtual void SetFullRowSelectOnly() = 0;
};

}  // namespace tappadoo
