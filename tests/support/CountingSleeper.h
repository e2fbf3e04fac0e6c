#pragma once
#include <atomic>
#include <thread>

#include "Sleeper.h"

namespace tirm::test {

// Counts the status-wait sleeps without spending the time. While `hold` is
// set, a sleep does not return: the worker stays inside its operation, so a
// test can act while an operation is certainly running.
class CountingSleeper : public Sleeper {
 public:
  std::atomic<int> sleeps{0};
  std::atomic<bool> hold{false};
  void sleep(std::chrono::milliseconds) override {
    ++sleeps;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

}  // namespace tirm::test
