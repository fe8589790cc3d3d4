#pragma once
// Running a call on the UI thread from a worker.
#include <functional>

namespace tappadoo {

class IUiThread {
public:
    virtual ~IUiThread() = default;
    // Queues `call` to run on the UI thread, in order with the window messages. Safe from any thread. When
    // the UI is gone the call is dropped without running.
    virtual void Post(std::function<void()> call) = 0;
};

}  // namespace tappadoo
