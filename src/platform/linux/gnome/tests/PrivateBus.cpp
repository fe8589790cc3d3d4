#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>

namespace tappadoo::gnome::test {
namespace {

constexpr int kStartMs = 10000;

QString UniqueName(const QString& stem) {
    static std::atomic<int> counter{0};
    return stem + QString::number(++counter);
}

}  // namespace

PrivateBus::PrivateBus() {
    if (!m_folder.isValid()) {
        return;
    }
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(
        QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                       "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
            .arg(m_folder.path())
            .toUtf8());
    file.close();
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // It warns that it cannot raise its descriptor limit when not run by root: nothing a test needs.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start();
    if (!m_daemon.waitForStarted(kStartMs)) {
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(100);
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    Kill();
}

void PrivateBus::Kill() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(kStartMs);
    }
}

QDBusConnection PrivateBus::Connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, UniqueName(name));
}

ShellStandIn::ShellStandIn(const PrivateBus& bus, const QStringList& arguments)
    : m_control(bus.Connect(QStringLiteral("test-control"))) {
    m_process.setProgram(QStringLiteral(TAPPADOO_SHELL_STAND_IN));
    m_process.setArguments(QStringList{QStringLiteral("--bus"), bus.Address()} + arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start();
    if (!m_process.waitForStarted(kStartMs)) {
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (m_control.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value()) {
            m_ready = true;
            return;
        }
        QThread::msleep(10);
    }
}

ShellStandIn::~ShellStandIn() {
    Kill();
    QDBusConnection::disconnectFromBus(m_control.name());
}

void ShellStandIn::Kill() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kStartMs);
    }
    m_ready = false;
}

namespace {

QDBusMessage Control(QDBusConnection& connection, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                       QStringLiteral("/org/tappadoo/Test"),
                                                       QStringLiteral("org.tappadoo.Test"), method);
    call.setArguments(args);
    return connection.call(call, QDBus::Block, kStartMs);
}

}  // namespace

bool ShellStandIn::EmitPress(uint button, int x, int y) {
    const QDBusMessage reply = Control(m_control, QStringLiteral("EmitPress"), {button, x, y});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool ShellStandIn::EmitPressTo(const QString& destination, uint button, int x, int y) {
    const QDBusMessage reply = Control(m_control, QStringLiteral("EmitPressTo"), {destination, button, x, y});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

QStringList ShellStandIn::Calls() {
    const QDBusMessage reply = Control(m_control, QStringLiteral("Calls"), {});
    return reply.arguments().value(0).toStringList();
}

bool ProcessEventsUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

void ProcessEventsFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

}  // namespace tappadoo::gnome::test
