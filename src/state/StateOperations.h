#pragma once
// The panel's state and IMEI as operations, with what each carries.
#include <span>

#include "Operations.h"
#include "StateRecord.h"

namespace tirm {

inline constexpr uint8_t OpReadState = 4;  // carries the StateRecord read
inline constexpr uint8_t OpReadImei = 28;  // carries the ImeiBytes read

std::span<const OperationRow> stateOperations();

}  // namespace tirm
