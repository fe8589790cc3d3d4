#include "platform/linux/qt/QtTrayIcon.h"

namespace tappadoo::qt {

namespace {

constexpr LParam kMsgMButtonDown = 0x0207;  // WM_MBUTTONDOWN

}  // namespace

std::optional<LParam> TrayMouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return kMsgLButtonDown;
        case QSystemTrayIcon::Context:
            return kMsgRButtonDown;
        case QSystemTrayIcon::DoubleClick:
            return kMsgLButtonDblClk;
        case QSystemTrayIcon::MiddleClick:
            return kMsgMButtonDown;
        case QSystemTrayIcon::Unknown:
            break;
    }
    return std::nullopt;
}

bool QtTrayIcon::Add(IWindow& owner, MessageId callbackMessage, const std::wstring& tip) {
    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_tray->setToolTip(QString::fromStdWString(tip));
    // Posted, as the shell posts its notifications: the owner sees them in order with its other messages.
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [&owner, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
                         if (const auto message = TrayMouseMessage(reason)) {
                             owner.PostToWindow(callbackMessage, 0, *message);
                         }
                     });
    m_tray->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::Remove() {
    m_tray.reset();
}

}  // namespace tappadoo::qt
