#pragma once
// Calls to the program's GNOME Shell extension over the session bus. The extension lives inside gnome-shell,
// so it answers under the shell's own bus name; it answers only the connection that owns the program's
// well-known name, so every call goes through the one connection that claimed it.
#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>

namespace tappadoo::gnome {

inline constexpr char kShellService[] = "org.gnome.Shell";
inline constexpr char kExtensionPath[] = "/org/tappadoo/Shell";
inline constexpr char kExtensionInterface[] = "org.tappadoo.Shell1";
inline constexpr char kProgramBusName[] = "org.tappadoo.Tappadoo";
inline constexpr char kExtensionUuid[] = "tappadoo@tappadoo.org";
// The interface this program speaks; the extension says which one it offers.
inline constexpr unsigned int kInterfaceVersion = 1;

inline constexpr unsigned int kLeftButton = 1;
inline constexpr unsigned int kRightButton = 3;

// The primary monitor in the shell's logical (stage) coordinates.
struct Monitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The answer of one call: the values, or the D-Bus error's name and text.
struct CallResult {
    bool ok = false;
    QVariantList values;
    QString errorName;
    QString errorMessage;

    // "name: message", for what the program says on standard error.
    std::string ErrorText() const;
};

class ShellBus {
public:
    // Calls wait at most `timeoutMs`: a shell that hangs must not hang the program with it.
    explicit ShellBus(QDBusConnection connection, int timeoutMs = kDefaultTimeoutMs)
        : m_connection(std::move(connection)), m_timeoutMs(timeoutMs) {}

    static constexpr int kDefaultTimeoutMs = 1000;

    // One call of the extension's interface. Blocks the calling thread (any thread) until the answer.
    CallResult Call(const char* method, const QVariantList& arguments = {}) const;
    // Any call on the bus.
    CallResult CallOn(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments) const;

    std::optional<unsigned int> Version(CallResult* failure = nullptr) const;
    std::optional<Monitor> PrimaryMonitor(CallResult* failure = nullptr) const;

    QDBusConnection& Connection() { return m_connection; }
    const QDBusConnection& Connection() const { return m_connection; }

private:
    QDBusConnection m_connection;
    int m_timeoutMs;
};

}  // namespace tappadoo::gnome
