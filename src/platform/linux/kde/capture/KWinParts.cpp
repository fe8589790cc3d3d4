#include "platform/linux/kde/capture/KWinParts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kwin/KWinRelay.h"
#include "platform/linux/kde/capture/CaptureScriptTemplate.h"

namespace tappadoo::kde {
namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr char kEffectsPath[] = "/Effects";
constexpr char kEffectsInterface[] = "org.kde.kwin.Effects";
constexpr char kScriptingPath[] = "/Scripting";
constexpr char kScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char kScriptInterface[] = "org.kde.kwin.Script";
constexpr char kScriptPrefix[] = "tappadoo_capture_";

QDBusMessage Call(const QDBusConnection& bus, const char* path, const char* interface, const char* method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(kKWinService), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

bool Failed(const QDBusMessage& reply, std::string* error, const char* what) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return false;
    }
    *error =
        std::string(what) + ": " + reply.errorName().toStdString() + " " + reply.errorMessage().toStdString();
    return true;
}

bool FirstBool(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

// Sets the effect's setting in KWin's kwinrc (KConfig's format: [group] lines, then key=value lines), keeping
// every other line as it is.
bool WriteRecordingCaption(const QString& caption, std::string* error) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = folder + QStringLiteral("/kwinrc");
    const QString group = QStringLiteral("[Effect-%1]").arg(QString::fromLatin1(kEffectId));
    const QString entry = QString::fromLatin1(kRecordingCaptionKey) + QLatin1Char('=') + caption;
    QStringList lines;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.constLast().isEmpty()) {
            lines.removeLast();
        }
    }
    const qsizetype start = lines.indexOf(group);
    if (start < 0) {
        lines << QString() << group << entry;
    } else {
        qsizetype end = start + 1;
        while (end < lines.size() && !lines[end].startsWith(QLatin1Char('['))) {
            ++end;
        }
        const QString key = QString::fromLatin1(kRecordingCaptionKey) + QLatin1Char('=');
        qsizetype at = start + 1;
        while (at < end && !lines[at].startsWith(key)) {
            ++at;
        }
        if (at < end) {
            lines[at] = entry;
        } else {
            lines.insert(start + 1, entry);
        }
    }
    QDir().mkpath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !file.commit()) {
        *error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace

std::string ProbeKWinCapture(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return "the session bus is not connected";
    }
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kKWinService)).value()) {
        return "KWin is not on the session bus";
    }
    const QString effect = QString::fromLatin1(kEffectId);
    const QDBusMessage effects =
        Call(bus, kEffectsPath, "org.freedesktop.DBus.Properties", "Get",
             {QString::fromLatin1(kEffectsInterface), QStringLiteral("listOfEffects")});
    std::string error;
    if (Failed(effects, &error, "KWin does not list its effects")) {
        return error;
    }
    const QStringList known =
        effects.arguments().isEmpty()
            ? QStringList()
            : qvariant_cast<QDBusVariant>(effects.arguments().constFirst()).variant().toStringList();
    if (!known.contains(effect)) {
        // KWin 5.27 lists the effects it can load once, when it starts.
        return "KWin does not know Tappadoo's effect " + effect.toStdString() +
               " (KWin looks for effects in kwin/effects/ of the data folders when it starts: one installed "
               "later is known after logging in again)";
    }
    if (!FirstBool(Call(bus, kEffectsPath, kEffectsInterface, "isEffectSupported", {effect}))) {
        return "KWin does not run Tappadoo's effect " + effect.toStdString() +
               " here (scripted effects need animations; KWIN_EFFECTS_FORCE_ANIMATIONS=1 allows them with "
               "software rendering)";
    }
    if (Failed(Call(bus, kScriptingPath, kScriptingInterface, "isScriptLoaded",
                    {QString::fromLatin1(kScriptPrefix)}),
               &error, "KWin's scripting does not answer")) {
        return error;
    }
    return {};
}

QString PrivateScriptFolder(std::string* error) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        *error = "there is no runtime folder (XDG_RUNTIME_DIR)";
        return {};
    }
    const QString folder = runtime + QStringLiteral("/tappadoo-kwin");
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot create " + folder.toStdString();
        return {};
    }
    // Whoever may write here decides what KWin runs: this user only, and a folder, not a link.
    struct stat status {};
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & 0077) != 0) {
        *error = folder.toStdString() + " is not a folder of this user's alone";
        return {};
    }
    return folder;
}

KWinParts::KWinParts(QDBusConnection bus, QString runtimeFolder)
    : m_bus(std::move(bus)), m_folder(std::move(runtimeFolder)) {}

