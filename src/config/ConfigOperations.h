#pragma once
// The configuration block's operations. Both carry a ConfigImage: the
// image read, or a copy of the image to write taken when it was posted.
#include <span>

#include "ConfigImage.h"
#include "Operations.h"

namespace tirm {

inline constexpr uint8_t OpReadConfig = 6;
inline constexpr uint8_t OpWriteConfig = 7;

std::span<const OperationRow> configOperations();

}  // namespace tirm
