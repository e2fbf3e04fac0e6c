// Showing an image in the real widgets and collecting it back, with no user
// action, keeps every byte apart from the checksum and the normalisations
// listed in `normalised`; one user change changes only its own bits.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <random>

#include "AppFixture.h"
#include "ConfigTab.h"
#include "ThermoWindow.h"

namespace tirm {
namespace {

// What a show and collect may change without the user.
ConfigImage normalised(ConfigImage image) {
  // Texts come back byte for byte, whatever their fields could show; only
  // the 13 flags of a phone row are kept.
  for (std::size_t n = 0; n < kPhoneSlots; ++n)
    writeWord(image, cfg::kPhoneFlags + 4 * n, readWord(image, cfg::kPhoneFlags + 4 * n) & 0x1FFF);
  uint32_t general = readWord(image, cfg::kGeneralOptions);
  // Relay 1 has no "Альт.": mode 3 is shown unselected and stored as 0.
  if ((general & 3) == 3) general &= ~3u;
  writeWord(image, cfg::kGeneralOptions, general);
  updateChecksum(image);
  return image;
}

struct ConfigRoundTrip : test::AppFixture {
  ConfigTab& tab = *window.configTab;
  void showAndCollect(const ConfigImage& image) {
    config().image = image;
    config().editor().showConfig(true);
    config().editor().collectConfig(true);
  }
};

TEST_F(ConfigRoundTrip, RandomImagesComeBackAsTheyWere) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 200; ++round) {
    ConfigImage image;
    for (auto& b : image) b = static_cast<uint8_t>(random());
    showAndCollect(image);
    const ConfigImage expected = normalised(image);
    for (std::size_t i = 0; i < image.size(); ++i)
      ASSERT_EQ(config().image[i], expected[i]) << "round " << round << ", byte 0x" << std::hex << i;
  }
}

TEST_F(ConfigRoundTrip, FullWidthPhoneNumberIsKeptWhole) {
  ConfigImage image;
  loadFactoryConfiguration(image);
  std::memcpy(image.data() + cfg::kPhoneNumbers, "+791234567890123", 16);
  showAndCollect(image);
  EXPECT_EQ(0, std::memcmp(config().image.data() + cfg::kPhoneNumbers, "+791234567890123", 16));
}

TEST_F(ConfigRoundTrip, AnEditedTextIsStoredAsTyped) {
  ConfigImage image;
  loadFactoryConfiguration(image);
  std::memcpy(image.data() + cfg::kDeviceName, "AB\0garbg", 8);
  showAndCollect(image);
  EXPECT_EQ(0, std::memcmp(config().image.data() + cfg::kDeviceName, "AB\0garbg", 8));
  tab.deviceName->setText(QStringLiteral("ABC"));
  config().editor().collectConfig(true);
  EXPECT_EQ(0, std::memcmp(config().image.data() + cfg::kDeviceName, "ABC", 4)) << "ended by a zero";
}

TEST_F(ConfigRoundTrip, OutOfRangeRingCountsAndThermoLimitsAreKept) {
  struct Case {
    uint8_t stored, afterUserStep;
  };
  for (const Case c : {Case{0, 2}, Case{11, 9}, Case{255, 9}}) {
    ConfigImage image;
    loadFactoryConfiguration(image);
    image[cfg::kRingCount] = c.stored;
    showAndCollect(image);
    EXPECT_EQ(config().image[cfg::kRingCount], c.stored);
    if (c.stored == 0) tab.ringCount->stepUp();  // the user's change does count
    else tab.ringCount->stepDown();
    config().editor().collectConfig(true);
    EXPECT_EQ(config().image[cfg::kRingCount], c.afterUserStep);
    // Moved away and back: what the box shows is what is written.
    showAndCollect(image);
    const int first = tab.ringCount->value();
    tab.ringCount->stepUp();
    tab.ringCount->stepDown();
    if (tab.ringCount->value() != first) tab.ringCount->stepUp();  // at the top, back from below
    ASSERT_EQ(tab.ringCount->value(), first);
    config().editor().collectConfig(true);
    EXPECT_EQ(config().image[cfg::kRingCount], first) << "stored " << int{c.stored};
  }
  ConfigImage image;
  loadFactoryConfiguration(image);
  writeThermo(image, {true, -128, 127});
  const ConfigImage before = image;
  ThermoWindow thermo;
  thermo.load(image);
  thermo.store(image);
  EXPECT_EQ(image, before) << "opening and closing the window changes nothing";
}

TEST_F(ConfigRoundTrip, ChoosingALoopTypeKeepsUncollectedEdits) {
  config().loadFactory();
  const ConfigImage before = config().image;
  tab.outputFaultControl->click();
  tab.faultSoundOff->click();
  tab.pollPeriod->button(1 - tab.pollPeriod->checkedId())->click();
  const int newType = 1 - tab.loops[0].type->currentIndex();
  tab.loops[0].type->setCurrentIndex(newType);
  emit tab.loops[0].type->activated(newType);
  config().editor().collectConfig(true);
  const uint32_t was = readWord(before, cfg::kGeneralOptions), now = readWord(config().image, cfg::kGeneralOptions);
  EXPECT_NE(was & (1u << cfg::kOutputFaultControlBit), now & (1u << cfg::kOutputFaultControlBit));
  EXPECT_NE(was & (1u << cfg::kFaultSoundOffBit), now & (1u << cfg::kFaultSoundOffBit));
  EXPECT_NE(was & (1u << cfg::kLoopPollSlowBit), now & (1u << cfg::kLoopPollSlowBit));
  EXPECT_EQ(readWord(config().image, cfg::kLoopSettings) & cfg::kLoopTypeMask, static_cast<uint32_t>(newType));
}

TEST_F(ConfigRoundTrip, OneUserChangeChangesOnlyItsOwnBits) {
  config().loadFactory();
  config().editor().collectConfig(true);
  const ConfigImage before = config().image;
  tab.phones[4].flags[3]->click();
  config().editor().collectConfig(true);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= cfg::kChecksum) continue;
    const uint8_t diff = before[i] ^ config().image[i];
    if (i == cfg::kPhoneFlags + 4 * 4) EXPECT_EQ(diff, 1u << 3);
    else EXPECT_EQ(diff, 0) << "byte 0x" << std::hex << i;
  }
}

}  // namespace
}  // namespace tirm
