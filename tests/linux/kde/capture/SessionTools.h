#pragma once
// What the capture tests use of the running KWin session: the independent clicker and the Wayland observer
// as child processes (started and ended by their own process handles), KWin's answers about loaded parts and
// scripts of the tests' own.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tappadoo::kde::test {

// One line of the clicker's or the observer's output about a button.
struct ButtonEvent {
    bool press = false;
    int button = 0;  // 1 left, 3 right
    int x = 0;
    int y = 0;
    long long monotonicUs = 0;
};

// Clicks through KWin's fake-input protocol, independent of the program (TAPPADOO_FAKE_INPUT_CLICKER).
class Clicker {
public:
    Clicker();
    ~Clicker();
    Clicker(const Clicker&) = delete;
    Clicker& operator=(const Clicker&) = delete;

    // Empty once bound and warmed up, else what went wrong.
    const std::string& Error() const { return m_error; }
    // Sends the commands ("click X Y left 50", "wait 20"), waits until the clicker has made them all and
    // ended, and returns its press and release lines.
    std::vector<ButtonEvent> Run(const QStringList& commands);

private:
    QProcess m_process;
    std::string m_error;
};

// The full-screen Wayland-native window that prints the presses it gets (TAPPADOO_WAYLAND_OBSERVER).
class Observer {
public:
    Observer();
    ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    const std::string& Error() const { return m_error; }
    // The presses and releases so far.
    std::vector<ButtonEvent> Events();

private:
    QProcess m_process;
    QByteArray m_output;
    std::string m_error;
};

// KWin's answers over the session bus.
bool EffectLoaded(const QDBusConnection& bus);
bool ScriptLoaded(const QDBusConnection& bus, const QString& name);
// Runs `code` as a KWin script of its own; the script hands its answer back with reply(text). Empty when no
// answer came.
std::optional<QString> RunKWinScript(QDBusConnection& bus, const QString& code);
// A script of the tests' own that does nothing, loaded and started under `name`; and unloading one by name.
bool LoadIdleKWinScript(const QDBusConnection& bus, const QString& name);
bool UnloadKWinScript(const QDBusConnection& bus, const QString& name);
// The program's scripts in its runtime folder, by KWin name.
QStringList ScriptsInRuntimeFolder();

// Runs the UI thread's events until `done` or `ms` milliseconds have passed; returns done().
bool ProcessEventsUntil(const std::function<bool()>& done, int ms = 5000);
void ProcessEventsFor(int ms);

}  // namespace tappadoo::kde::test