void KWinParts::UnloadStaleScripts() {
    const QDir folder(m_folder);
    const QStringList files =
        folder.entryList({QString::fromLatin1(kScriptPrefix) + QStringLiteral("*.js")}, QDir::Files);
    for (const QString& file : files) {
        const QString name = file.chopped(3);
        Call(m_bus, kScriptingPath, kScriptingInterface, "unloadScript", {name});
        QFile::remove(folder.filePath(file));
    }
}

QString KWinParts::RecordingToken() {
    // Drawn afresh for each recording: a window of another program cannot be given the caption beforehand.
    QString token;
    for (int i = 0; i < 4; ++i) {
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return token;
}

bool KWinParts::LoadScript(long long pid, std::string* error) {
    // The script calls this connection's unique name, never reused, rather than the well-known one.
    const QString busName = m_bus.baseService();
    static const QRegularExpression uniqueName(QStringLiteral("^:[A-Za-z0-9_.-]+$"));
    if (!uniqueName.match(busName).hasMatch()) {
        *error = "the session bus gave this program no usable unique name: " + busName.toStdString();
        return false;
    }
    const QString name = QString::fromLatin1(kScriptPrefix) + QString::number(pid) + QLatin1Char('_') +
                         QString::number(++m_starts);
    QString text = QString::fromUtf8(kCaptureScriptTemplate);
    text.replace(QString::fromLatin1(kScriptPidPlaceholder), QString::number(pid));
    text.replace(QString::fromLatin1(kScriptBusNamePlaceholder), busName);
    text.replace(QString::fromLatin1(kScriptNamePlaceholder), name);
    text.replace(QString::fromLatin1(kScriptCaptionPlaceholder), m_caption);
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".js"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    m_scriptFile = path;
    const QDBusMessage loaded = Call(m_bus, kScriptingPath, kScriptingInterface, "loadScript", {path, name});
    if (Failed(loaded, error, "KWin did not load the script")) {
        return false;
    }
    const int id = loaded.arguments().isEmpty() ? -1 : loaded.arguments().constFirst().toInt();
    if (id < 0) {
        *error = "KWin did not load the script " + path.toStdString();
        return false;
    }
    m_scriptName = name;
    // The run method of the script's own object answers once the script has run, so a press right after the
    // start is not lost (KWin reads the file on a worker thread). KWin 6 puts the object below /Scripting,
    // KWin 5 at the top.
    const QByteArray modern = "/Scripting/Script" + QByteArray::number(id);
    const QByteArray older = "/" + QByteArray::number(id);
    if (Call(m_bus, modern.constData(), kScriptInterface, "run").type() != QDBusMessage::ReplyMessage) {
        Call(m_bus, older.constData(), kScriptInterface, "run");
    }
    // But KWin numbers a script by how many are loaded: after an unload a new script can get the number, and
    // so the object path, of one still loaded, and the call above went to that one. Starting the scripting
    // runs every loaded script that is not running yet, this one among them (then without the wait).
    const QDBusMessage started = Call(m_bus, kScriptingPath, kScriptingInterface, "start");
    return !Failed(started, error, "KWin did not run the script");
}

bool KWinParts::Load(long long pid, std::string* error) {
    UnloadStaleScripts();
    const QString effect = QString::fromLatin1(kEffectId);
    // An effect still loaded from an earlier run starts afresh, and reads which process records when it
    // loads.
    if (FirstBool(Call(m_bus, kEffectsPath, kEffectsInterface, "isEffectLoaded", {effect}))) {
        Call(m_bus, kEffectsPath, kEffectsInterface, "unloadEffect", {effect});
    }
    m_caption = QString::fromLatin1(kHelperCaptionPrefix) + QString::number(pid) + QLatin1Char(' ') +
                RecordingToken();
    if (!WriteRecordingCaption(m_caption, error)) {
        return false;
    }
    const QDBusMessage loaded = Call(m_bus, kEffectsPath, kEffectsInterface, "loadEffect", {effect});
    if (Failed(loaded, error, "KWin did not load the effect")) {
        return false;
    }
    if (!FirstBool(loaded)) {
        const std::string reason = ProbeKWinCapture(m_bus);
        *error =
            "KWin did not load the effect " + effect.toStdString() + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    if (!LoadScript(pid, error)) {
        Unload();
        return false;
    }
    return true;
}

void KWinParts::Unload() {
    if (!m_scriptName.isEmpty()) {
        Call(m_bus, kScriptingPath, kScriptingInterface, "unloadScript", {m_scriptName});
        m_scriptName.clear();
    }
    if (!m_scriptFile.isEmpty()) {
        QFile::remove(m_scriptFile);
        m_scriptFile.clear();
    }
    Call(m_bus, kEffectsPath, kEffectsInterface, "unloadEffect", {QString::fromLatin1(kEffectId)});
    if (!m_caption.isEmpty()) {
        std::string error;
        WriteRecordingCaption(QString(), &error);
        m_caption.clear();
    }
}

}  // namespace tappadoo::kde
