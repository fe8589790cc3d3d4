#include "platform/linux/qt/QueuedCalls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

// Qt's queue hands each event from the posting thread to the UI thread under locks ThreadSanitizer cannot see
// (Debian's Qt is not built with it): say where that hand-over happens, so that the call's captures, written
// by one thread and run or freed by the other, are not taken for a race.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define TAPPADOO_HAND_OVER(address) __tsan_release(address)
#define TAPPADOO_TAKE_OVER(address) __tsan_acquire(address)
#else
#define TAPPADOO_HAND_OVER(address) static_cast<void>(address)
#define TAPPADOO_TAKE_OVER(address) static_cast<void>(address)
#endif

namespace tappadoo::qt {

namespace {

QEvent::Type CallEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Owns the call; Qt deletes the event unrun when its receiver goes first.
class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::function<void()> call) : QEvent(CallEventType()), m_call(std::move(call)) {
        TAPPADOO_HAND_OVER(this);
    }
    ~CallEvent() override { TAPPADOO_TAKE_OVER(this); }
    CallEvent(const CallEvent&) = delete;
    CallEvent& operator=(const CallEvent&) = delete;

    void Run() {
        if (m_call) {
            m_call();
        }
    }

private:
    std::function<void()> m_call;
};

}  // namespace

class QueuedCalls::Receiver final : public QObject {
public:
    bool event(QEvent* e) override {
        TAPPADOO_TAKE_OVER(e);  // only calls come from other threads
        if (e->type() != CallEventType()) {
            return QObject::event(e);
        }
        if (m_open) {
            // A call may run an event loop of its own (a modal dialog) in which further calls run: the
            // receiver is in use until the outermost of them returns.
            ++m_depth;
            static_cast<CallEvent*>(e)->Run();
            if (--m_depth == 0 && !m_open) {
                delete this;  // closed from inside a call; nothing touches this object after its event()
            }
        }
        return true;
    }

    // Deleting the receiver removes its queued events; while calls run, the outermost one deletes it when it
    // returns.
    void Close() {
        m_open = false;
        if (m_depth == 0) {
            delete this;
        }
    }

private:
    bool m_open = true;
    int m_depth = 0;  // calls of this receiver running on the UI thread, one inside the other
};

QueuedCalls::QueuedCalls() : m_receiver(new Receiver) {}

QueuedCalls::~QueuedCalls() {
    Close();
}

bool QueuedCalls::Post(std::function<void()> call) {
    const std::lock_guard lock(m_mutex);
    if (m_receiver == nullptr) {
        return false;
    }
    QCoreApplication::postEvent(m_receiver, new CallEvent(std::move(call)));
    return true;
}

void QueuedCalls::Close() {
    Receiver* receiver = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        receiver = std::exchange(m_receiver, nullptr);
    }
    if (receiver != nullptr) {
        receiver->Close();
    }
}

}  // namespace tappadoo::qt
