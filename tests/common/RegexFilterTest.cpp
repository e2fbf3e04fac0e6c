#include <gtest/gtest.h>

#include "RegexFilter.h"

namespace tirm {
namespace {

TEST(RegexFilter, PhoneDigits) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"+7 (912) 345-67-89", "+79123456789"},
      {"8a9", "89"},
      {"++1+2", "++1+2"},
      {"Телефон 112", "112"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(phoneDigitsFilter().apply(c.in), c.out) << c.in;
}

TEST(RegexFilter, ChangedOnlyWhenTextDiffers) {
  // An unchanged text must not be written back, so the caret stays put.
  EXPECT_FALSE(phoneDigitsFilter().changed("+7912").has_value());
  EXPECT_EQ(phoneDigitsFilter().changed("+7 912").value(), "+7912");
}

TEST(RegexFilter, KeyCodeKeepsHexDigitsOnly) {
  EXPECT_EQ(keyCodeFilter().apply("0a:1B-2c 3D\xD1\x84"), "0a1B2c3D");
  EXPECT_EQ(keyCodeFilter().apply("ghij"), "");
}

}  // namespace
}  // namespace tirm
