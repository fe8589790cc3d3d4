#pragma once
// The event list: a report-view list-view control of a dialog.
#include "platform/win32/Win32Api.h"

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

private:
    HWND m_control;
};

}  // namespace tappadoo::win32
