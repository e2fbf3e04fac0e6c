#pragma once
// Decodes a PNG held in memory into 8-bit RGBA pixels (libpng).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tirm {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, row by row
};

// nullopt (with `error` set when given) for data that is not a readable PNG.
std::optional<RgbaImage> decodePng(std::span<const uint8_t> data, std::string* error = nullptr);

}  // namespace tirm
