#pragma once
// At start-up: does KWin offer its fake-input protocol to this process? A short roundtrip on a fresh Wayland
// connection ($WAYLAND_DISPLAY) that binds nothing, so no input device comes and goes.
#include <string>

namespace tappadoo::kde {

struct FakeInputOffer {
    bool offered = false;
    std::string reason;  // why not, when not offered
};

FakeInputOffer ProbeFakeInput();

}  // namespace tappadoo::kde
