#include "platform/linux/kde/capture/CaptureReceiver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>

#include <cmath>
#include <limits>

#include "kwin/KWinRelay.h"

namespace tappadoo::kde {
namespace {

// KWin's scripting passes JavaScript numbers as 32-bit integers or as doubles, by engine and version.
bool WholeNumber(const QVariant& value, int* out) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::floor(number) ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return false;
    }
    *out = static_cast<int>(number);
    return true;
}

}  // namespace

CaptureReceiver::CaptureReceiver(std::function<void(int, int, int)> onPressed)
    : m_onPressed(std::move(onPressed)) {}

bool CaptureReceiver::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() != QLatin1String(kCaptureInterface) ||
        message.member() != QLatin1String("Pressed")) {
        return false;
    }
    const QString sender = message.service();
    const QVariantList arguments = message.arguments();
    QMetaObject::invokeMethod(
        this, [this, sender, arguments] { Take(sender, arguments); }, Qt::QueuedConnection);
    if (!message.isReplyRequired()) {
        return true;
    }
    // The same answer whoever asks: a caller learns nothing about the recording from it.
    connection.send(message.createReply());
    return true;
}

void CaptureReceiver::Take(const QString& sender, const QVariantList& arguments) {
    if (m_trusted.isEmpty() || sender != m_trusted || arguments.size() != 3) {
        return;
    }
    int button = 0;
    int x = 0;
    int y = 0;
    if (!WholeNumber(arguments[0], &button) || !WholeNumber(arguments[1], &x) ||
        !WholeNumber(arguments[2], &y)) {
        return;
    }
    if (m_onPressed) {
        m_onPressed(button, x, y);
    }
}

QString CaptureReceiver::introspect(const QString& /*path*/) const {
    return QStringLiteral(
               "<interface name=\"%1\"><method name=\"Pressed\"><arg name=\"button\" type=\"i\" "
               "direction=\"in\"/>"
               "<arg name=\"x\" type=\"i\" direction=\"in\"/><arg name=\"y\" type=\"i\" direction=\"in\"/>"
               "</method></interface>")
        .arg(QLatin1String(kCaptureInterface));
}

}  // namespace tappadoo::kde
