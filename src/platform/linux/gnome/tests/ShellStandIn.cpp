// A stand-in for gnome-shell with the program's extension, on a private bus: it answers the extension's
// interface as agreed (with an access rule like it: --exe-name stands for the one executable the user
// allowed), can pretend the extension is missing, disabled or of another version, and takes orders from the
// test on a control object: emit a press, tell what was called.
//
//   shell_stand_in --bus ADDRESS [--version N] [--monitor X,Y,W,H] [--no-extension] [--extension-state N]
//                  [--exe-name NAME] [--late-press MS] [--hold-program-name]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <optional>

namespace {

const QString kExtensionInterface = QStringLiteral("org.tappadoo.Shell1");
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

struct Options {
    QString bus;
    uint version = 1;
    QList<int> monitor{0, 0, 1280, 800};
    bool extension = true;
    std::optional<int> extensionState;  // what the shell's extension list says; none: not listed
    QString exeName;                    // empty: any caller's executable
    int latePressMs = 0;                // the first PressButton is carried out at once, answered this late
    bool holdProgramName = false;       // owns org.tappadoo.Tappadoo, as a program that is not a Tappadoo
};

class StandIn final : public QDBusVirtualObject {
public:
    StandIn(const Options& options, QDBusConnection connection)
        : m_options(options), m_connection(std::move(connection)) {}

    QString introspect(const QString& /*path*/) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& /*connection*/) override {
        if (message.type() != QDBusMessage::MethodCallMessage) {
            return false;
        }
        if (message.path() == QStringLiteral("/org/tappadoo/Test")) {
            return Control(message);
        }
        if (message.path() == QStringLiteral("/org/gnome/Shell") &&
            message.member() == QStringLiteral("GetExtensionInfo")) {
            QVariantMap info;
            if (m_options.extensionState) {
                info.insert(QStringLiteral("state"), double(*m_options.extensionState));
            }
            Reply(message, {info});
            return true;
        }
        if (message.path() == QStringLiteral("/org/tappadoo/Shell") && m_options.extension &&
            message.interface() == kExtensionInterface) {
            return Extension(message);
        }
        return false;
    }

private:
    void Reply(const QDBusMessage& message, const QVariantList& values) {
        m_connection.send(message.createReply(values));
    }
    void Error(const QDBusMessage& message, const QString& name, const QString& text) {
        m_connection.send(message.createErrorReply(name, text));
    }

