// The program's own windows (the core's main and progress dialogs) on the Qt front end, with fakes for the
// click hook, the mouse input and the screen: keys, the close box in every state, and no tray host.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "QtTestSupport.h"
#include "app/TappadooApp.h"
#include "fakes/FakePlatform.h"
#include "platform/linux/AppResources.h"
#include "platform/linux/QtFileDialogs.h"
#include "platform/linux/QtMessageBox.h"
#include "platform/linux/QtTrayIcon.h"
#include "platform/linux/QtUiThread.h"
#include "platform/linux/QtWindowSystem.h"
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
    fakes::FakeFileSystem m_files;  // nothing is saved here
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
        // The list's columns, centred, with the core's widths.
        ASSERT_EQ(list->columnCount(), 5);
        const int widths[] = {30, 72, 68, 46, 46};
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(list->columnWidth(column), widths[column]);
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

}  // namespace
}  // namespace tappadoo::qt
