// The tray icon: its clicks as the Windows mouse messages, posted to the owner; and the program's fallback
// when there is no notification area (Qt's offscreen platform has none).
#include <gtest/gtest.h>
#include <QSystemTrayIcon>

#include "QtTestSupport.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/QtDialogWindow.h"
#include "platform/linux/qt/QtTrayIcon.h"
#include "platform/linux/qt/QtWindowSystem.h"

namespace tappadoo::qt {
namespace {

TEST(TrayMouseMessage, LeftRightDoubleAndMiddleClicks) {
    const struct {
        QSystemTrayIcon::ActivationReason reason;
        std::optional<LParam> message;
    } cases[] = {
        {QSystemTrayIcon::Trigger, kMsgLButtonDown},
        {QSystemTrayIcon::Context, kMsgRButtonDown},
        // The first click of a double click came as Trigger already.
        {QSystemTrayIcon::DoubleClick, kMsgLButtonDblClk},
        {QSystemTrayIcon::MiddleClick, 0x0207},
        {QSystemTrayIcon::Unknown, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayMouseMessage(c.reason), c.message) << c.reason;
    }
}

class TrayIconTest : public test::WindowSystemFixture {
protected:
    void SetUp() override {
        WindowSystemFixture::SetUp();
        m_handler.windowProc = [this](MessageId message, WParam wParam,
                                      LParam lParam) -> std::optional<LParam> {
            if (message == WM_TRAY_NOTIFY) {
                m_notifications.push_back({wParam, lParam});
            }
            return std::nullopt;
        };
        m_owner = Open(IDD_MAIN, m_handler);
        ASSERT_NE(m_owner, nullptr);
    }

    test::RecordingDialogHandler m_handler;
    std::unique_ptr<QtDialogWindow> m_owner;
    std::vector<std::pair<WParam, LParam>> m_notifications;
};

TEST_F(TrayIconTest, WithoutANotificationAreaAddSaysSo) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    QtTrayIcon tray(LoadAppIcon());
    EXPECT_FALSE(tray.Add(*m_owner, WM_TRAY_NOTIFY, L"Tappadoo"));
    tray.Remove();
    tray.Remove();  // twice is harmless
}

TEST_F(TrayIconTest, ClicksArriveAtTheOwnerAsPostedNotifications) {
    QtTrayIcon tray(LoadAppIcon());
    tray.Add(*m_owner, WM_TRAY_NOTIFY, L"Tappadoo");
    QSystemTrayIcon* icon = tray.Icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Tappadoo"));
    EXPECT_FALSE(icon->icon().isNull());
    // What Qt reports for a left click, a right click, a double click and a middle click.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(m_notifications.empty());  // posted, not sent
    ASSERT_TRUE(test::PumpUntil([&] { return m_notifications.size() == 5; }));
    const std::vector<std::pair<WParam, LParam>> expected{{0, kMsgLButtonDown},
                                                          {0, kMsgRButtonDown},
                                                          {0, kMsgLButtonDown},
                                                          {0, kMsgLButtonDblClk},
                                                          {0, 0x0207}};
    EXPECT_EQ(m_notifications, expected);

    tray.Remove();
    EXPECT_EQ(tray.Icon(), nullptr);
}

}  // namespace
}  // namespace tappadoo::qt
