#pragma once
#include <chrono>
#include <thread>

namespace tirm {

// Time is a dependency: status waits sleep through this so tests run the
// 25 s time-out in milliseconds.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void sleep(std::chrono::milliseconds duration) = 0;
};

class RealSleeper : public Sleeper {
 public:
  void sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace tirm
