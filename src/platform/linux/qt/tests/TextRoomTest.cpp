// Room for texts the program sets after the windows are built: list columns that widen for a cell text and
// go back when the rows are deleted, and labels that widen into free space and then widen their window.
#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "QtTestSupport.h"
#include "platform/linux/qt/QtListView.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt {
namespace {

class TextRoomTest : public test::BothWindowsFixture {
protected:
    void SetUp() override {
        BothWindowsFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_tree = m_main->Widget()->findChild<QTreeWidget*>(QStringLiteral("IDC_EVENT_LIST"));
        ASSERT_NE(m_tree, nullptr);
    }

    // Room a cell gives its text: the column less the style's text margin on each side.
    int CellRoom(int column) const {
        const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
        return m_tree->columnWidth(column) - 2 * margin;
    }

    int Advance(const QString& text) const { return m_tree->fontMetrics().horizontalAdvance(text); }

    template <typename T>
    T* Child(const QtDialogWindow& window, const char* name) const {
        return window.Widget()->findChild<T*>(QString::fromLatin1(name));
    }

    QTreeWidget* m_tree = nullptr;
};

TEST_F(TextRoomTest, ColumnsWidenForWhatTheyShowAndGoBackWhenTheRowsGo) {
    IListView& list = m_main->GetListView(IDC_EVENT_LIST);
    // A header wider than the width asked for widens its column; a narrow one keeps the width asked for.
    list.InsertCenteredColumn(0, L"A rather long title", 10);
    list.InsertCenteredColumn(1, L"X", 46);
    const int margin = m_tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_tree->header());
    const int titleWidth =
        m_tree->header()->fontMetrics().horizontalAdvance(QStringLiteral("A rather long title"));
    EXPECT_GE(m_tree->columnWidth(0), titleWidth + 2 * margin);
    EXPECT_EQ(m_tree->columnWidth(1), 46);
    const int setUpWidth0 = m_tree->columnWidth(0);

    struct Case {
        int column;
        const wchar_t* text;
        bool widens;
    };
    const Case cases[] = {
        {1, L"  100", false},      // fits the width asked for
        {1, L"-32768", true},      // a click left of the primary screen, six characters
        {1, L"2147483647", true},  // the largest position a file holds, on a screen of 65535 pixels
        {1, L"  7", false},        // a narrower text later never narrows the column
        {0, L"0123456789012345678901234567890123456789", true},  // the first cell, given with its row
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        const int before = m_tree->columnWidth(c.column);
        if (c.column == 0) {
            list.InsertRow(row, c.text);
        } else {
            list.InsertRow(row, L"1");
            list.SetCell(row, c.column, c.text);
        }
        ++row;
        EXPECT_GE(CellRoom(c.column), Advance(QString::fromWCharArray(c.text)));
        EXPECT_EQ(m_tree->columnWidth(c.column) > before, c.widens);
    }
    list.DeleteAllRows();
    EXPECT_EQ(m_tree->columnWidth(0), setUpWidth0);
    EXPECT_EQ(m_tree->columnWidth(1), 46);
}

TEST_F(TextRoomTest, ALabelTakesTheFreeRoomBesideItThenWidensItsWindow) {
    QWidget* window = m_progress->Widget();
    auto* message = Child<QLabel>(*m_progress, "IDC_MESSAGE");
    auto* stop = Child<QPushButton>(*m_progress, "IDC_STOP");
    const QRect messageBefore = message->geometry();
    const QRect stopBefore = stop->geometry();
    const int windowWidth = window->width();
    const int frame = 2 * message->frameWidth();
    const QFontMetrics metrics(message->font());
    const int freeRight = stopBefore.x() - messageBefore.x() - messageBefore.width();
    ASSERT_GT(freeRight, 0);

    // A text that fits changes nothing.
    m_progress->SetControlText(IDC_MESSAGE, L"  1   00:00:01.234   LeftClick      100     200");
    ASSERT_LE(metrics.horizontalAdvance(message->text()) + frame, messageBefore.width());
    EXPECT_EQ(message->geometry(), messageBefore);

    // One that needs part of the free room takes just that, to the right of its left-aligned text.
    QString text = message->text();
    while (metrics.horizontalAdvance(text) + frame <= messageBefore.width() + freeRight / 2) {
        text += QLatin1Char('8');
    }
    m_progress->SetControlText(IDC_MESSAGE, text.toStdWString());
    EXPECT_EQ(message->x(), messageBefore.x());
    EXPECT_EQ(message->width(), metrics.horizontalAdvance(text) + frame);
    EXPECT_LT(message->geometry().right(), stop->x());
    EXPECT_EQ(stop->geometry(), stopBefore);
    EXPECT_EQ(window->width(), windowWidth);

    // One that needs more than the room there is widens the window; the button keeps its distance.
    const int gap = stop->x() - message->geometry().right();
    const QString widest = QStringLiteral("  1   23:59:59.999   RightClick   2147483647   2147483647");
    m_progress->SetControlText(IDC_MESSAGE, widest.toStdWString());
    EXPECT_GE(message->contentsRect().width(), metrics.horizontalAdvance(widest));
    EXPECT_EQ(message->x(), messageBefore.x());
    EXPECT_EQ(stop->x() - message->geometry().right(), gap);
    EXPECT_EQ(window->width() - stop->geometry().right(), windowWidth - stopBefore.right());
    EXPECT_EQ(window->minimumWidth(), window->maximumWidth());
    EXPECT_EQ(stop->y(), stopBefore.y());
    const int grownWidth = window->width();

    // A shorter text later keeps the room, so the window does not jump while it shows rows.
    m_progress->SetControlText(IDC_MESSAGE, L"");
    EXPECT_EQ(window->width(), grownWidth);
    EXPECT_EQ(m_progress->GetControlText(IDC_MESSAGE), L"");
}

TEST_F(TextRoomTest, AFrameAroundAGrowingLabelStretchesWithTheWindow) {
    // The play count sits in the lower frame, left of the Play button.
    auto* count = Child<QLabel>(*m_main, "IDC_PLAY_COUNT");
    auto* play = Child<QPushButton>(*m_main, "IDC_PLAY");
    auto* record = Child<QPushButton>(*m_main, "IDC_RECORD");
    QList<QGroupBox*> frames = m_main->Widget()->findChildren<QGroupBox*>();
    ASSERT_EQ(frames.size(), 2);
    std::vector<QRect> framesBefore;
    for (QGroupBox* frame : frames) {
        framesBefore.push_back(frame->geometry());
    }
    const QRect playBefore = play->geometry();
    const QRect recordBefore = record->geometry();
    const int windowWidth = m_main->Widget()->width();

    const std::wstring huge(40, L'9');
    m_main->SetControlText(IDC_PLAY_COUNT, huge);
    const int grown = m_main->Widget()->width() - windowWidth;
    ASSERT_GT(grown, 0);
    EXPECT_GE(count->contentsRect().width(),
              count->fontMetrics().horizontalAdvance(QString::fromStdWString(huge)));
    // Everything right of the count moves along, in every row; the frames spanning it stretch.
    EXPECT_EQ(play->geometry(), playBefore.translated(grown, 0));
    EXPECT_EQ(record->geometry(), recordBefore.translated(grown, 0));
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->geometry(), framesBefore[i].adjusted(0, 0, grown, 0));
    }
    EXPECT_LT(count->geometry().right(), play->x());
}

}  // namespace
}  // namespace tappadoo::qt
