#include "ConfigImage.h"

namespace tirm {

uint32_t readWord(const ConfigImage& image, std::size_t offset) {
  return static_cast<uint32_t>(image[offset]) | (static_cast<uint32_t>(image[offset + 1]) << 8) |
         (static_cast<uint32_t>(image[offset + 2]) << 16) | (static_cast<uint32_t>(image[offset + 3]) << 24);
}

void writeWord(ConfigImage& image, std::size_t offset, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t wordSum32(const uint8_t* data, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 4 <= length; i += 4)
    sum += static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8) |
           (static_cast<uint32_t>(data[i + 2]) << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
  return sum;
}

void updateChecksum(ConfigImage& image) {
  writeWord(image, cfg::kChecksum, 0u - wordSum32(image.data(), cfg::kChecksum));
}

void loadFactoryConfiguration(ConfigImage& image) {
  image.fill(0);
  writeWord(image, cfg::kGeneralOptions, 0x00C8A200);
  writeWord(image, cfg::kLoopSettings, 0x00000905);
  writeWord(image, cfg::kLoopSettings + 4, 0x00000004);
  image[cfg::kRingCount] = 3;
}

ThermoSettings readThermo(const ConfigImage& image) {
  const uint32_t w = readWord(image, cfg::kGeneralOptions);
  return {((w >> cfg::kThermoModeBit) & 1) != 0, static_cast<int8_t>((w >> cfg::kThermoMinShift) & 0xFF),
          static_cast<int8_t>((w >> cfg::kThermoMaxShift) & 0xFF)};
}

void writeThermo(ConfigImage& image, const ThermoSettings& t) {
  uint32_t w = readWord(image, cfg::kGeneralOptions);
  w &= ~((1u << cfg::kThermoModeBit) | (0xFFu << cfg::kThermoMinShift) | (0xFFu << cfg::kThermoMaxShift));
  w |= (t.heating ? 1u : 0u) << cfg::kThermoModeBit;
  w |= (static_cast<uint32_t>(t.minimum) & 0xFF) << cfg::kThermoMinShift;
  w |= (static_cast<uint32_t>(t.maximum) & 0xFF) << cfg::kThermoMaxShift;
  writeWord(image, cfg::kGeneralOptions, w);
}

}  // namespace tirm
