#pragma once
// The 6-byte packed-BCD date and time (second first, two-digit year last)
// shared by event records, the log header, journal files and the clock.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tirm {

using BcdDateTime = std::array<uint8_t, 6>;

// "YYYY.MM.DD hh:mm:ss": each field from its nibbles' decimal texts, cut to
// its width (4 for "20" + year, 2 for the others).
std::string clockText(const BcdDateTime& t);

// Reads a "yyyy.mm.dd hh:ii:ss" text by character position: two characters
// per byte, a non-digit or a missing character counting as 0.
BcdDateTime encodeClockField(std::string_view text);

}  // namespace tirm
