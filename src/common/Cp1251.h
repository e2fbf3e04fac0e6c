#pragma once
// Single-byte Windows-1251 texts: the code page the panel's texts and the
// files of the original Windows workstations are written in.
#include <cstdint>
#include <string>
#include <string_view>

namespace tirm {

// UTF-8 in, Windows-1251 bytes out; characters without a mapping become '?'.
// Malformed UTF-8 sequences are treated like unmappable characters.
std::string utf8ToCp1251(std::string_view utf8);

// Windows-1251 bytes in, UTF-8 out. Every byte maps to some character.
std::string cp1251ToUtf8(std::string_view bytes);

// Reads a fixed-width text field: stops at the first zero byte or at the end.
std::string fieldToUtf8(const uint8_t* field, std::size_t width);

// Stores a text into a fixed-width field: at most `width` bytes; a shorter
// text gets one zero terminator and the bytes after it are left untouched.
void utf8ToField(std::string_view utf8, uint8_t* field, std::size_t width);

}  // namespace tirm
