#include <gtest/gtest.h>

#include <array>

#include "Cp1251.h"

namespace tirm {
namespace {

TEST(Cp1251, EveryByteSurvivesDecodeAndEncode) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Cp1251, KnownCharacters) {
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"ТИРМ", "\xD2\xC8\xD0\xCC"},
      {"абвя", "\xE0\xE1\xE2\xFF"},
      {"Ёё№", "\xA8\xB8\xB9"},
      {"+79", "+79"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp1251(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(cp1251ToUtf8(c.bytes), c.utf8) << c.utf8;
  }
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");      // CJK character
  EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x98\x80"), "?");         // emoji
  EXPECT_EQ(utf8ToCp1251("x\xFF" "y"), "x?y");               // not UTF-8
  EXPECT_EQ(utf8ToCp1251("\xD0"), "?");                      // cut sequence
}

TEST(Cp1251, FieldsKeepTheirWidthAndTerminator) {
  std::array<uint8_t, 8> field;
  field.fill(0xAA);
  utf8ToField("Склад", field.data(), field.size());
  EXPECT_EQ(field[5], 0);
  EXPECT_EQ(field[6], 0xAA) << "bytes after the terminator are left alone";
  EXPECT_EQ(fieldToUtf8(field.data(), field.size()), "Склад");

  utf8ToField("ABCDEFGHIJ", field.data(), field.size());
  EXPECT_EQ(std::string(field.begin(), field.end()), "ABCDEFGH") << "full width: no terminator";
  EXPECT_EQ(fieldToUtf8(field.data(), field.size()), "ABCDEFGH");
}

}  // namespace
}  // namespace tirm
