#pragma once
// The firmware update's operations: the HID loader of both generations and
// the DFU bootloader. Each carries a Transfer: the image, which image it is
// and the update file's loader key; the DFU steps leave their result in it.
#include <span>

#include "TransferSteps.h"

namespace tirm {

inline constexpr uint8_t OpStartLoader = 18;
inline constexpr uint8_t OpLoaderErase = 19;
inline constexpr uint8_t OpLoaderWrite = 20;
inline constexpr uint8_t OpLoaderVerify = 22;
inline constexpr uint8_t OpStartLoaderV1 = 23;
inline constexpr uint8_t OpDfuWrite = 25;
inline constexpr uint8_t OpDfuLeave = 27;

// The first generation's loader start goes out in frames of this size.
inline constexpr std::size_t kAuxFrameSize = 292;

std::span<const OperationRow> loaderOperations();

}  // namespace tirm
