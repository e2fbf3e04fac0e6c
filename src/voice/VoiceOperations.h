#pragma once
// The voice-message programming mode as operations. The erase and the
// write carry a Transfer: the file's number as its selector and, for the
// write, the file's bytes.
#include <span>

#include "TransferSteps.h"

namespace tirm {

inline constexpr uint8_t OpSoundModeOn = 14;
inline constexpr uint8_t OpSoundModeOff = 15;
inline constexpr uint8_t OpEraseSoundFile = 16;
inline constexpr uint8_t OpWriteSoundFile = 17;

std::span<const OperationRow> voiceOperations();

}  // namespace tirm
