#pragma once
// Running Qt's events in a test for a while.
#include <chrono>
#include <functional>

namespace tappadoo::qt::test {

// Runs Qt's events until `done` holds or `timeout` has passed; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

}  // namespace tappadoo::qt::test
