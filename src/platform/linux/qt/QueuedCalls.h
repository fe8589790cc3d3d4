#pragma once
// Calls handed from any thread to the UI thread through Qt's event queue. All of them travel through the one
// queue of the UI thread, so calls posted to different QueuedCalls still run in the order they were posted.
#include <functional>
#include <mutex>

namespace tappadoo::qt {

class QueuedCalls {
public:
    // Construct on the UI thread (the thread of the QApplication).
    QueuedCalls();
    // Close()s.
    ~QueuedCalls();
    QueuedCalls(const QueuedCalls&) = delete;
    QueuedCalls& operator=(const QueuedCalls&) = delete;

    // Queues `call` to run on the UI thread. Safe from any thread. False (and the call is dropped) once
    // closed.
    bool Post(std::function<void()> call);
    // From now on nothing runs: calls still queued are dropped, later ones refused. UI thread only; may be
    // called from inside one of the calls.
    void Close();

private:
    class Receiver;

    std::mutex m_mutex;  // guards m_receiver against a Post racing with Close
    Receiver* m_receiver = nullptr;
};

}  // namespace tappadoo::qt
