#include "platform/linux/gnome/ShellBus.h"

#include <QDBusMessage>

namespace tappadoo::gnome {

std::string CallResult::ErrorText() const {
    if (errorMessage.isEmpty()) {
        return errorName.toStdString();
    }
    return (errorName + QStringLiteral(": ") + errorMessage).toStdString();
}

CallResult ShellBus::Call(const char* method, const QVariantList& arguments) const {
    return CallOn(QString::fromLatin1(kShellService), QString::fromLatin1(kExtensionPath),
                  QString::fromLatin1(kExtensionInterface), QString::fromLatin1(method), arguments);
}

CallResult ShellBus::CallOn(const QString& service, const QString& path, const QString& interface,
                            const QString& method, const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, m_timeoutMs);
    CallResult result;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        result.ok = true;
        result.values = reply.arguments();
    } else {
        result.errorName = reply.errorName();
        result.errorMessage = reply.errorMessage();
        if (result.errorName.isEmpty()) {
            result.errorName = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        }
    }
    return result;
}

std::optional<unsigned int> ShellBus::Version(CallResult* failure) const {
    CallResult result = Call("GetVersion");
    if (result.ok && result.values.size() == 1 && result.values[0].metaType().id() == QMetaType::UInt) {
        return result.values[0].toUInt();
    }
    if (result.ok) {
        result = {false,
                  {},
                  QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"),
                  QStringLiteral("GetVersion answered something else than one unsigned number")};
    }
    if (failure != nullptr) {
        *failure = result;
    }
    return std::nullopt;
}

std::optional<Monitor> ShellBus::PrimaryMonitor(CallResult* failure) const {
    CallResult result = Call("GetPrimaryMonitor");
    if (result.ok && result.values.size() == 4) {
        bool allInts = true;
        for (const QVariant& v : result.values) {
            allInts = allInts && v.metaType().id() == QMetaType::Int;
        }
        if (allInts && result.values[2].toInt() > 0 && result.values[3].toInt() > 0) {
            return Monitor{result.values[0].toInt(), result.values[1].toInt(), result.values[2].toInt(),
                           result.values[3].toInt()};
        }
    }
    if (result.ok) {
        result = {false,
                  {},
                  QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"),
                  QStringLiteral("GetPrimaryMonitor answered no usable monitor")};
    }
    if (failure != nullptr) {
        *failure = result;
    }
    return std::nullopt;
}

}  // namespace tappadoo::gnome
