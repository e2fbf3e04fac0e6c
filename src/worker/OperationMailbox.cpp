#include "OperationMailbox.h"

namespace tirm {

OperationMailbox::OperationMailbox() = default;

bool OperationMailbox::post(uint8_t code, std::any data) {
  {
    std::lock_guard lock(mutex_);
    if (op.load(std::memory_order_acquire) != 0 || done.load(std::memory_order_acquire) != 0) return false;
    data_ = std::move(data);
    op.store(code, std::memory_order_release);
  }
  wake_.notify_all();
  return true;
}

bool OperationMailbox::chain(uint8_t code, std::any data) {
  std::lock_guard lock(mutex_);
  // The worker clears `op` in the same step as it sets `done`.
  if (op.load(std::memory_order_acquire) != 0) return false;
  data_ = std::move(data);
  op.store(code, std::memory_order_release);
  return true;  // it starts once acknowledge() has cleared `done`
}

void OperationMailbox::acknowledge() {
  {
    std::lock_guard lock(mutex_);
    done.store(0, std::memory_order_release);
  }
  wake_.notify_all();
}

uint8_t OperationMailbox::waitForWork() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] {
    return stop_ || (done.load(std::memory_order_acquire) == 0 && op.load(std::memory_order_acquire) != 0);
  });
  if (stop_) return OpNone;
  return op.load(std::memory_order_acquire);
}

void OperationMailbox::finish(uint8_t code, bool report) {
  {
    std::lock_guard lock(mutex_);
    if (report) done.store(code, std::memory_order_release);
    op.store(0, std::memory_order_release);
  }
  wake_.notify_all();
  if (report && onCompletion) onCompletion();
}

void OperationMailbox::requestStop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

}  // namespace tirm
