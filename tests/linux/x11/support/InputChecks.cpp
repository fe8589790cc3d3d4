#include "support/InputChecks.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Input.h"
#include "platform/linux/x11/X11MouseInput.h"
#include "support/SessionTest.h"

namespace tappadoo::x11::testing {

void ExpectInputDoesNothing(const std::string& displayName) {
    X11MouseInput input(displayName);
    const int before = OpenDescriptorCount();
    int during = -1;
    std::thread worker([&] {
        for (std::uint32_t flags :
             {kMouseMoveAbsolute, kMouseLeftDown, kMouseLeftUp, kMouseRightDown, kMouseRightUp}) {
            input.Send(flags, 100, 100);
        }
        during = OpenDescriptorCount();
    });
    worker.join();
    EXPECT_EQ(during, before) << displayName;
    EXPECT_EQ(OpenDescriptorCount(), before) << displayName;
}

}  // namespace tappadoo::x11::testing
