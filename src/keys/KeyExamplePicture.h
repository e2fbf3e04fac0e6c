#pragma once
// The picture of a key with the three digit groups of its printed code,
// shown in the key editor (a PNG carried in the program).
#include <cstdint>
#include <span>

namespace tirm {

std::span<const uint8_t> keyExamplePng();

}  // namespace tirm
