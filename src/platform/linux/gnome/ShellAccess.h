#pragma once
// The user's answer, in GNOME Shell's own question, to whether this program may record and make clicks. The
// extension asks at the program's first recording or playback of a login session and keeps the answer until
// the session ends; until the user has answered, the program gets nothing. Meanwhile, and after a refusal,
// the program says so on standard error and in a small window of its own.
#include <QObject>

#include <memory>
#include <string>

#include "platform/linux/gnome/ShellBus.h"
#include "platform/linux/session/Say.h"

class QWidget;

namespace tappadoo::gnome {

class ShellAccess final : public QObject {
    Q_OBJECT
public:
    // Construct and destroy on the UI thread.
    ShellAccess(ShellBus bus, session::SayLine say);
    ~ShellAccess() override;
    ShellAccess(const ShellAccess&) = delete;
    ShellAccess& operator=(const ShellAccess&) = delete;

    // True when the user allows this program. On the UI thread it waits for the answer with the program's
    // windows alive; another thread waits for the UI thread to have asked. False, with the reason said, when
    // the user refused, or the shell cannot ask.
    bool Ensure();

    // This program's executable, as the shell names it in its question.
    static std::string ExecutablePath();

private:
    bool EnsureOnUiThread();
    void ShowNotice(const QString& text, bool closable);
    void HideNotice();

    ShellBus m_bus;
    session::SayLine m_say;
    std::unique_ptr<QWidget> m_notice;
    bool m_asking = false;
};

}  // namespace tappadoo::gnome
