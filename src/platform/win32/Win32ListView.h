#pragma once
// The event list: a report-view list-view control of a dialog. The widths the program gives are pixels at 96
// dpi in the font they were chosen for: a column takes them scaled to the control's dpi, and more where its
// title or a cell's text needs it in the control's own font, so that no text is cut.
#include "platform/win32/Win32Api.h"

#include <vector>

#include "platform/ListView.h"

namespace tappadoo::win32 {

class Win32ListView final : public IListView {
public:
    // `control` may be null (no such control): every call then does nothing.
    explicit Win32ListView(HWND control) : m_control(control) {}

    void InsertRow(int row, const std::wstring& firstCell) override;
    void SetCell(int row, int column, const std::wstring& text) override;
    void DeleteAllRows() override;
    void EnsureVisible(int row) override;
    std::wstring GetCell(int row, int column) const override;
    void InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) override;
    void SetFullRowSelectOnly() override;

    // The room a text needs in a column: its width in the control's font and the control's margins.
    int CellWidthFor(const std::wstring& text) const;
    int HeaderWidthFor(const std::wstring& title) const;

private:
    void FitColumnTo(int column, const std::wstring& text);

    HWND m_control;
    std::vector<int> m_setUpWidths;  // each column's width without its cells
};

}  // namespace tappadoo::win32
