#pragma once
// The application icon in the notification area. Clicks at it reach the owner window as the callback message
// with the Windows mouse message in lParam, as the Windows shell reports them.
#include <QIcon>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

#include "platform/Shell.h"

namespace tappadoo::qt {

// The mouse message a Windows tray icon reports for a Qt activation: a left click is a left button-down, a
// right click a right button-down, the second click of a double click a double-click message (its first
// click arrived as a button-down already).
std::optional<LParam> TrayMouseMessage(QSystemTrayIcon::ActivationReason reason);

class QtTrayIcon final : public ITrayIcon {
public:
    explicit QtTrayIcon(QIcon icon) : m_icon(std::move(icon)) {}

    // Shows the icon; false when there is no notification area to show it in. Qt docks it again when the
    // tray host restarts.
    bool Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) override;
    void Remove() override;

    // The icon while added, else null.
    QSystemTrayIcon* Icon() const { return m_tray.get(); }

private:
    const QIcon m_icon;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

}  // namespace tappadoo::qt
