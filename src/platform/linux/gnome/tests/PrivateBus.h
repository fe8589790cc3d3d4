#pragma once
// A private dbus-daemon in a private temporary folder, and the shell stand-in on it, each started and stopped
// by this process through its own process handle (by PID), never by name.
#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tappadoo::gnome::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Running() const { return !m_address.isEmpty(); }
    const QString& Address() const { return m_address; }
    // Ends the daemon: every connection on it drops.
    void Kill();

    // A new connection of this process to the bus, under a name of its own.
    QDBusConnection Connect(const QString& name) const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

class ShellStandIn {
public:
    // Starts the stand-in with `arguments` on `bus` and waits until it owns org.gnome.Shell.
    ShellStandIn(const PrivateBus& bus, const QStringList& arguments);
    ~ShellStandIn();
    ShellStandIn(const ShellStandIn&) = delete;
    ShellStandIn& operator=(const ShellStandIn&) = delete;

    bool Running() const { return m_ready; }
    void Kill();

    // Orders on the control object, through a connection of the test's own (not the program's).
    bool EmitPress(uint button, int x, int y);
    bool EmitPressTo(const QString& destination, uint button, int x, int y);
    // Every call of the extension so far, as "Method args".
    QStringList Calls();

private:
    QDBusConnection m_control;
    QProcess m_process;
    bool m_ready = false;
};

// Runs the UI thread's events until `done` or about five seconds have passed; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done);
// Runs the UI thread's events for `ms` milliseconds.
void ProcessEventsFor(int ms);

}  // namespace tappadoo::gnome::test
