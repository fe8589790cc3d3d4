// The dialogs run by the window system with a recording handler: creation, initialisation, showing, keys,
// clicks, the close box, posted messages, destruction, and the window rectangle in click coordinates.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <thread>

#include "QtTestSupport.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/QtDialogWindow.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt {
namespace {

using Log = std::vector<std::string>;
using test::kStep1;
using test::kStep2;
using RecordingHandler = test::RecordingDialogHandler;

const std::string kProc1 = "proc " + std::to_string(kStep1);
const std::string kProc2 = "proc " + std::to_string(kStep2);
const std::string kProcClose = "proc " + std::to_string(kMsgSysCommand);

QWidget* ChildOf(IWindow& window, const char* name) {
    return WidgetOf(&window)->findChild<QWidget*>(QString::fromLatin1(name));
}

// The close box, as the window manager asks for it.
void PressCloseBox(IWindow& window) {
    WidgetOf(&window)->close();
}

using WindowSystemTest = test::WindowSystemFixture;

// The handler presses its window's close box when kStep1 arrives.
void CloseAtStep1(RecordingHandler& handler) {
    handler.windowProc = [&handler](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            PressCloseBox(*handler.window);
        }
        return std::nullopt;
    };
}

TEST_F(WindowSystemTest, ModalRunCreatesInitialisesShowsAndEndsWithTheCloseBox) {
    RecordingHandler main;
    bool visibleAtStep = false;
    bool completeDuringDestroy = false;
    QPointer<QWidget> widget;
    main.onInit = [&](IWindow& window) {
        widget = WidgetOf(&window);
        window.PostToWindow(kStep1, 0, 0);
    };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            visibleAtStep = main.window->IsVisible();
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    main.onDestroy = [&](IWindow& window) {
        completeDuringDestroy = WidgetOf(&window) != nullptr && ChildOf(window, "IDC_EVENT_LIST") != nullptr;
    };

    EXPECT_EQ(m_system->RunModal(IDD_MAIN, main), IDCANCEL);
    EXPECT_EQ(main.log, (Log{"create", "init", "show", kProc1, kProcClose, "command 2", "destroy"}));
    EXPECT_EQ(main.visibleAtShowCalls, std::vector<bool>{false});  // heard before the window appeared
    EXPECT_TRUE(visibleAtStep);
    EXPECT_TRUE(completeDuringDestroy);
    EXPECT_TRUE(widget.isNull());
}

TEST_F(WindowSystemTest, AModalDialogIsShownAfterItsInitialisationWhateverItDid) {
    for (const int templateId : {IDD_MAIN, IDD_PROGRESS}) {
        SCOPED_TRACE(templateId);
        RecordingHandler dialog;
        bool visible = false;
        dialog.onInit = [&](IWindow& window) {
            window.Hide();
            window.PostToWindow(kStep1, 0, 0);
        };
        dialog.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
            if (message == kStep1) {
                visible = dialog.window->IsVisible();
                PressCloseBox(*dialog.window);
            }
            return std::nullopt;
        };
        EXPECT_EQ(m_system->RunModal(templateId, dialog), IDCANCEL);
        EXPECT_TRUE(visible);
    }
}

