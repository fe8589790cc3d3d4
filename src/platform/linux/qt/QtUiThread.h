#pragma once
// The core's calls to the UI thread, through Qt's event queue.
#include "platform/UiThread.h"
#include "platform/linux/qt/QueuedCalls.h"

namespace tappadoo::qt {

class QtUiThread final : public IUiThread {
public:
    // Construct and destroy on the UI thread. Calls still queued at destruction are dropped.
    QtUiThread() = default;

    void Post(std::function<void()> call) override { m_calls.Post(std::move(call)); }

private:
    QueuedCalls m_calls;
};

}  // namespace tappadoo::qt
