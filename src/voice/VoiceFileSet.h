#pragma once
// The 33 voice messages the program carries and writes into the panel:
// AMR-NB files (RFC 4867 storage format, 12.2 kbit/s frames) numbered 0..32,
// held back to back in the program's constant data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tirm {

inline constexpr int kVoiceFileCount = 33;
inline constexpr std::size_t kAmrMagicSize = 6;       // "#!AMR\n"
inline constexpr std::size_t kAmrFrameSize = 32;      // 12.2 kbit/s, header byte included
inline constexpr uint8_t kAmrFrameHeader = 0x3C;

// Frames of 20 ms of each file, as the panel's memory is laid out for them.
inline constexpr std::array<uint16_t, kVoiceFileCount> kVoiceFileFrames{
    112, 96, 35, 43, 53, 53, 61, 36, 36, 41, 35, 46, 50, 61, 63, 88, 68,
    60,  50, 46, 30, 31, 35, 47, 33, 31, 25, 24, 65, 38, 18, 52, 40};

constexpr std::size_t voiceFileBytes(int number) {
  return kAmrMagicSize + kAmrFrameSize * kVoiceFileFrames[static_cast<std::size_t>(number)];
}

constexpr std::size_t voiceFileSetBytes() {
  std::size_t total = 0;
  for (int i = 0; i < kVoiceFileCount; ++i) total += voiceFileBytes(i);
  return total;
}
static_assert(voiceFileSetBytes() == 51462);

// All 33 files back to back.
std::span<const uint8_t> voiceFileSet();
// File `number` (0..32) inside the set.
std::span<const uint8_t> voiceFile(int number);

}  // namespace tirm
