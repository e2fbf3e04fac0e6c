#include "DeviceWorker.h"

#include "Operations.h"

namespace tirm {

void DeviceWorker::start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void DeviceWorker::stop() {
  if (!thread_.joinable()) return;
  mailbox_.requestStop();
  thread_.join();
}

void DeviceWorker::run() {
  for (;;) {
    const uint8_t code = mailbox_.waitForWork();
    if (code == OpNone) return;
    executeOperation(code, mailbox_, hid_, dfu_, sleeper_, table_);
  }
}

}  // namespace tirm
