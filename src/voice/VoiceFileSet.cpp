#include "VoiceFileSet.h"

namespace tirm {

extern const uint8_t kVoiceFileData[];
extern const std::size_t kVoiceFileDataSize;

std::span<const uint8_t> voiceFileSet() { return {kVoiceFileData, kVoiceFileDataSize}; }

std::span<const uint8_t> voiceFile(int number) {
  std::size_t offset = 0;
  for (int i = 0; i < number; ++i) offset += voiceFileBytes(i);
  return voiceFileSet().subspan(offset, voiceFileBytes(number));
}

}  // namespace tirm
