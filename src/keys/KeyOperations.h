#pragma once
// The key table and the key reader as operations, with what each carries.
#include <span>

#include "KeyRecord.h"
#include "Operations.h"

namespace tirm {

inline constexpr uint8_t OpReadKeys = 8;          // carries the KeyList read
inline constexpr uint8_t OpWriteKeys = 9;         // carries a copy of the KeyList to write
inline constexpr uint8_t OpReadKeyAtReader = 10;  // carries the KeyCode read

std::span<const OperationRow> keyOperations();

}  // namespace tirm
