#include <gtest/gtest.h>

#include <cstring>

#include "ConfigForm.h"
#include "Cp1251.h"

namespace tirm {
namespace {

struct ConfigFixture : ::testing::Test {
  ConfigImage image{};
  ConfigForm form;

  void SetUp() override {
    loadFactoryConfiguration(image);
    showConfig(image, form, true);
  }
  uint32_t general() const { return readWord(image, cfg::kGeneralOptions); }
  uint32_t loop(int n) const { return readWord(image, cfg::kLoopSettings + 4 * n); }
  void setLoop(int n, uint32_t w) { writeWord(image, cfg::kLoopSettings + 4 * n, w); }
  // What a control change does: collect and show without texts.
  void changed() {
    collectConfig(form, image, false);
    showConfig(image, form, false);
  }
};

TEST_F(ConfigFixture, FactoryImageCollectedWithTexts) {
  collectConfig(form, image, true);
  EXPECT_EQ(general(), 0x00C8A200u);
  EXPECT_EQ(loop(0), 0x905u);
  EXPECT_EQ(loop(1), 0x4u);
  EXPECT_EQ(image[cfg::kRingCount], 3);
  EXPECT_EQ(readWord(image, cfg::kChecksum), 0xFF3754F4u);
  EXPECT_EQ(wordSum32(image.data(), 256), 0u);
  for (std::size_t i = 0x0C; i < 0xFC; ++i) {
    if (i != cfg::kRingCount) {
      EXPECT_EQ(image[i], 0) << "byte " << i;
    }
  }
}

TEST_F(ConfigFixture, FactoryShownAsSecurityAndFireLoops) {
  EXPECT_EQ(form.loops[0].type, 1);
  EXPECT_EQ(form.loops[0].firstTime.selection, 1);  // "15 сек"
  EXPECT_EQ(form.loops[0].secondTime.selection, 1);
  EXPECT_EQ(form.loops[1].type, 0);
  EXPECT_EQ(form.loops[1].firstTime.selection, 0);  // "Выкл"
  EXPECT_FALSE(form.loops[1].secondTime.enabled);
  EXPECT_EQ(form.relays, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(form.pollPeriod, 0);
  EXPECT_TRUE(form.outputFaultControl);
  EXPECT_EQ(form.ringCount, 3);
}

TEST_F(ConfigFixture, SecurityTacticsSurviveASwitchToFireAndBack) {
  form.loops[0].checks[5].checked = true;  // "Тихо"
  form.loops[0].checks[6].checked = true;  // "ОД"
  form.loops[0].secondTime.selection = 3;
  changed();
  const uint32_t before = loop(0);
  EXPECT_EQ(before & (1u << 14), 1u << 14);

  setLoopType(image, 0, 0);
  showConfig(image, form, false);
  const LoopRowForm& fire = form.loops[0];
  EXPECT_EQ(fire.checks[5].caption, "ШПНС");
  EXPECT_TRUE(fire.checks[5].checked);
  EXPECT_EQ(fire.checks[6].caption, "-");
  EXPECT_FALSE(fire.checks[6].checked);
  EXPECT_FALSE(fire.checks[6].enabled);
  EXPECT_EQ(fire.secondTime.label, "-");
  EXPECT_TRUE(fire.secondTime.items.empty());
  changed();  // another control of the fire row changes
  EXPECT_EQ(loop(0) & 0x7800u, before & 0x7800u) << "bits 11-14 kept on a fire loop";

  setLoopType(image, 0, 1);
  showConfig(image, form, false);
  EXPECT_EQ(form.loops[0].checks[5].caption, "Тихо");
  EXPECT_TRUE(form.loops[0].checks[5].checked);
  EXPECT_TRUE(form.loops[0].checks[6].checked);
  EXPECT_EQ(form.loops[0].secondTime.selection, 3);
}

TEST_F(ConfigFixture, TimeCodePastTheListShowsNoSelectionAndIsKept) {
  setLoop(1, 0x4u | (4u << 8) | (1u << 20));  // fire loop, re-query code 4, an unused bit
  showConfig(image, form, false);
  EXPECT_EQ(form.loops[1].firstTime.selection, kNoSelection);
  form.loops[1].checks[1].checked = true;  // "ТМ"
  changed();
  EXPECT_EQ(loop(1), 0x4u | (4u << 8) | (1u << 20) | (1u << 3));
  setLoop(0, 0x1u | (4u << 8));
  showConfig(image, form, false);
  EXPECT_EQ(form.loops[0].firstTime.selection, 4) << "a security loop shows \"120 сек\"";
}

TEST_F(ConfigFixture, LoopTypesNotOfferedDisableTheRowAndStayUnchanged) {
  const uint32_t word = 0xFFFF7FFEu;  // LoopType 2 with every other bit set
  setLoop(0, word);
  showConfig(image, form, false);
  const LoopRowForm& row = form.loops[0];
  EXPECT_EQ(row.type, kNoSelection);
  for (const auto& c : row.checks) EXPECT_FALSE(c.enabled);
  for (int i = 3; i < 7; ++i) EXPECT_EQ(row.checks[i].caption, "-");
  EXPECT_FALSE(row.firstTime.enabled);
  EXPECT_EQ(row.firstTime.label, "-");
  changed();
  EXPECT_EQ(loop(0), word);
  setLoopType(image, 0, 0);
  showConfig(image, form, false);
  EXPECT_EQ(form.loops[0].type, 0);
  EXPECT_TRUE(form.loops[0].checks[0].enabled);
}

TEST_F(ConfigFixture, RelaysAndPollPeriod) {
  writeWord(image, cfg::kGeneralOptions, general() | 3u | (3u << 2) | (1u << 6) | (1u << 30));
  showConfig(image, form, false);
  EXPECT_EQ(form.relays[0], kNoSelection) << "relay 1 has no option for 3";
  EXPECT_EQ(form.relays[1], 3);
  EXPECT_EQ(form.pollPeriod, 1);
  const uint32_t before = general();
  form.relays[1] = 0;  // "Альт." -> "ПЦН"
  changed();
  EXPECT_EQ(general() ^ before, 3u | (3u << 2)) << "relay 2 bits, and relay 1's 3 collected as 0";
  EXPECT_EQ(general() & (1u << 6), 1u << 6) << "3 s poll kept";
  EXPECT_EQ(general() & (1u << 30), 1u << 30) << "unused bits kept";
}

TEST_F(ConfigFixture, ThermoLimitsAreSigned8Bit) {
  writeThermo(image, {false, -127, 25});
  EXPECT_EQ((general() >> 11) & 0xFF, 0x81u);
  EXPECT_EQ(readThermo(image).minimum, -127);
  writeThermo(image, {true, 30, 10});
  EXPECT_EQ(readThermo(image).minimum, 30);
  EXPECT_EQ(readThermo(image).maximum, 10);
  EXPECT_TRUE(readThermo(image).heating);
  writeThermo(image, {false, -5, 25});
  EXPECT_EQ((general() >> 11) & 0xFF, 0xFBu);
  collectConfig(form, image, false);
  EXPECT_EQ(readThermo(image).minimum, -5) << "collection keeps the thermo fields";
}

TEST_F(ConfigFixture, FullWidthNameFromAFileIsKeptWithoutTerminator) {
  std::memcpy(image.data() + cfg::kDeviceName, "ABCDEFGH", 8);
  image[cfg::kRingCount] = 7;
  showConfig(image, form, true);
  EXPECT_EQ(form.deviceName, "ABCDEFGH");
  collectConfig(form, image, true);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image.data() + cfg::kDeviceName), 8), "ABCDEFGH");
  EXPECT_EQ(image[cfg::kRingCount], 7);
}

