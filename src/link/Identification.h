#pragma once
// What an identification answer means for the flags and the status texts.
#include <cstdint>
#include <optional>
#include <string>

namespace tirm {

struct IdentifyOutcome {
  std::optional<uint8_t> identified;  // nullopt: unchanged
  std::optional<uint8_t> updateKind;  // nullopt: unchanged
  std::string connectionText;
  bool connectionOk = false;               // dark green, else dark red
  std::optional<std::string> deviceTypeText;  // nullopt: unchanged
  std::string operationText;
  bool operationError = false;
};

// `payload` is the 32-byte answer of the identification command; it is not
// read when a DFU bootloader is present.
IdentifyOutcome evaluateIdentification(bool dfuPresent, const uint8_t* payload);

inline constexpr const char* kDisconnectedText = "Устройство отключено";
inline constexpr const char* kNoDeviceTypeText = "Тип прибора: -, ПО: -, плата -";

}  // namespace tirm
