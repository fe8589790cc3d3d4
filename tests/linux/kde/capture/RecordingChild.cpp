#include "RecordingChild.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>

#include "ReportWindow.h"
#include "kwin/KWinRelay.h"
#include "platform/linux/kde/capture/KdeClickHook.h"

namespace tappadoo::kde::test {

int RunRecordingChild() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.interface()->registerService(QString::fromLatin1(kCaptureService)).value() !=
        QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "the child could not own %s\n", kCaptureService);
        return 1;
    }
    // Each report on a line of its own, so the test sees this Tappadoo really records before it kills it.
    ReportWindow window([](const Report& report) {
        std::printf("report %s %ld %ld\n", report.message == WM_HOOK_LCLICK ? "left" : "right",
                    static_cast<long>(report.x), static_cast<long>(report.y));
        std::fflush(stdout);
    });
    KdeClickHook hook(bus, [] { return QRect(0, 0, 1280, 800); });
    if (hook.HookStart(window, 0) == 0) {
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace tappadoo::kde::test
