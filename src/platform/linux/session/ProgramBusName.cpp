#include "platform/linux/session/ProgramBusName.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>

namespace tappadoo::session {
namespace {

QString ExecutableOf(uint pid) {
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).remove(QStringLiteral(" (deleted)"));
}

}  // namespace

ProgramNameClaim ClaimProgramBusName(QDBusConnection& bus) {
    ProgramNameClaim result;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon == nullptr) {
        result.holder = "the session bus is not connected";
        return result;
    }
    const QString name = QString::fromLatin1(kProgramBusName);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim = daemon->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!claim.isValid()) {
        result.holder = (claim.error().name() + QStringLiteral(": ") + claim.error().message()).toStdString();
        return result;
    }
    if (claim.value() == QDBusConnectionInterface::ServiceRegistered) {
        result.outcome = ProgramNameClaim::Outcome::Claimed;
        return result;
    }
    const QDBusReply<uint> pid = daemon->servicePid(name);
    const QString executable = pid.isValid() ? ExecutableOf(pid.value()) : QString();
    const QString self = ExecutableOf(static_cast<uint>(QCoreApplication::applicationPid()));
    result.outcome = !executable.isEmpty() && executable == self ? ProgramNameClaim::Outcome::OtherTappadoo
                                                                 : ProgramNameClaim::Outcome::HeldByAnother;
    result.holder =
        pid.isValid()
            ? "process " + std::to_string(pid.value()) + " (" +
                  (executable.isEmpty() ? std::string("executable unknown") : executable.toStdString()) + ")"
            : "a process that has just left";
    return result;
}

std::string NameHeldByAnotherNotice(const std::string& holder) {
    return std::string("tappadoo: ") + kProgramBusName + " is held by " + holder +
           ", which is not this Tappadoo; Tappadoo records and plays clicks anyway.";
}

}  // namespace tappadoo::session
