#pragma once
// The event log and the panel clock as operations, with what each carries.
#include <cstdint>
#include <span>

#include "BcdDateTime.h"
#include "EventRecord.h"
#include "Operations.h"

namespace tirm {

inline constexpr uint8_t OpReadLogHeader = 11;  // carries LogHeader (result)
inline constexpr uint8_t OpReadEvents = 12;     // carries LogRead
inline constexpr uint8_t OpSetClock = 13;       // carries the BcdDateTime to set

struct LogHeader {
  uint16_t eventCount = 0;
  BcdDateTime clock{};
};

struct LogRead {
  uint16_t eventCount = 0;  // records to read, from the header
  EventList events;         // the records received, also after a failure
};

std::span<const OperationRow> logOperations();

}  // namespace tirm
