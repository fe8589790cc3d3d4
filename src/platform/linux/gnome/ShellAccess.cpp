#include "platform/linux/gnome/ShellAccess.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace tappadoo::gnome {
namespace {

// The user may take their time: the question stays until answered.
constexpr int kAnswerTimeoutMs = 24 * 60 * 60 * 1000;
// An answer the shell already has comes at once; a later one means the shell shows its question.
constexpr int kKnownAnswerMs = 300;

}  // namespace

ShellAccess::ShellAccess(ShellBus bus, session::SayLine say) : m_bus(std::move(bus)), m_say(std::move(say)) {}

ShellAccess::~ShellAccess() = default;

std::string ShellAccess::ExecutablePath() {
    std::string path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toStdString();
    return path.empty() ? "tappadoo" : path;
}

bool ShellAccess::Ensure() {
    if (QThread::currentThread() == thread()) {
        return EnsureOnUiThread();
    }
    bool allowed = false;
    QMetaObject::invokeMethod(
        this, [this, &allowed] { allowed = EnsureOnUiThread(); }, Qt::BlockingQueuedConnection);
    return allowed;
}

bool ShellAccess::EnsureOnUiThread() {
    // A second Record or Play while the question is open (the program's windows stay alive meanwhile).
    if (m_asking) {
        return false;
    }
    m_asking = true;
    const std::string program = ExecutablePath();
    QDBusMessage request = QDBusMessage::createMethodCall(
        QString::fromLatin1(kShellService), QString::fromLatin1(kExtensionPath),
        QString::fromLatin1(kExtensionInterface), QStringLiteral("RequestAccess"));
    QDBusPendingCallWatcher watcher(m_bus.Connection().asyncCall(request, kAnswerTimeoutMs));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    bool waited = false;
    QTimer::singleShot(kKnownAnswerMs, &loop, [&] {
        waited = true;
        m_say("tappadoo: GNOME Shell asks whether Tappadoo (" + program +
              ") may record and make clicks; Tappadoo waits for your answer in the shell's dialog.");
        ShowNotice(QStringLiteral("GNOME Shell asks whether Tappadoo may record and make clicks.\n"
                                  "Tappadoo waits for your answer in the shell's dialog (Allow or Deny)."),
                   false);
    });
    if (!watcher.isFinished()) {
        loop.exec();
    }
    if (waited) {
        HideNotice();
    }
    m_asking = false;
    const QDBusPendingReply<bool> reply = watcher;
    if (reply.isError()) {
        m_say(
            "tappadoo: GNOME Shell's Tappadoo extension cannot ask whether Tappadoo may record and make "
            "clicks: " +
            (reply.error().name() + QStringLiteral(": ") + reply.error().message()).toStdString());
        return false;
    }
    if (!reply.value()) {
        m_say("tappadoo: Tappadoo (" + program +
              ") was denied in GNOME Shell's dialog: it cannot record or play clicks through GNOME Shell "
              "until you log out and in again, when the shell asks again.");
        ShowNotice(QStringLiteral("Tappadoo was denied in GNOME Shell's dialog: it cannot record or play "
                                  "clicks until you log out and in again."),
                   true);
        return false;
    }
    return true;
}

void ShellAccess::ShowNotice(const QString& text, bool closable) {
    if (!m_notice) {
        m_notice = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        m_notice->setObjectName(QStringLiteral("TAPPADOO_ACCESS_NOTICE"));
        m_notice->setWindowTitle(QStringLiteral("Tappadoo"));
        auto* layout = new QVBoxLayout(m_notice.get());
        auto* label = new QLabel(m_notice.get());
        label->setObjectName(QStringLiteral("TAPPADOO_ACCESS_TEXT"));
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* close = new QPushButton(QStringLiteral("Close"), m_notice.get());
        close->setObjectName(QStringLiteral("TAPPADOO_ACCESS_CLOSE"));
        QObject::connect(close, &QPushButton::clicked, m_notice.get(), &QWidget::hide);
        layout->addWidget(close);
    }
    m_notice->findChild<QLabel*>()->setText(text);
    m_notice->findChild<QPushButton*>()->setVisible(closable);
    m_notice->adjustSize();
    m_notice->show();
    m_notice->raise();
}

void ShellAccess::HideNotice() {
    if (m_notice) {
        m_notice->hide();
    }
}

}  // namespace tappadoo::gnome
