#include "platform/linux/gnome/MutterDisplayConfig.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cmath>
#include <utility>

namespace tappadoo::gnome {

namespace {

constexpr char kService[] = "org.gnome.Mutter.DisplayConfig";
constexpr char kPath[] = "/org/gnome/Mutter/DisplayConfig";
// serial, monitors, logical monitors, properties: read only in exactly this form.
constexpr char kStateSignature[] = "ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}";
constexpr unsigned int kLayoutLogical = 1;

QVariantMap ReadProperties(const QDBusArgument& argument) {
    QVariantMap properties;
    argument >> properties;
    return properties;
}

std::string ReadMonitorSpecConnector(const QDBusArgument& argument) {
    QString connector, vendor, product, serial;
    argument.beginStructure();
    argument >> connector >> vendor >> product >> serial;
    argument.endStructure();
    return connector.toStdString();
}

void ReadMonitors(const QDBusArgument& argument, DisplayState& state) {
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        const std::string connector = ReadMonitorSpecConnector(argument);
        argument.beginArray();
        while (!argument.atEnd()) {
            QString id;
            int width = 0, height = 0;
            double refresh = 0, preferredScale = 0;
            QList<double> scales;
            argument.beginStructure();
            argument >> id >> width >> height >> refresh >> preferredScale >> scales;
            const QVariantMap modeProperties = ReadProperties(argument);
            argument.endStructure();
            if (modeProperties.value(QStringLiteral("is-current")).toBool()) {
                state.currentModes[connector] = DisplayMode{width, height};
            }
        }
        argument.endArray();
        ReadProperties(argument);
        argument.endStructure();
    }
    argument.endArray();
}

void ReadLogicalMonitors(const QDBusArgument& argument, DisplayState& state) {
    argument.beginArray();
    while (!argument.atEnd()) {
        LogicalMonitor logical;
        argument.beginStructure();
        argument >> logical.x >> logical.y >> logical.scale >> logical.transform >> logical.primary;
        argument.beginArray();
        while (!argument.atEnd()) {
            logical.connectors.push_back(ReadMonitorSpecConnector(argument));
        }
        argument.endArray();
        ReadProperties(argument);
        argument.endStructure();
        state.logicalMonitors.push_back(std::move(logical));
    }
    argument.endArray();
}

}  // namespace

std::optional<Monitor> PrimaryStageMonitor(const DisplayState& state) {
    for (const LogicalMonitor& logical : state.logicalMonitors) {
        if (!logical.primary || logical.connectors.empty()) {
            continue;
        }
        const auto mode = state.currentModes.find(logical.connectors.front());
        if (mode == state.currentModes.end() || logical.scale <= 0) {
            return std::nullopt;
        }
        // A quarter or three quarters turn lays the monitor on its side.
        const bool sideways = logical.transform % 2 == 1;
        double width = sideways ? mode->second.height : mode->second.width;
        double height = sideways ? mode->second.width : mode->second.height;
        if (state.logicalLayout) {
            width /= logical.scale;
            height /= logical.scale;
        }
        return Monitor{logical.x, logical.y, static_cast<int>(std::lround(width)),
                       static_cast<int>(std::lround(height))};
    }
    return std::nullopt;
}

std::optional<DisplayState> QueryDisplayState(const QDBusConnection& connection, int timeoutMs) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("GetCurrentState"));
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String(kStateSignature)) {
        return std::nullopt;
    }
    const QList<QVariant> values = reply.arguments();
    DisplayState state;
    ReadMonitors(values[1].value<QDBusArgument>(), state);
    ReadLogicalMonitors(values[2].value<QDBusArgument>(), state);
    const QVariantMap properties = qdbus_cast<QVariantMap>(values[3]);
    state.logicalLayout = properties.value(QStringLiteral("layout-mode")).toUInt() == kLayoutLogical;
    return state;
}

}  // namespace tappadoo::gnome
