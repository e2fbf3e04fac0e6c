#include "KeyExamplePicture.h"

namespace tirm {

extern const uint8_t kKeyExamplePng[];
extern const std::size_t kKeyExamplePngSize;

std::span<const uint8_t> keyExamplePng() { return {kKeyExamplePng, kKeyExamplePngSize}; }

}  // namespace tirm
