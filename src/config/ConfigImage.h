#pragma once
// The panel's whole configuration: one block of 256 bytes, little-endian.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tirm {

using ConfigImage = std::array<uint8_t, 256>;

namespace cfg {
inline constexpr std::size_t kGeneralOptions = 0x00;
inline constexpr std::size_t kLoopSettings = 0x04;  // loop n (0, 1) at 0x04 + 4n
inline constexpr std::size_t kPhoneFlags = 0x0C;    // slot n (0..9) at 0x0C + 4n
inline constexpr std::size_t kPhoneNumbers = 0x34;  // slot n at 0x34 + 16n
inline constexpr std::size_t kPhoneNumberWidth = 16;
inline constexpr std::size_t kDeviceName = 0xD4;
inline constexpr std::size_t kRingCount = 0xDC;
inline constexpr std::size_t kControlPassword = 0xE4;
inline constexpr std::size_t kSim1BalanceCode = 0xEC;
inline constexpr std::size_t kSim2BalanceCode = 0xF4;
inline constexpr std::size_t kShortTextWidth = 8;
inline constexpr std::size_t kChecksum = 0xFC;

// GeneralOptions bits.
inline constexpr unsigned kRelayShift[3] = {0, 2, 4};
inline constexpr unsigned kLoopPollSlowBit = 6;
inline constexpr unsigned kOutputTModeBit = 7;
inline constexpr unsigned kOutputCModeBit = 8;
inline constexpr unsigned kOutputFaultControlBit = 9;
inline constexpr unsigned kThermoModeBit = 10;
inline constexpr unsigned kThermoMinShift = 11;
inline constexpr unsigned kThermoMaxShift = 19;
inline constexpr unsigned kFaultSoundOffBit = 27;

// LoopSettings bits.
inline constexpr uint32_t kLoopTypeMask = 0x3;
inline constexpr unsigned kFirstTimeShift = 8;
inline constexpr unsigned kAlarmDelayShift = 11;
inline constexpr unsigned kOpenDoorBit = 14;
}  // namespace cfg

uint32_t readWord(const ConfigImage& image, std::size_t offset);
void writeWord(ConfigImage& image, std::size_t offset, uint32_t value);

// Wrap-around sum of the little-endian 32-bit words of `length` bytes
// (a multiple of 4).
uint32_t wordSum32(const uint8_t* data, std::size_t length);

// Makes the 64 words of the block add up to 0.
void updateChecksum(ConfigImage& image);

// The configuration a new panel has.
void loadFactoryConfiguration(ConfigImage& image);

// Thermocontrol: mode and the two signed 8-bit limits.
struct ThermoSettings {
  bool heating = false;
  int minimum = 0;
  int maximum = 0;
};
ThermoSettings readThermo(const ConfigImage& image);
// Stores the mode and the low 8 bits of both values; other bits are kept.
void writeThermo(ConfigImage& image, const ThermoSettings& thermo);

}  // namespace tirm
