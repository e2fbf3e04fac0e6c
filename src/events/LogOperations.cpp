// The event log and the panel clock.
#include "LogOperations.h"

#include <array>
#include <cstring>

namespace tirm {
namespace {
constexpr std::size_t kEventBatch = 512;
constexpr std::size_t kRecordsPerBlock = 32;

void opReadLogHeader(OperationContext& c) {
  c.io.send1(CmdLog, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  const uint8_t* p = c.io.frame().payload();
  LogHeader& header = c.data<LogHeader>();
  header.eventCount = static_cast<uint16_t>(p[0] | (p[1] << 8));
  std::memcpy(header.clock.data(), p + 2, 6);
}

void opReadEvents(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  LogRead& read = c.data<LogRead>();
  uint16_t first = 0;
  std::size_t left = read.eventCount;
  // Records received so far, for the GUI's progress display.
  c.mailbox.progress.store(0, std::memory_order_relaxed);
  read.events.reserve(read.events.size() + left);
  while (left != 0) {
    std::size_t n = std::min(left, kEventBatch);
    left -= n;
    uint8_t* p = f.payload();
    p[0] = static_cast<uint8_t>(first);
    p[1] = static_cast<uint8_t>(first >> 8);
    p[2] = static_cast<uint8_t>(n);
    p[3] = static_cast<uint8_t>(n >> 8);
    first = static_cast<uint16_t>(first + n);
    c.io.send2(CmdLog, 2);
    if (c.io.waitStatus() != kStatusOk) return;
    f.command() = CmdReadBlock;
    f.index() = 0;
    while (n != 0) {
      c.io.sendAs(1);
      if (c.io.waitStatus() != kStatusOk || !c.io.get3()) return;
      std::size_t taken = 0;
      for (; taken < kRecordsPerBlock && n != 0; ++taken, --n) {
        EventRecord record;
        std::memcpy(record.data(), f.payload() + 8 * taken, 8);
        read.events.push_back(record);
      }
      c.mailbox.progress.fetch_add(static_cast<uint16_t>(taken), std::memory_order_relaxed);
      c.io.nextBlock();
    }
  }
}

void opSetClock(OperationContext& c) {
  const BcdDateTime& clock = c.data<BcdDateTime>();
  std::memcpy(c.io.frame().payload(), clock.data(), clock.size());
  c.io.send2(CmdLog, 1);
  c.io.waitStatus();
}

constexpr std::array<OperationRow, 3> kRows{{
    {OpReadLogHeader, Needs::App, opReadLogHeader},
    {OpReadEvents, Needs::App, opReadEvents},
    {OpSetClock, Needs::App, opSetClock},
}};

}  // namespace

std::span<const OperationRow> logOperations() { return kRows; }

}  // namespace tirm