    // As the user's answer in the shell: the version answers anyone, the rest only an allowed executable.
    bool Allowed(const QString& sender, const QString& method) {
        if (m_options.exeName.isEmpty() || method == QStringLiteral("GetVersion")) {
            return true;
        }
        const uint pid = m_connection.interface()->servicePid(sender).value();
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid))
                   .symLinkTarget()
                   .section(QLatin1Char('/'), -1) == m_options.exeName;
    }

    bool Extension(const QDBusMessage& message) {
        const QString method = message.member();
        const QVariantList args = message.arguments();
        if (!Allowed(message.service(), method)) {
            m_calls << method + QStringLiteral(" refused");
            Error(message, kAccessDenied, QStringLiteral("the user did not allow this program"));
            return true;
        }
        if (method == QStringLiteral("GetVersion")) {
            m_calls << method;
            Reply(message, {m_options.version});
        } else if (method == QStringLiteral("GetPrimaryMonitor")) {
            m_calls << method;
            Reply(message,
                  {m_options.monitor[0], m_options.monitor[1], m_options.monitor[2], m_options.monitor[3]});
        } else if (method == QStringLiteral("StartCapture")) {
            if (!m_capturer.isEmpty() && m_capturer != message.service()) {
                Error(message, kAccessDenied, QStringLiteral("another caller captures"));
                return true;
            }
            m_capturer = message.service();
            m_calls << method;
            Reply(message, {});
        } else if (method == QStringLiteral("RequestAccess")) {
            // The user of this stand-in has allowed the caller already.
            m_calls << method;
            Reply(message, {true});
        } else if (method == QStringLiteral("StopInput")) {
            m_calls << method;
            Reply(message, {});
        } else if (method == QStringLiteral("StopCapture")) {
            m_capturer.clear();
            m_calls << method;
            Reply(message, {});
        } else if (method == QStringLiteral("MovePointer") && args.size() == 2) {
            m_calls << QStringLiteral("MovePointer %1 %2").arg(args[0].toDouble()).arg(args[1].toDouble());
            Reply(message, {QVariant::fromValue(qulonglong(1))});
        } else if (method == QStringLiteral("PressButton") && args.size() == 2) {
            m_calls << QStringLiteral("PressButton %1 %2")
                           .arg(args[0].toUInt())
                           .arg(args[1].toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            if (m_options.latePressMs > 0 && !m_pressAnswered) {
                m_pressAnswered = true;
                QTimer::singleShot(m_options.latePressMs,
                                   [this, message] { Reply(message, {QVariant::fromValue(qulonglong(1))}); });
                return true;
            }
            m_pressAnswered = true;
            Reply(message, {QVariant::fromValue(qulonglong(1))});
        } else {
            return false;
        }
        return true;
    }

    // EmitPress(u button, i x, i y) -> b: to the capturer, false when none. EmitPressTo(s destination, u, i,
    // i): to anyone, capturing or not. Calls() -> as: every call of the extension so far, in order.
    bool Control(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        if (message.member() == QStringLiteral("EmitPress") && args.size() == 3) {
            const bool sent = !m_capturer.isEmpty() && Emit(m_capturer, args);
            Reply(message, {sent});
        } else if (message.member() == QStringLiteral("EmitPressTo") && args.size() == 4) {
            Reply(message, {Emit(args[0].toString(), args.mid(1))});
        } else if (message.member() == QStringLiteral("Calls")) {
            Reply(message, {m_calls});
        } else {
            return false;
        }
        return true;
    }

    bool Emit(const QString& destination, const QVariantList& args) {
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(destination, QStringLiteral("/org/tappadoo/Shell"),
                                               kExtensionInterface, QStringLiteral("Pressed"));
        signal.setArguments({QVariant::fromValue(args[0].toUInt()), args[1].toInt(), args[2].toInt(),
                             QVariant::fromValue(qulonglong(0))});
        return m_connection.send(signal);
    }

    const Options m_options;
    QDBusConnection m_connection;
    QString m_capturer;
    QStringList m_calls;
    bool m_pressAnswered = false;
};

std::optional<Options> Parse(const QStringList& args) {
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QStringLiteral("--bus") && hasValue) {
            options.bus = args[++i];
        } else if (a == QStringLiteral("--version") && hasValue) {
            options.version = args[++i].toUInt();
        } else if (a == QStringLiteral("--monitor") && hasValue) {
            options.monitor.clear();
            for (const QString& n : args[++i].split(QLatin1Char(','))) {
                options.monitor << n.toInt();
            }
            if (options.monitor.size() != 4) {
                return std::nullopt;
            }
        } else if (a == QStringLiteral("--no-extension")) {
            options.extension = false;
        } else if (a == QStringLiteral("--extension-state") && hasValue) {
            options.extensionState = args[++i].toInt();
        } else if (a == QStringLiteral("--exe-name") && hasValue) {
            options.exeName = args[++i];
        } else if (a == QStringLiteral("--late-press") && hasValue) {
            options.latePressMs = args[++i].toInt();
        } else if (a == QStringLiteral("--hold-program-name")) {
            options.holdProgramName = true;
        } else {
            return std::nullopt;
        }
    }
    if (options.bus.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = Parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "shell_stand_in: bad arguments\n");
        return 2;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(options->bus, QStringLiteral("stand-in"));
    if (!connection.isConnected()) {
        std::fprintf(stderr, "shell_stand_in: cannot connect to %s\n", qPrintable(options->bus));
        return 1;
    }
    StandIn standIn(*options, connection);
    for (const char* path : {"/org/tappadoo/Test", "/org/gnome/Shell"}) {
        connection.registerVirtualObject(QString::fromLatin1(path), &standIn);
    }
    if (options->extension) {
        connection.registerVirtualObject(QStringLiteral("/org/tappadoo/Shell"), &standIn);
    }
    if (options->holdProgramName && !connection.registerService(QStringLiteral("org.tappadoo.Tappadoo"))) {
        std::fprintf(stderr, "shell_stand_in: cannot own org.tappadoo.Tappadoo\n");
        return 1;
    }
    // Named last: once the name is there, everything answers.
    if (!connection.registerService(QStringLiteral("org.gnome.Shell"))) {
        std::fprintf(stderr, "shell_stand_in: cannot own org.gnome.Shell\n");
        return 1;
    }
    return app.exec();
}
