#include "platform/linux/gnome/ShellProbe.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QVariantMap>

#include "platform/linux/session/ProgramBusName.h"

namespace tappadoo::gnome {
namespace {

const QString kUnknownObjectErrors[] = {
    QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
    QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
};
const QString kNoOwnerErrors[] = {
    QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
    QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
};

template <std::size_t N>
bool IsOneOf(const QString& name, const QString (&names)[N]) {
    for (const QString& n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

// The shell's own list of extensions: empty when it does not know the UUID.
std::optional<QVariantMap> ExtensionInfo(const ShellBus& bus) {
    const CallResult info =
        bus.CallOn(QString::fromLatin1(kShellService), QStringLiteral("/org/gnome/Shell"),
                   QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"),
                   {QString::fromLatin1(kExtensionUuid)});
    if (!info.ok || info.values.size() != 1) {
        return std::nullopt;
    }
    const QVariant& value = info.values[0];
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value.toMap();
}

ProbeResult Fail(ShellPath path, const CallResult& call) {
    ProbeResult result;
    result.path = path;
    result.detail = call.ErrorText();
    return result;
}

}  // namespace

ProbeResult ProbeShellExtension(ShellBus& bus) {
    QDBusConnection& connection = bus.Connection();
    if (!connection.isConnected()) {
        ProbeResult result;
        result.path = ShellPath::NoBus;
        result.detail = connection.lastError().message().toStdString();
        return result;
    }
    const session::ProgramNameClaim claim = session::ClaimProgramBusName(connection);
    if (claim.outcome == session::ProgramNameClaim::Outcome::Failed ||
        claim.outcome == session::ProgramNameClaim::Outcome::OtherTappadoo) {
        ProbeResult result;
        result.path = claim.outcome == session::ProgramNameClaim::Outcome::Failed ? ShellPath::Failed
                                                                                  : ShellPath::NameTaken;
        result.detail = claim.holder;
        return result;
    }
    // Another program holding the name takes nothing from this one: the extension asks about executables.
    const std::string nameHeldBy =
        claim.outcome == session::ProgramNameClaim::Outcome::HeldByAnother ? claim.holder : std::string();

    CallResult failure;
    const std::optional<unsigned int> version = bus.Version(&failure);
    if (!version) {
        if (IsOneOf(failure.errorName, kNoOwnerErrors)) {
            return Fail(ShellPath::NoShell, failure);
        }
        if (failure.errorName == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")) {
            return Fail(ShellPath::Refused, failure);
        }
        if (IsOneOf(failure.errorName, kUnknownObjectErrors)) {
            const std::optional<QVariantMap> info = ExtensionInfo(bus);
            if (!info) {
                return Fail(ShellPath::NotInstalled, failure);  // a shell without an extension list
            }
            return Fail(info->isEmpty() ? ShellPath::NotInstalled : ShellPath::NotEnabled, failure);
        }
        return Fail(ShellPath::Failed, failure);
    }
    if (*version != kInterfaceVersion) {
        ProbeResult result;
        result.path = ShellPath::OtherVersion;
        result.version = *version;
        return result;
    }
    const std::optional<Monitor> primary = bus.PrimaryMonitor(&failure);
    ProbeResult result;
    result.path = ShellPath::Ready;
    result.nameHeldBy = nameHeldBy;
    if (primary) {
        result.primary = *primary;
        result.primaryKnown = true;
    } else if (failure.errorName != QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")) {
        // Not yet allowed is no failure: the shell asks the user at the first recording or playback.
        return Fail(ShellPath::Failed, failure);
    }
    return result;
}

}  // namespace tappadoo::gnome
