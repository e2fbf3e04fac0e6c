#include "BcdDateTime.h"

namespace tirm {
namespace {

std::string field(uint8_t byte, std::size_t width, const char* prefix = "") {
  std::string text = prefix + std::to_string(byte >> 4) + std::to_string(byte & 0x0F);
  return text.substr(0, width);
}

uint8_t digitAt(std::string_view text, std::size_t position) {
  if (position == 0 || position > text.size()) return 0;
  const char c = text[position - 1];
  return c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
}

}  // namespace

std::string clockText(const BcdDateTime& t) {
  return field(t[5], 4, "20") + "." + field(t[4], 2) + "." + field(t[3], 2) + " " + field(t[2], 2) +
         ":" + field(t[1], 2) + ":" + field(t[0], 2);
}

BcdDateTime encodeClockField(std::string_view text) {
  // Positions (from 1) of the two characters of each byte, second first.
  static constexpr std::size_t kPositions[6] = {18, 15, 12, 9, 6, 3};
  BcdDateTime out{};
  for (std::size_t i = 0; i < 6; ++i)
    out[i] = static_cast<uint8_t>((digitAt(text, kPositions[i]) << 4) | digitAt(text, kPositions[i] + 1));
  return out;
}

}  // namespace tirm