TEST_F(WindowSystemTest, AHandledCloseBoxKeepsTheWindow) {
    RecordingHandler main;
    int closes = 0;
    main.onInit = [&](IWindow& window) { window.PostToWindow(kStep1, 0, 0); };
    main.windowProc = [&](MessageId message, WParam wParam, LParam) -> std::optional<LParam> {
        if (message == kMsgSysCommand && wParam == kSysCommandClose && ++closes == 1) {
            return 0;  // the first close is refused
        }
        if (message == kStep1) {
            PressCloseBox(*main.window);
            main.window->PostToWindow(kStep2, 0, 0);
        }
        if (message == kStep2) {
            EXPECT_TRUE(main.window->IsVisible());
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    EXPECT_EQ(m_system->RunModal(IDD_MAIN, main), IDCANCEL);
    EXPECT_EQ(main.log, (Log{"create", "init", "show", kProc1, kProcClose, kProc2, kProcClose, "command 2",
                             "destroy"}));
}

TEST_F(WindowSystemTest, KeysFollowTheHandlersPreTranslateAnswer) {
    const struct {
        const char* name;
        Qt::Key key;
        WParam virtualKey;
        const char* focus;
        PreTranslate answer;
        Log steps;  // between the key and the close
        int result;
    } cases[] = {
        {"Escape without dialog keys",
         Qt::Key_Escape,
         kKeyEscape,
         "IDC_RECORD",
         PreTranslate::DispatchWithoutDialogKeys,
         {},
         IDCANCEL},
        {"Enter without dialog keys on a button",
         Qt::Key_Return,
         kKeyEnter,
         "IDC_RECORD",
         PreTranslate::DispatchWithoutDialogKeys,
         {},
         IDCANCEL},
        {"Enter without dialog keys in the edit",
         Qt::Key_Enter,
         kKeyEnter,
         "IDC_INTERVAL",
         PreTranslate::DispatchWithoutDialogKeys,
         {},
         IDCANCEL},
        {"Escape swallowed", Qt::Key_Escape, kKeyEscape, "IDC_RECORD", PreTranslate::Swallow, {}, IDCANCEL},
        {"Space swallowed", Qt::Key_Space, 0x20, "IDC_RECORD", PreTranslate::Swallow, {}, IDCANCEL},
        {"Space presses the focused button",
         Qt::Key_Space,
         0x20,
         "IDC_RECORD",
         PreTranslate::Default,
         {"command 1000"},
         IDCANCEL},
        {"Escape as a dialog key",
         Qt::Key_Escape,
         kKeyEscape,
         "IDC_RECORD",
         PreTranslate::Default,
         {"command 2"},
         IDCANCEL},
        {"Enter as a dialog key on a button presses it",
         Qt::Key_Return,
         kKeyEnter,
         "IDC_PLAY",
         PreTranslate::Default,
         {"command 1003"},
         IDCANCEL},
        {"Enter as a dialog key elsewhere is OK",
         Qt::Key_Return,
         kKeyEnter,
         "IDC_EVENT_LIST",
         PreTranslate::Default,
         {"command 1"},
         IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHandler main;
        std::vector<WParam> keysSeen;
        main.preTranslate = [&](MessageId message, WParam wParam, LParam) {
            if (message == kMsgKeyDown) {
                keysSeen.push_back(wParam);
                return c.answer;
            }
            return PreTranslate::Default;
        };
        main.onInit = [&](IWindow& window) { window.PostToWindow(kStep1, 0, 0); };
        main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
            if (message == kStep1) {
                ChildOf(*main.window, c.focus)->setFocus();
                QTest::keyClick(WidgetOf(main.window)->windowHandle(), c.key);
                main.window->PostToWindow(kStep2, 0, 0);
            }
            if (message == kStep2) {
                PressCloseBox(*main.window);
            }
            return std::nullopt;
        };
        EXPECT_EQ(m_system->RunModal(IDD_MAIN, main), c.result);
        EXPECT_EQ(keysSeen, std::vector<WParam>{c.virtualKey});
        Log expected{"create", "init", "show", kProc1};
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        if (c.result == IDCANCEL && (c.steps.empty() || c.steps.back() != "command 2")) {
            expected.insert(expected.end(), {kProc2, kProcClose, "command 2"});
        }
        expected.push_back("destroy");
        EXPECT_EQ(main.log, expected);
    }
}

TEST_F(WindowSystemTest, ClicksGoToOnCommandAndOnlyOkAndCancelEndTheDialog) {
    RecordingHandler main;
    main.onCommand = [](int controlId) { return controlId == IDC_RECORD; };
    bool checked = false;
    main.onInit = [&](IWindow& window) { window.PostToWindow(kStep1, 0, 0); };
    main.windowProc = [&](MessageId message, WParam, LParam) -> std::optional<LParam> {
        if (message == kStep1) {
            qobject_cast<QPushButton*>(ChildOf(*main.window, "IDC_RECORD"))->click();
            qobject_cast<QPushButton*>(ChildOf(*main.window, "IDC_LOAD"))
                ->click();  // not handled: nothing more
            qobject_cast<QCheckBox*>(ChildOf(*main.window, "IDC_REPEAT"))->click();
            checked = main.window->IsControlChecked(IDC_REPEAT);
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    EXPECT_EQ(m_system->RunModal(IDD_MAIN, main), IDCANCEL);
    EXPECT_EQ(main.log, (Log{"create", "init", "show", kProc1, "command 1000", "command 1001", "command 1005",
                             kProcClose, "command 2", "destroy"}));
    EXPECT_TRUE(checked);
}

TEST_F(WindowSystemTest, MessagesPostedFromWorkersArriveOnTheUiThreadInOrderAndUnchanged) {
    RecordingHandler main;
    std::vector<std::pair<WParam, LParam>> received;
    bool allOnUiThread = true;
    const auto uiThread = QThread::currentThread();
    main.onInit = [&](IWindow& window) {
        std::thread worker([&window] {
            for (int i = 0; i < 200; ++i) {
                window.PostToWindow(WM_HOOK_LCLICK, static_cast<WParam>(i), -606 - i);
            }
            window.PostToWindow(kStep1, 0, 0);
        });
        worker.join();
    };
    main.windowProc = [&](MessageId message, WParam wParam, LParam lParam) -> std::optional<LParam> {
        allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
        if (message == WM_HOOK_LCLICK) {
            received.emplace_back(wParam, lParam);
            return 1;
        }
        if (message == kStep1) {
            PressCloseBox(*main.window);
        }
        return std::nullopt;
    };
    m_system->RunModal(IDD_MAIN, main);
    ASSERT_EQ(received.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(received[static_cast<std::size_t>(i)],
                  (std::pair<WParam, LParam>(static_cast<WParam>(i), -606 - i)));
    }
    EXPECT_TRUE(allOnUiThread);
}

TEST_F(WindowSystemTest, PostedMessagesPassPreTranslateFirstAndSwallowedOnesNeverArrive) {
    RecordingHandler main;
    std::vector<LParam> preTranslated;
    main.preTranslate = [&](MessageId message, WParam, LParam lParam) {
        if (message == kStep2) {
            preTranslated.push_back(lParam);
            return PreTranslate::Swallow;
        }
        return PreTranslate::Default;
    };
    main.onInit = [&](IWindow& window) {
        window.PostToWindow(kStep2, 0, -606);
        window.PostToWindow(kStep1, 0, 0);
    };
    CloseAtStep1(main);
    m_system->RunModal(IDD_MAIN, main);
    EXPECT_EQ(preTranslated, std::vector<LParam>{-606});
    EXPECT_EQ(main.log, (Log{"create", "init", "show", kProc1, kProcClose, "command 2", "destroy"}));
}

TEST_F(WindowSystemTest, AClosedMainWindowDropsWhatIsPostedToItLater) {
    // A click hook still running after the window closed posts from its own thread.
    RecordingHandler main;
    IWindow* closed = nullptr;
    main.onInit = [&](IWindow& window) {
        closed = &window;
        window.PostToWindow(kStep1, 0, 0);
    };
    CloseAtStep1(main);
    m_system->RunModal(IDD_MAIN, main);
    const Log logAtClose = main.log;
    std::thread hook([closed] {
        for (int i = 0; i < 100; ++i) {
            closed->PostToWindow(WM_HOOK_LCLICK, 1, 2);
        }
    });
    hook.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(main.log, logAtClose);
    EXPECT_FALSE(closed->IsVisible());
}

TEST_F(WindowSystemTest, ARefusedCreationFailsTheRunWithoutInitialising) {
    RecordingHandler main;
    main.acceptCreate = false;
    EXPECT_EQ(m_system->RunModal(IDD_MAIN, main), -1);
    EXPECT_EQ(main.log, (Log{"create", "destroy"}));
    EXPECT_EQ(m_system->RunModal(999, main), -1);  // no such template
}

class ModelessTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        m_owner = Open(IDD_MAIN, m_ownerHandler);
        ASSERT_NE(m_owner, nullptr);
    }

    RecordingHandler m_ownerHandler;
    std::unique_ptr<QtDialogWindow> m_owner;
};

TEST_F(ModelessTest, ModelessDialogIsHiddenUntilShownAndHearsOfShowAndHideFirst) {
    RecordingHandler progress;
    std::unique_ptr<IWindow> window = m_system->CreateModeless(IDD_PROGRESS, progress, *m_owner);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    window->Show();
    window->Show();  // already visible: nothing to hear
    EXPECT_TRUE(window->IsVisible());
    window->Hide();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(progress.log, (Log{"create", "init", "show", "hide"}));
    EXPECT_EQ(progress.visibleAtShowCalls, (std::vector<bool>{false, true}));
    QPointer<QWidget> widget = WidgetOf(window.get());
    window.reset();
    EXPECT_EQ(progress.log.back(), "destroy");
    EXPECT_TRUE(widget.isNull());
}

TEST_F(ModelessTest, MouseClicksReachEveryButtonThroughTheGroupBoxesAroundThem) {
    m_owner->Show();
    for (const char* name : {"IDC_RECORD", "IDC_PLAY", "IDC_LOAD", "IDC_SAVE", "IDC_REPEAT"}) {
        QWidget* control = ChildOf(*m_owner, name);
        const QPoint point = control->mapTo(m_owner->Widget(), control->rect().center());
        QTest::mouseClick(m_owner->Widget()->windowHandle(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(m_ownerHandler.Steps(), (Log{"create", "init", "command 1000", "command 1003", "command 1001",
                                           "command 1002", "command 1005"}));
    EXPECT_TRUE(m_owner->IsControlChecked(IDC_REPEAT));
}

TEST_F(ModelessTest, AWindowWithoutMinimiseBoxComesBackWhenTheWindowManagerMinimisesIt) {
    m_owner->Show();
    QWidget* widget = m_owner->Widget();
    widget->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(test::PumpUntil([widget] { return !widget->isMinimized(); }));
    EXPECT_TRUE(widget->isVisible());
}

TEST_F(ModelessTest, CancelAndTheCloseBoxNeverEndAModelessDialog) {
    RecordingHandler progress;
    std::unique_ptr<IWindow> window = m_system->CreateModeless(IDD_PROGRESS, progress, *m_owner);
    window->Show();
    PressCloseBox(*window);
    QTest::keyClick(WidgetOf(window.get())->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(progress.log, (Log{"create", "init", "show", kProcClose, "command 2", "command 2"}));
}

TEST_F(ModelessTest, DestroyedWithItsOwnerItIsDestroyedOnce) {
    RecordingHandler progress;
    std::unique_ptr<IWindow> window = m_system->CreateModeless(IDD_PROGRESS, progress, *m_owner);
    m_owner->Destroy();  // Qt deletes the owned window with its owner
    EXPECT_EQ(progress.log.back(), "destroy");
    EXPECT_EQ(WidgetOf(window.get()), nullptr);
    window->Show();  // calls on a destroyed window do nothing
    window->SetControlText(IDC_MESSAGE, L"x");
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetControlText(IDC_MESSAGE), L"");
    window.reset();
    EXPECT_EQ(std::count(progress.log.begin(), progress.log.end(), "destroy"), 1);
}

TEST_F(ModelessTest, MessagesStillQueuedAtDestructionAreDropped) {
    RecordingHandler progress;
    auto window = std::make_unique<QtDialogWindow>(*m_system, progress, QtDialogWindow::Kind::Modeless);
    ASSERT_TRUE(window->Create(*m_script.Find(IDD_PROGRESS), m_owner.get()));
    std::thread worker([&window] { window->PostToWindow(WM_HOOK_LCLICK, 1, 2); });
    worker.join();
    window->Destroy();
    window->PostToWindow(WM_HOOK_RCLICK, 3, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.log, (Log{"create", "init", "destroy"}));
}

TEST_F(ModelessTest, TopmostKeepsTheWindowShownAndReachesTheNativeWindow) {
    m_owner->Show();
    m_owner->SetTopmost();
    QWidget* widget = m_owner->Widget();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowCloseButtonHint));  // the other flags stay
}

TEST_F(ModelessTest, OwnedWindowsAreTopmostWithTheirOwner) {
    RecordingHandler before;
    std::unique_ptr<IWindow> ownedBefore = m_system->CreateModeless(IDD_PROGRESS, before, *m_owner);
    EXPECT_FALSE(WidgetOf(ownedBefore.get())->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    m_owner->SetTopmost();
    RecordingHandler after;
    std::unique_ptr<IWindow> ownedAfter = m_system->CreateModeless(IDD_PROGRESS, after, *m_owner);
    for (IWindow* owned : {ownedBefore.get(), ownedAfter.get()}) {
        QWidget* widget = WidgetOf(owned);
        EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(widget->windowType(), Qt::Tool);
    }
}

TEST_F(ModelessTest, ShowingTheOwnerAgainKeepsItsShownWindowsShownWithoutTellingTheirHandlers) {
    RecordingHandler progress;
    std::unique_ptr<IWindow> owned = m_system->CreateModeless(IDD_PROGRESS, progress, *m_owner);
    m_owner->Hide();
    owned->Show();
    m_owner->Show();  // the tray brings the main window back while the progress window is up
    EXPECT_TRUE(owned->IsVisible());
    EXPECT_TRUE(m_owner->IsVisible());
    EXPECT_EQ(progress.log, (Log{"create", "init", "show"}));
}

TEST_F(ModelessTest, CaptionIconAndControlsById) {
    m_owner->SetCaption(L"キャプション");
    EXPECT_EQ(m_owner->Widget()->windowTitle(), QStringLiteral("キャプション"));
    m_owner->SetAppIcon();
    EXPECT_FALSE(m_owner->Widget()->windowIcon().isNull());
    m_owner->EnableControl(IDC_RECORD, false);
    EXPECT_FALSE(ChildOf(*m_owner, "IDC_RECORD")->isEnabled());
    m_owner->SetControlText(IDC_INTERVAL, L"12");
    EXPECT_EQ(m_owner->GetControlText(IDC_INTERVAL), L"12");
    m_owner->SetControlText(IDC_RECORD, L"Rec");
    EXPECT_EQ(m_owner->GetControlText(IDC_RECORD), L"Rec");
    // Unknown ids are ignored.
    m_owner->EnableControl(4242, false);
    m_owner->SetControlText(4242, L"x");
    EXPECT_EQ(m_owner->GetControlText(4242), L"");
    EXPECT_FALSE(m_owner->IsControlChecked(IDC_RECORD));
    EXPECT_EQ(m_owner->GetListView(4242).GetCell(0, 0), L"");
}

TEST_F(ModelessTest, WindowRectangleIsInDevicePixelsFromThePrimaryMonitorsCorner) {
    m_owner->Show();
    const QRect frame = m_owner->Widget()->frameGeometry();
    for (const DevicePoint origin : {DevicePoint{0, 0}, DevicePoint{1280, 0}, DevicePoint{-1920, 300}}) {
        m_primaryOrigin = origin;
        const ScreenRect rect = m_owner->GetWindowRect();
        EXPECT_EQ(rect.left, frame.x() - origin.x);
        EXPECT_EQ(rect.top, frame.y() - origin.y);
        EXPECT_EQ(rect.right, frame.x() + frame.width() - origin.x);
        EXPECT_EQ(rect.bottom, frame.y() + frame.height() - origin.y);
    }
}

}  // namespace
}  // namespace tappadoo::qt
