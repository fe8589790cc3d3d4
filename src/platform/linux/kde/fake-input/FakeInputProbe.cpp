#include "platform/linux/kde/fake-input/FakeInputProbe.h"

#include "platform/linux/kde/fake-input/FakeInputGlobal.h"

namespace tappadoo::kde {

FakeInputOffer ProbeFakeInput() {
    FakeInputGlobal global = FindFakeInputGlobal();
    Disconnect(global);
    return {global.reason.empty(), global.reason};
}

}  // namespace tappadoo::kde
