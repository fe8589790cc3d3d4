// Loaded into the program under test with LD_PRELOAD. When the program creates its QApplication, the agent
// listens on the Unix socket named by TAPPADOO_UI_AGENT_SOCKET and answers every connection with one JSON
// snapshot of the user interface, then closes it. It reads and never acts: everything the tests do to the
// program is real X input.
#include <QApplication>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>

#include "UiSnapshot.h"

namespace tappadoo_agent {
namespace {

constexpr const char* kSocketVariable = "TAPPADOO_UI_AGENT_SOCKET";

void AnswerWithSnapshot(QLocalSocket* socket) {
    QByteArray reply = QJsonDocument(TakeUiSnapshot()).toJson(QJsonDocument::Compact);
    reply.append('\n');
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(reply);
    // Closes once everything is written; the test reads to the end.
    socket->disconnectFromServer();
}

void Listen(const QString& path) {
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        std::fprintf(stderr, "tappadoo test agent: cannot listen on %s: %s\n", qPrintable(path),
                     qPrintable(server->errorString()));
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            AnswerWithSnapshot(socket);
        }
    });
}

void StartAgent() {
    const QString path = qEnvironmentVariable(kSocketVariable);
    if (path.isEmpty()) {
        return;
    }
    // Called from inside the application's constructor: listen once the program's event loop runs, with the
    // application complete.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [path] { Listen(path); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)

}  // namespace tappadoo_agent
