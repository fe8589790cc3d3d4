#include "platform/linux/session/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/linux/session/Session.h"

namespace tappadoo::session {
namespace {

QtMessageHandler g_qtMessageHandler = nullptr;

void EndWhenTheDisplayBreaks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        const std::string line = DisplayLostMessage(std::getenv("DISPLAY")) + "\n";
        if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
            // Nobody is left to tell.
        }
        ::_exit(1);
    }
    g_qtMessageHandler(type, context, message);
}

}  // namespace

void EndOnceWhenTheDisplayBreaks() {
    g_qtMessageHandler = qInstallMessageHandler(EndWhenTheDisplayBreaks);
}

}  // namespace tappadoo::session
