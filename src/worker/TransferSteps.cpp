// Block transfers shared by the loader and the sound files.
#include <algorithm>
#include <cstring>

#include "TransferSteps.h"

namespace tirm::steps {

void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void sendLoaderPass(OperationContext& c, uint8_t sub) {
  putU32(c.io.frame().payload(), c.data<Transfer>().loaderParameter);
  c.io.send2(CmdLoader, sub);
}

bool blockSend(OperationContext& c, uint8_t command, bool countProgress) {
  CommandFrame& f = c.io.frame();
  f.command() = command;
  f.index() = 0;
  const Transfer& t = c.data<Transfer>();
  const uint8_t* data = t.data;
  std::size_t remaining = t.length;
  while (remaining > 0) {
    const std::size_t n = std::min(remaining, kBlock);
    std::memcpy(f.payload(), data, n);
    data += n;
    remaining -= n;
    if (countProgress) c.mailbox.progress.fetch_add(1, std::memory_order_relaxed);
    c.io.sendAs(3);
    if (c.io.waitStatus() != kStatusOk) return false;
    c.io.nextBlock();
  }
  return true;
}

}  // namespace tirm::steps
