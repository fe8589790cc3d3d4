#pragma once
// Receives the extension's Pressed signals, the shell's comings and goings on the bus and the extension's
// being switched off and on, on the thread it was made on (the UI thread), and hands them on as plain calls.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tappadoo::gnome {

class PressReceiver final : public QObject {
    Q_OBJECT
public:
    std::function<void(uint button, int x, int y)> onPressed;
    std::function<void(const QString& newOwner)> onShellOwnerChanged;
    // The shell switched the program's extension on (true) or off (false).
    std::function<void(bool enabled)> onExtensionSwitched;

public slots:
    void Pressed(uint button, int x, int y, qulonglong timeUs);
    void ShellOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    // The shell's extension list says an extension changed its state.
    void ExtensionStateChanged(const QString& uuid, const QVariantMap& state);
};

}  // namespace tappadoo::gnome