TEST_F(ConfigFixture, CyrillicNameIsStoredInWindows1251) {
  std::memset(image.data() + cfg::kDeviceName, 0xAA, 8);
  form.deviceName = "Магазин";
  collectConfig(form, image, true);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image.data() + cfg::kDeviceName), 8),
            utf8ToCp1251("Магазин") + std::string(1, '\0'));
}

TEST_F(ConfigFixture, PhoneRows) {
  writeWord(image, cfg::kPhoneFlags + 4, 0xFFFFFFFFu);
  std::memcpy(image.data() + cfg::kPhoneNumbers + 16, "+79123456789", 13);
  showConfig(image, form, true);
  EXPECT_EQ(form.phones[1].number, "+79123456789");
  EXPECT_TRUE(form.phones[1].flags[12]);
  collectConfig(form, image, true);
  EXPECT_EQ(readWord(image, cfg::kPhoneFlags + 4), 0x1FFFu) << "bits 13-31 written as 0";
  form.phones[9].flags[3] = true;
  form.phones[9].number = "112";
  collectConfig(form, image, true);
  EXPECT_EQ(readWord(image, cfg::kPhoneFlags + 36), 1u << 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image.data() + cfg::kPhoneNumbers + 144)), "112");
}

TEST_F(ConfigFixture, ShowWithoutTextsLeavesTextControls) {
  form.deviceName = "typed";
  form.phones[0].flags[0] = true;
  showConfig(image, form, false);
  EXPECT_EQ(form.deviceName, "typed");
  EXPECT_TRUE(form.phones[0].flags[0]);
  collectConfig(form, image, false);
  EXPECT_EQ(image[cfg::kDeviceName], 0) << "texts reach the image only with texts";
}

}  // namespace
}  // namespace tirm
