#include <gtest/gtest.h>

#include "KeyExamplePicture.h"
#include "KeyRecord.h"
#include "PngImage.h"

namespace tirm {
namespace {

TEST(KeyExamplePicture, DecodesTo130By85) {
  std::string error;
  const auto image = decodePng(keyExamplePng(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 130u);
  EXPECT_EQ(image->height, 85u);
  EXPECT_EQ(image->pixels.size(), 130u * 85u * 4u);
  // Not a blank picture: the key and its code are drawn on white.
  int dark = 0;
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) dark += image->pixels[i] < 128;
  EXPECT_GT(dark, 300);
}

TEST(KeyExamplePicture, BrokenDataIsRefused) {
  auto bytes = std::vector<uint8_t>(keyExamplePng().begin(), keyExamplePng().end());
  bytes.resize(bytes.size() / 2);
  std::string error;
  EXPECT_FALSE(decodePng(bytes, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(decodePng({}));
}

TEST(KeyRecord, RowTexts) {
  KeySlot slot;
  slot.fill(0xFF);
  auto t = keyRowTexts(slot, 0);
  EXPECT_EQ(t.number, "1");
  EXPECT_EQ(t.code, "Отсутствует");
  EXPECT_EQ(t.name, "");
  EXPECT_EQ(t.inUse, "Нет");
  const uint8_t code[8] = {0x01, 0x5C, 0x4B, 0x3A, 0x12, 0x00, 0x00, 0xA1};
  std::copy(code, code + 8, slot.begin());
  t = keyRowTexts(slot, 31);
  EXPECT_EQ(t.number, "32");
  EXPECT_EQ(t.code, "A10000123A4B5C01");
  EXPECT_EQ(t.name, "") << "first three name bytes 0xFF: no name";
  slot[8] = 0xC8;  // "И"
  slot[9] = 0;
  slot[31] = 0x01;
  t = keyRowTexts(slot, 4);
  EXPECT_EQ(t.name, "И");
  EXPECT_EQ(t.inUse, "Да");
}

}  // namespace
}  // namespace tirm
