// The program's own windows (the core's main and progress dialogs) on the Qt front end, with fakes for the
// click hook, the mouse input and the screen: keys, the close box in every state, and no tray host.
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "QtTestSupport.h"
#include "app/TappadooApp.h"
#include "fakes/FakePlatform.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/QtFileDialogs.h"
#include "platform/linux/qt/QtMessageBox.h"
#include "platform/linux/qt/QtTrayIcon.h"
#include "platform/linux/qt/QtUiThread.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "platform/portable/SteadyClock.h"

namespace tappadoo::qt {
namespace {

QWidget* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name)) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* MainWindow() {
    return TopLevel("IDD_MAIN");
}

QWidget* ProgressWindow() {
    // Owned by the main window, so not a top-level widget of its own for Qt.
    QWidget* main = MainWindow();
    return main != nullptr ? main->findChild<QWidget*>(QStringLiteral("IDD_PROGRESS")) : nullptr;
}

template <typename T>
T* Control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

void PressKey(QWidget* window, Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key);
    QCoreApplication::processEvents();
}

class ProgramWindowsTest : public testing::Test {
protected:
    // Runs the program with `commandLine`; `scenario` runs inside its event loop once the main window is
    // shown. Whatever the scenario does, the main window's close box is pressed after it, and the test fails
    // if the program has not ended within a few seconds of that.
    void Run(const std::function<void()>& scenario, const wchar_t* commandLine = L"tappadoo") {
        bool programEnded = false;
        QTimer::singleShot(0, [&] {
            if (test::PumpUntil([] { return MainWindow() != nullptr && MainWindow()->isVisible(); })) {
                scenario();
            }
            m_closedAt.start();
            if (MainWindow() != nullptr) {
                MainWindow()->close();
            }
        });
        // The program's end is the end of its modal run; a hang would block here, so a watchdog fails it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (!programEnded) {
                ADD_FAILURE() << "the program did not end after its close box";
                std::abort();
            }
        });
        watchdog.start(20000);
        CTappadooApp app(m_platform);
        app.InitInstance(commandLine);
        programEnded = true;
        m_closeToEndMs = m_closedAt.isValid() ? m_closedAt.elapsed() : -1;
    }

    ResourceScript Templates() {
        auto script = LoadDialogTemplates();
        EXPECT_TRUE(script.has_value());
        return script.value_or(ResourceScript{});
    }

    QtWindowSystem m_windows{Templates(), LoadAppIcon(), [] { return DevicePoint{}; }};
    QtMessageBox m_messageBox;
    QtFileDialogs m_fileDialogs;
    QtTrayIcon m_tray{LoadAppIcon()};
    fakes::FakeScreen m_screen;
    fakes::FakeClickHook m_hook;
    SteadyClock m_clock;
    fakes::FakeMouseInput m_mouse{m_clock};
    QtUiThread m_ui;
    fakes::FakeFileSystem m_files;  // nothing is loaded from or saved to the disk here
    Platform m_platform{m_windows, m_messageBox, m_fileDialogs, m_tray, m_screen,
                        m_hook,    m_mouse,      m_clock,       m_ui,   m_files};
    QElapsedTimer m_closedAt;
    qint64 m_closeToEndMs = -1;
};

TEST_F(ProgramWindowsTest, EscapeAndEnterAreInertInBothWindows) {
    bool idleSurvived = false;
    bool recordingSurvived = false;
    bool backToIdle = false;
    Run([&] {
        QWidget* main = MainWindow();
        Control<QWidget>(main, "IDC_RECORD")->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            PressKey(main, key);
        }
        idleSurvived = main->isVisible() && m_hook.options.empty();

        Control<QPushButton>(main, "IDC_RECORD")->click();
        QWidget* progress = ProgressWindow();
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(test::PumpUntil([&] { return progress->isVisible(); }));
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Recording"));
        Control<QWidget>(progress, "IDC_STOP")->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            PressKey(progress, key);
        }
        recordingSurvived = progress->isVisible() && !main->isVisible() && m_hook.running;

        Control<QPushButton>(progress, "IDC_STOP")->click();
        backToIdle = test::PumpUntil([&] { return main->isVisible() && !progress->isVisible(); });
        EXPECT_FALSE(m_hook.running);
        // The stop step added the end marker.
        EXPECT_EQ(Control<QTreeWidget>(main, "IDC_EVENT_LIST")->topLevelItemCount(), 1);
    });
    EXPECT_TRUE(idleSurvived);
    EXPECT_TRUE(recordingSurvived);
    EXPECT_TRUE(backToIdle);
}

