#pragma once
// Receives the extension's Pressed signals and the shell's comings and goings on the bus, on the thread it
// was made on (the UI thread), and hands them on as plain calls.
#include <QObject>
#include <QString>

#include <functional>

namespace tappadoo::gnome {

class PressReceiver final : public QObject {
    Q_OBJECT
public:
    std::function<void(uint button, int x, int y)> onPressed;
    std::function<void(const QString& newOwner)> onShellOwnerChanged;

public slots:
    void Pressed(uint button, int x, int y, qulonglong timeUs);
    void ShellOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
};

}  // namespace tappadoo::gnome
