#pragma once
#include <atomic>

#include "Sleeper.h"

namespace tirm::test {

// Counts the status-wait sleeps without spending the time.
class CountingSleeper : public Sleeper {
 public:
  std::atomic<int> sleeps{0};
  void sleep(std::chrono::milliseconds) override { ++sleeps; }
};

}  // namespace tirm::test