TEST_F(ProgramWindowsTest, WithoutATrayHostTheProgramStillWorks) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    bool recorded = false;
    Run([&] {
        QWidget* main = MainWindow();
        EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(main->windowIcon().isNull());
        Control<QPushButton>(main, "IDC_RECORD")->click();
        ASSERT_NE(m_hook.target, nullptr);
        m_hook.target->PostToWindow(WM_HOOK_LCLICK, 1, 2);
        m_hook.target->PostToWindow(WM_HOOK_RCLICK, 3, 4);
        test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
        Control<QPushButton>(ProgressWindow(), "IDC_STOP")->click();
        auto* list = Control<QTreeWidget>(main, "IDC_EVENT_LIST");
        recorded = test::PumpUntil([&] { return list->topLevelItemCount() == 3; });
        // The list's columns, centred, no narrower than the core's widths; the times need more in this font.
        ASSERT_EQ(list->columnCount(), 5);
        const int widths[] = {30, 72, 68, 46, 46};
        EXPECT_GT(list->columnWidth(1), 72);
        for (int column = 0; column < 5; ++column) {
            EXPECT_GE(list->columnWidth(column), widths[column]);
            EXPECT_EQ(list->headerItem()->textAlignment(column), int(Qt::AlignCenter));
            EXPECT_EQ(list->topLevelItem(0)->textAlignment(column), int(Qt::AlignCenter));
        }
        EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("Y"));
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    });
    EXPECT_TRUE(recorded);
}

// Records a click, then goes to the wanted state; the close box must end the program from there.
class CloseBoxTest : public ProgramWindowsTest, public testing::WithParamInterface<const char*> {
protected:
    // A left click at the tray icon, as Qt reports it, shows the hidden main window.
    void BringBackThroughTheTray() {
        ASSERT_NE(m_tray.Icon(), nullptr);
        emit m_tray.Icon()->activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(test::PumpUntil([] { return MainWindow()->isVisible(); }));
        EXPECT_TRUE(ProgressWindow()->isVisible());
    }
};

TEST_P(CloseBoxTest, EndsTheProgramPromptly) {
    const std::string state = GetParam();
    bool reached = false;
    Run([&] {
        QWidget* main = MainWindow();
        if (state == "idle") {
            reached = true;
            return;
        }
        Control<QPushButton>(main, "IDC_RECORD")->click();
        if (state == "recording") {
            reached = m_hook.running;
            BringBackThroughTheTray();
            return;
        }
        m_hook.target->PostToWindow(WM_HOOK_LCLICK, 1, 2);
        test::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
        Control<QPushButton>(ProgressWindow(), "IDC_STOP")->click();
        test::PumpUntil([&] { return main->isVisible(); });
        // Played again and again with a pause: the close comes while the worker waits.
        Control<QCheckBox>(main, "IDC_REPEAT")->click();
        Control<QLineEdit>(main, "IDC_INTERVAL")->setText(QStringLiteral("9999"));
        Control<QPushButton>(main, "IDC_PLAY")->click();
        reached =
            test::PumpUntil([] { return ProgressWindow()->windowTitle() == QStringLiteral("Playing"); }) &&
            test::PumpUntil([&] { return m_mouse.Count() >= 1; });
        BringBackThroughTheTray();
    });
    EXPECT_TRUE(reached);
    EXPECT_GE(m_closeToEndMs, 0);
    EXPECT_LT(m_closeToEndMs, 2000);
}

INSTANTIATE_TEST_SUITE_P(States, CloseBoxTest, testing::Values("idle", "recording", "playing"));

// Every text of both windows shows whole in the dialog font: the controls' own texts, the texts the program
// sets later, and the widest text each list column can hold.
class TextsShowWholeTest : public ProgramWindowsTest {
protected:
    // A cell's text is drawn inside the cell less the style's text margin on each side.
    static int CellContentWidth(const QTreeWidget& list, int column) {
        const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        return list.columnWidth(column) - 2 * margin;
    }

    static void ExpectControlTextsFit(QWidget* window) {
        const QFontMetrics metrics(window->font());
        QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        controls.removeIf([](const QWidget* widget) { return widget->isWindow(); });
        for (QWidget* widget : controls) {
            SCOPED_TRACE(widget->objectName().toStdString());
            EXPECT_TRUE(window->rect().contains(widget->geometry()));
            if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                EXPECT_GE(box->width(), box->sizeHint().width());
                EXPECT_GE(box->height(), metrics.height());
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
                EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 2 * margin);
                EXPECT_GE(button->height(), metrics.height());
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()))
                    << label->text().toStdString();
                EXPECT_GE(label->contentsRect().height(), metrics.height());
            }
            for (QWidget* other : controls) {
                if (other != widget && !qobject_cast<QGroupBox*>(widget) &&
                    !qobject_cast<QGroupBox*>(other)) {
                    EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                        << "overlaps " << other->objectName().toStdString();
                }
            }
        }
    }
};

