#include "SessionTools.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "kwin/KWinRelay.h"

namespace tappadoo::kde::test {
namespace {

constexpr int kStartMs = 10000;

std::vector<ButtonEvent> ParseEvents(const QByteArray& output) {
    // Clicker: "press button=left monotonic_us=N" (after a "move x=X y=Y ..." line); observer:
    // "press button=1 x=X y=Y ... monotonic_us=N".
    static const QRegularExpression line(
        QStringLiteral(R"(^(press|release) button=(\w+)(?: x=(-?\d+) y=(-?\d+))?.* monotonic_us=(\d+))"));
    static const QRegularExpression move(QStringLiteral(R"(^move x=(-?\d+) y=(-?\d+))"));
    std::vector<ButtonEvent> events;
    int lastX = 0;
    int lastY = 0;
    for (const QByteArray& raw : output.split('\n')) {
        const QString text = QString::fromUtf8(raw);
        const QRegularExpressionMatch moved = move.match(text);
        if (moved.hasMatch()) {
            lastX = moved.captured(1).toInt();
            lastY = moved.captured(2).toInt();
            continue;
        }
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        ButtonEvent event;
        event.press = match.captured(1) == QLatin1String("press");
        const QString button = match.captured(2);
        event.button = button == QLatin1String("left")    ? 1
                       : button == QLatin1String("right") ? 3
                                                          : button.toInt();
        event.x = match.captured(3).isEmpty() ? lastX : match.captured(3).toInt();
        event.y = match.captured(4).isEmpty() ? lastY : match.captured(4).toInt();
        event.monotonicUs = match.captured(5).toLongLong();
        events.push_back(event);
    }
    return events;
}

bool WaitForLine(QProcess& process, QByteArray* output, const QByteArray& start) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStartMs) {
        for (const QByteArray& line : output->split('\n')) {
            if (line.startsWith(start)) {
                return true;
            }
        }
        if (process.state() == QProcess::NotRunning) {
            return false;
        }
        process.waitForReadyRead(100);
        output->append(process.readAllStandardOutput());
    }
    return false;
}

QString Tool(const char* variable) {
    return qEnvironmentVariable(variable);
}

void End(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(3000)) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

bool Answer(const QDBusConnection& bus, const char* path, const char* interface, const char* method,
            const QString& argument) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    call << argument;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

}  // namespace

Clicker::Clicker() {
    const QString program = Tool("TAPPADOO_FAKE_INPUT_CLICKER");
    if (program.isEmpty()) {
        m_error = "TAPPADOO_FAKE_INPUT_CLICKER is not set";
        return;
    }
    m_process.start(program, {});
    QByteArray output;
    if (!m_process.waitForStarted(kStartMs) || !WaitForLine(m_process, &output, "ready")) {
        m_error = "the clicker did not get ready: " + m_process.readAllStandardError().toStdString();
    }
}

Clicker::~Clicker() {
    End(m_process);
}

std::vector<ButtonEvent> Clicker::Run(const QStringList& commands) {
    for (const QString& command : commands) {
        m_process.write(command.toUtf8() + '\n');
    }
    m_process.closeWriteChannel();
    // The program's side goes on receiving meanwhile, as it would while a user clicks.
    ProcessEventsUntil([this] { return m_process.state() == QProcess::NotRunning; }, 60000);
    return ParseEvents(m_process.readAllStandardOutput());
}

Observer::Observer() {
    const QString program = Tool("TAPPADOO_WAYLAND_OBSERVER");
    if (program.isEmpty()) {
        m_error = "TAPPADOO_WAYLAND_OBSERVER is not set";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    m_process.setProcessEnvironment(environment);
    m_process.start(program, {});
    if (!m_process.waitForStarted(kStartMs) || !WaitForLine(m_process, &m_output, "ready")) {
        m_error = "the observer did not show: " + m_process.readAllStandardError().toStdString();
    }
}

Observer::~Observer() {
    End(m_process);
}

std::vector<ButtonEvent> Observer::Events() {
    m_process.waitForReadyRead(0);
    m_output.append(m_process.readAllStandardOutput());
    return ParseEvents(m_output);
}

bool EffectLoaded(const QDBusConnection& bus) {
    return Answer(bus, "/Effects", "org.kde.kwin.Effects", "isEffectLoaded", QString::fromLatin1(kEffectId));
}

bool ScriptLoaded(const QDBusConnection& bus, const QString& name) {
    return Answer(bus, "/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded", name);
}

QStringList ScriptsInRuntimeFolder() {
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                      QStringLiteral("/tappadoo-kwin"));
    QStringList names;
    for (const QString& file : folder.entryList({QStringLiteral("*.js")}, QDir::Files)) {
        names << file.chopped(3);
    }
    return names;
}

namespace {

// Takes the one answer of a test script.
class ScriptAnswer final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (!message.arguments().isEmpty()) {
            answer = message.arguments().constFirst().toString();
        }
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    std::optional<QString> answer;
};

}  // namespace

namespace {

QDBusMessage Scripting(const QDBusConnection& bus, const char* method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), QString::fromLatin1(method));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

// Writes `code` into a file of the test's own below the runtime folder, loads it under `name` and starts it.
bool LoadAndStart(const QDBusConnection& bus, const QString& name, const QString& code) {
    static QTemporaryDir folder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                                QStringLiteral("/tappadoo-test-XXXXXX"));
    QFile file(folder.filePath(name + QStringLiteral(".js")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(code.toUtf8()) <= 0) {
        return false;
    }
    file.close();
    const QDBusMessage loaded = Scripting(bus, "loadScript", {file.fileName(), name});
    return loaded.type() == QDBusMessage::ReplyMessage && !loaded.arguments().isEmpty() &&
           loaded.arguments().constFirst().toInt() >= 0 &&
           Scripting(bus, "start").type() == QDBusMessage::ReplyMessage;
}

}  // namespace

std::optional<QString> RunKWinScript(QDBusConnection& bus, const QString& code) {
    static int runs = 0;
    const QString name =
        QStringLiteral("tappadoo_test_script_%1_%2").arg(QCoreApplication::applicationPid()).arg(++runs);
    const QString path = QStringLiteral("/org/tappadoo/test/") + name;
    ScriptAnswer answer;
    if (!bus.registerVirtualObject(path, &answer, QDBusConnection::SingleNode)) {
        return std::nullopt;
    }
    const QString script =
        QStringLiteral(
            "function reply(text) { callDBus(\"%1\", \"%2\", \"org.tappadoo.Test\", \"Answer\", "
            "String(text)); }\n")
            .arg(bus.baseService(), path) +
        code;
    std::optional<QString> result;
    if (LoadAndStart(bus, name, script) && ProcessEventsUntil([&] { return answer.answer.has_value(); })) {
        result = answer.answer;
    }
    UnloadKWinScript(bus, name);
    bus.unregisterObject(path);
    return result;
}

bool LoadIdleKWinScript(const QDBusConnection& bus, const QString& name) {
    return LoadAndStart(bus, name, QStringLiteral("// Does nothing; only takes a place in KWin's list.\n"));
}

bool UnloadKWinScript(const QDBusConnection& bus, const QString& name) {
    const QDBusMessage reply = Scripting(bus, "unloadScript", {name});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

bool ProcessEventsUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    // Sleeps between events, as the program's UI thread does (a busy loop would take a core from KWin);
    // the timer only makes sure the deadline is looked at.
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void ProcessEventsFor(int ms) {
    ProcessEventsUntil([] { return false; }, ms);
}

}  // namespace tappadoo::kde::test
