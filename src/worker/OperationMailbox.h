#pragma once
// The meeting point of the GUI thread and the device worker.
//
// The GUI writes an operation's parameters and then `op`, only while `op` and
// `done` are both 0; the worker runs the operation, writes `done` and clears
// `op`; the GUI reads the results and clears `done`. `op` and `done` carry
// the release/acquire ordering; the mutex only serves the worker's sleep and
// makes "done := op, op := 0" one step for a GUI that chains an operation
// from inside a completion.
#include <any>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "CommandFrame.h"
#include "Identification.h"

namespace tirm {

// The connection's own operations. Every feature names the codes of its
// operations beside their steps; the program's operation table checks that
// no two features share one.
inline constexpr uint8_t OpNone = 0;
inline constexpr uint8_t OpPoll = 1;
inline constexpr uint8_t OpRestart = 2;
inline constexpr uint8_t OpIdentify = 3;


class OperationMailbox {
 public:
  OperationMailbox();

  // --- hand-over bytes
  std::atomic<uint8_t> op{0};
  std::atomic<uint8_t> done{0};

  // --- presence, written by the poll on the worker
  std::atomic<uint8_t> appPresent{0};
  std::atomic<uint8_t> loaderPresent{0};
  std::atomic<uint8_t> dfuPresent{0};
  // A panel was enumerated at the last poll but the system refused to open it.
  std::atomic<uint8_t> accessRefused{0};

  // --- the user's choice of status rhythm (the window's "Быстрый обмен",
  // tirm-cli's --fast); the worker takes it at the start of each operation
  std::atomic<StatusRhythm> rhythm{StatusRhythm::Standard};

  // --- GUI-only flags
  uint8_t identified = 0;
  uint8_t updateKind = 0;

  // --- the connection's own results
  IdentificationAnswer identification{};

  // A running step's progress, read by the GUI while it runs.
  std::atomic<uint16_t> progress{0};

  // The frame's status and command bytes tell how the last operation ended;
  // its payload belongs to the worker.
  CommandFrame frame;

  // --- GUI side
  bool idle() const { return op.load(std::memory_order_acquire) == 0 && done.load(std::memory_order_acquire) == 0; }
  // Posts when idle, with the operation's own data (a copy of what it works
  // on); returns false (and posts nothing) otherwise.
  bool post(uint8_t code, std::any data = {});
  // Posts from inside a completion, before `done` is cleared.
  bool chain(uint8_t code, std::any data = {});
  // Clears `done`: the mailbox becomes idle and a chained operation may start.
  void acknowledge();

  // --- worker side
  // Blocks until an operation is waiting and no completion is pending.
  // Returns OpNone when `stop` was requested.
  uint8_t waitForWork();
  // Ends the running operation; `report` sets `done` := code.
  void finish(uint8_t code, bool report);
  void requestStop();

  // The running operation's data: what it was posted with and, once it has
  // completed, its result. Each operation code has one type, named by the
  // feature that owns the code. The worker uses it between `op` and `done`,
  // the GUI only at a completion; a slot holding anything else (nothing was
  // posted with the code) is replaced by a default T.
  template <class T>
  T& data() {
    if (T* held = std::any_cast<T>(&data_)) return *held;
    return data_.emplace<T>();
  }

  // The data when it is a T, without replacing anything; nullptr otherwise.
  template <class T>
  const T* find() const {
    return std::any_cast<T>(&data_);
  }

  // Called on the worker after `done` became non-zero.
  std::function<void()> onCompletion;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::any data_;
};

}  // namespace tirm
