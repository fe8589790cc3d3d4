#pragma once
// Tappadoo's parts inside KWin, driven over KWin's own D-Bus interfaces: the installed effect, and the script
// the program writes for each recording with its own process id into its private runtime folder.
#include <QDBusConnection>
#include <QString>

#include <string>

namespace tappadoo::kde {

inline constexpr char kKWinService[] = "org.kde.KWin";

// Is the effect installed where KWin finds it, and can KWin load scripts? Empty when so, else the reason.
std::string ProbeKWinCapture(const QDBusConnection& bus);

class KWinParts {
public:
    // `runtimeFolder` holds the scripts this program writes (only this user may read or write it).
    KWinParts(QDBusConnection bus, QString runtimeFolder);

    // Unloads what an earlier run of the program left loaded (it was killed, or KWin kept it), then loads the
    // effect, told in its setting in kwinrc the caption of this recording's helper window (HelperCaption(),
    // with a token drawn now), and a new script that relays only from the window of process `pid` with it.
    // False with the reason when a step fails; what was loaded is unloaded again then.
    bool Load(long long pid, std::string* error);
    // Unloads both and deletes the script's file. Harmless when nothing is loaded.
    void Unload();

    const QString& Folder() const { return m_folder; }
    // The caption the helper window of the recording loaded last must have; empty when nothing is loaded.
    const QString& HelperCaption() const { return m_caption; }
    // The loaded script's name in KWin, empty when none is loaded.
    const QString& ScriptName() const { return m_scriptName; }

private:
    void UnloadStaleScripts();
    bool LoadScript(long long pid, std::string* error);
    static QString RecordingToken();

    QDBusConnection m_bus;
    QString m_folder;
    QString m_scriptName;
    QString m_scriptFile;
    QString m_caption;
    unsigned m_starts = 0;
};

// The folder for the scripts: XDG_RUNTIME_DIR/tappadoo-kwin, created for this user alone. Empty, with the
// reason, when there is no runtime folder or it cannot be made private.
QString PrivateScriptFolder(std::string* error);

}  // namespace tappadoo::kde
