#pragma once
// A test that runs on the X11 test session's display, with the independent observer at hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ObserverProcess.h"

namespace tappadoo::x11::testing {

class SessionTest : public ::testing::Test {
protected:
    // Fails the test when there is no session: a test must never act on the user's own desktop.
    void SetUp() override;

    // Starts the observer on the session; fails the test when it cannot record.
    void StartObserver(bool motion = false);
    ObserverProcess& Observer() { return *m_observer; }

    // Moves the pointer to a root pixel and clicks the button there, as a user would (xdotool).
    void ClickAt(int x, int y, int button);

    const std::string& SessionDisplay() const { return m_display; }

private:
    std::string m_display;
    std::unique_ptr<ObserverProcess> m_observer;
};

// The number of open file descriptors of this process: an X connection is one.
int OpenDescriptorCount();
// The number of threads of this process.
int ThreadCount();

}  // namespace tappadoo::x11::testing
