#pragma once
// The program's object for KWin's script, /org/tappadoo/KWinCapture: takes Pressed(button, x, y) from the
// current owner of org.kde.KWin only and hands each on, on the UI thread, as a plain call.
#include <QDBusVirtualObject>
#include <QString>

#include <functional>

namespace tappadoo::kde {

class CaptureReceiver final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Construct on the UI thread; `onPressed` is called there.
    explicit CaptureReceiver(std::function<void(int button, int x, int y)> onPressed);

    // The unique bus name whose calls are taken; calls from every other sender are dropped. Empty: none.
    void SetTrustedSender(const QString& uniqueName) { m_trusted = uniqueName; }
    const QString& TrustedSender() const { return m_trusted; }

    // May be called on the D-Bus connection's own thread: checks nothing there, only queues.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    void Take(const QString& sender, const QVariantList& arguments);

    std::function<void(int, int, int)> m_onPressed;
    QString m_trusted;
};

}  // namespace tappadoo::kde