TEST_F(TextsShowWholeTest, InBothWindowsAndEveryListColumn) {
    // A full table whose first row has the widest texts of each column: the last time of a day, the wider
    // click type, and the largest position a file holds, on a screen where a position is its own pixel. Its
    // other rows reach the widest row number.
    m_screen.size = {65535, 65535};
    std::string& file = m_files.files["widest.me"].content;
    file = "1,2147483647,2147483647,863999990000\r\n";
    for (int line = 2; line <= 255; ++line) {
        // Each at another place: a repeat of the row before would be dropped.
        file += "0," + std::to_string(line) + ",200,863999990000\r\n";
    }
    file += "2,0,0,863999990000\r\n";
    // Named from its folder, as a user types it (a path starting with a slash reads as a switch).
    const std::wstring commandLine = L"tappadoo /File widest.me /Interval 1";
    bool checked = false;
    Run(
        [&] {
            // Playing: the progress window shows the first row, which waits for the end of the day.
            QWidget* progress = ProgressWindow();
            ASSERT_TRUE(test::PumpUntil([&] { return progress->isVisible(); }));
            auto* message = Control<QLabel>(progress, "IDC_MESSAGE");
            ASSERT_TRUE(test::PumpUntil([&] { return !message->text().isEmpty(); }));
            EXPECT_EQ(message->text(),
                      QStringLiteral("  1   23:59:59.999   RightClick   2147483647   2147483647"));
            EXPECT_EQ(Control<QLabel>(progress, "IDC_LABEL")->text(), QStringLiteral("Next Event"));
            ExpectControlTextsFit(progress);

            Control<QPushButton>(progress, "IDC_STOP")->click();
            QWidget* main = MainWindow();
            ASSERT_TRUE(test::PumpUntil([&] { return main->isVisible() && !progress->isVisible(); }));
            ExpectControlTextsFit(main);

            auto* list = Control<QTreeWidget>(main, "IDC_EVENT_LIST");
            ASSERT_EQ(list->topLevelItemCount(), 256);
            EXPECT_EQ(list->topLevelItem(254)->text(0), QStringLiteral("255"));
            EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("23:59:59.999"));
            EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("2147483647"));
            const QFontMetrics metrics(list->font());
            int columnsWidth = 0;
            for (int column = 0; column < list->columnCount(); ++column) {
                SCOPED_TRACE(column);
                columnsWidth += list->columnWidth(column);
                const int margin =
                    list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->header());
                const QString title = list->headerItem()->text(column);
                EXPECT_GE(list->header()->sectionSize(column),
                          list->header()->fontMetrics().horizontalAdvance(title) + 2 * margin);
                for (int row = 0; row < list->topLevelItemCount(); ++row) {
                    const QString text = list->topLevelItem(row)->text(column);
                    ASSERT_GE(CellContentWidth(*list, column), metrics.horizontalAdvance(text))
                        << "row " << row << ": " << text.toStdString();
                }
            }
            // More than the list's width: it scrolls sideways.
            ASSERT_GT(columnsWidth, list->viewport()->width());
            EXPECT_TRUE(test::PumpUntil([&] { return list->horizontalScrollBar()->isVisible(); }));
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), columnsWidth - list->viewport()->width());
            checked = true;
        },
        commandLine.c_str());
    EXPECT_TRUE(checked);
}

// Scaled displays: the windows are laid out again at 1.25 and 1.5 times, where fonts are rasterised at other
// sizes. The test program runs the text tests again with each scale.
TEST(TextsShowWholeWhenScaled, AtOneAndAQuarterAndOneAndAHalf) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        GTEST_SKIP() << "already a scaled run";
    }
    for (const QString& scale : {QStringLiteral("1.25"), QStringLiteral("1.5")}) {
        SCOPED_TRACE(scale.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=TextsShowWholeTest.*:TextRoomTest.*")});
        ASSERT_TRUE(run.waitForFinished(60000));
        const QByteArray output = run.readAllStandardOutput();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests.")) << output.toStdString();
    }
}

}  // namespace
}  // namespace tappadoo::qt
