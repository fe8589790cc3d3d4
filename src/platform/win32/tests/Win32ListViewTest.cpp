#include "platform/win32/Win32Api.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "platform/win32/Win32ListView.h"

namespace tappadoo::win32 {
namespace {

class Win32ListViewTest : public testing::Test {
protected:
    Win32ListViewTest()
        : m_control(::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300,
                                      200, m_host.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr)),
          m_list(m_control) {}

    int RowCount() const { return static_cast<int>(::SendMessageW(m_control, LVM_GETITEMCOUNT, 0, 0)); }

    void AddColumns(int count) {
        for (int column = 0; column < count; ++column) {
            m_list.InsertCenteredColumn(column, L"C" + std::to_wstring(column), 50);
        }
    }

    test::HostWindow m_host;
    HWND m_control;
    Win32ListView m_list;
};

TEST_F(Win32ListViewTest, ColumnsAreCentredWithTheirTitleAndWidth) {
    const std::wstring titles[] = {L"No", L"Time", L"Type", L"X", L"Y"};
    const int widths[] = {30, 72, 68, 46, 46};
    for (int column = 0; column < 5; ++column) {
        m_list.InsertCenteredColumn(column, titles[column], widths[column]);
    }
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        wchar_t title[32] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        header.pszText = title;
        header.cchTextMax = 32;
        ASSERT_TRUE(::SendMessageW(m_control, LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                                   reinterpret_cast<LPARAM>(&header)));
        EXPECT_EQ(std::wstring(title), titles[column]);
        EXPECT_EQ(header.cx, widths[column]);
        if (column > 0) {  // the control keeps its first column left-aligned whatever it is given
            EXPECT_EQ(header.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
        }
    }
}

TEST_F(Win32ListViewTest, CellsReadBackAsWrittenWhateverTheirLength) {
    AddColumns(3);
    const std::wstring longText(3000, L'x');
    const std::wstring japanese = L"イベント";
    m_list.InsertRow(0, L"1");
    m_list.SetCell(0, 1, longText);
    m_list.SetCell(0, 2, japanese);
    m_list.InsertRow(1, L"2");
    m_list.InsertRow(1, L"inserted");  // before the row "2"

    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(m_list.GetCell(0, 0), L"1");
    EXPECT_EQ(m_list.GetCell(0, 1), longText);
    EXPECT_EQ(m_list.GetCell(0, 2), japanese);
    EXPECT_EQ(m_list.GetCell(1, 0), L"inserted");
    EXPECT_EQ(m_list.GetCell(2, 0), L"2");
    EXPECT_EQ(m_list.GetCell(2, 1), L"");

    // Cell text of 63, 64 and 65 characters: around the first buffer size.
    for (std::size_t length : {63u, 64u, 65u, 127u, 128u}) {
        const std::wstring text(length, L'y');
        m_list.SetCell(1, 1, text);
        EXPECT_EQ(m_list.GetCell(1, 1), text) << length;
    }
}

TEST_F(Win32ListViewTest, CellsOutsideTheRowsAreEmpty) {
    AddColumns(2);
    m_list.InsertRow(0, L"only");
    EXPECT_EQ(m_list.GetCell(-1, 0), L"");
    EXPECT_EQ(m_list.GetCell(1, 0), L"");
    EXPECT_EQ(m_list.GetCell(0, -1), L"");
}

TEST_F(Win32ListViewTest, DeleteAllRowsEmptiesTheList) {
    AddColumns(1);
    for (int row = 0; row < 10; ++row) {
        m_list.InsertRow(row, std::to_wstring(row));
    }
    m_list.DeleteAllRows();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(m_list.GetCell(0, 0), L"");
}

TEST_F(Win32ListViewTest, EnsureVisibleScrollsTheRowIntoView) {
    AddColumns(1);
    for (int row = 0; row < 200; ++row) {
        m_list.InsertRow(row, std::to_wstring(row));
    }
    const auto perPage = static_cast<int>(::SendMessageW(m_control, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 150);
    m_list.EnsureVisible(150);
    const auto top = static_cast<int>(::SendMessageW(m_control, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, 150);
    EXPECT_GT(top + perPage, 150);
}

TEST_F(Win32ListViewTest, FullRowSelectReplacesEveryOtherExtendedStyle) {
    ::SendMessageW(m_control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    m_list.SetFullRowSelectOnly();
    EXPECT_EQ(::SendMessageW(m_control, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
}

TEST(Win32ListViewWithoutControlTest, DoesNothing) {
    Win32ListView missing(nullptr);
    missing.InsertRow(0, L"x");
    missing.SetCell(0, 0, L"y");
    missing.EnsureVisible(0);
    missing.DeleteAllRows();
    EXPECT_EQ(missing.GetCell(0, 0), L"");
}

}  // namespace
}  // namespace tappadoo::win32
