/*
 * Tests pollPresence, which sets appPresent, loaderPresent and dfuPresent from what it finds. It
 * sets accessRefused when a device is listed but will not open, and the next successful poll
 * clears it. The tests show that an application panel found first keeps the DFU link from being
 * searched. A flagged panel is checked again on the next poll and cleared once it is gone. FakeDfu
 * scripts the DFU link's answers and counts its searches.
 */
#include <gtest/gtest.h>

#include "WorkerFixture.h"

namespace tirm {
namespace {

struct FakeDfu : NullDfuLink {
  bool availableAnswer = true;
  bool attached = false;
  bool refused = false;  // listed, but the system will not open it
  int finds = 0;
  bool available() override { return availableAnswer; }
  // Counts searches so a test can show the DFU link was never asked.
  bool found(uint16_t, uint16_t) override { ++finds; return attached; }
  bool open(uint16_t, uint16_t) override { return attached && !refused; }
  bool close() override { return true; }
};

struct Presence : test::WorkerFixture {
  FakeDfu fakeDfu;
  sim::PanelModel second;
  void poll() { pollPresence(mailbox, link, fakeDfu); }
  std::array<int, 3> flags() const {
    return {mailbox.appPresent.load(), mailbox.loaderPresent.load(), mailbox.dfuPresent.load()};
  }
};

TEST_F(Presence, FindsEachKindAlone) {
  mailbox.appPresent = 0;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{1, 0, 0}));
  panel.mode = sim::Mode::Loader;
  poll();  // the flagged application panel is tested again and is gone
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 0}));
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 1, 0}));
  panel.plugged = false;
  fakeDfu.attached = true;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 1}));
}

TEST_F(Presence, FirstKindFoundKeepsTheOthersFromBeingLookedFor) {
  mailbox.appPresent = 0;
  fakeDfu.attached = true;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{1, 0, 0}));
  // The application panel was found first, so the DFU link was never searched.
  EXPECT_EQ(fakeDfu.finds, 0);
}

TEST_F(Presence, UnavailableDfuLinkClearsTheFlag) {
  mailbox.appPresent = 0;
  panel.plugged = false;
  mailbox.dfuPresent = 1;
  fakeDfu.attached = true;
  // An unavailable library clears dfuPresent even though the fake reports the device attached.
  fakeDfu.availableAnswer = false;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Presence, PanelThatRefusesToOpenCountsAsAbsentButIsReported) {
  mailbox.appPresent = 0;
  panel.refuseOpen = true;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(mailbox.accessRefused.load(), 1);
  panel.refuseOpen = false;
  poll();
  // Cleared by the next poll, which can open the panel.
  EXPECT_EQ(mailbox.accessRefused.load(), 0);
}

TEST_F(Presence, BootloaderThatRefusesToOpenCountsAsAbsentButIsReported) {
  mailbox.appPresent = 0;
  panel.plugged = false;
  fakeDfu.attached = true;
  fakeDfu.refused = true;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(mailbox.accessRefused.load(), 1);
  fakeDfu.refused = false;
  poll();
  EXPECT_EQ(flags(), (std::array<int, 3>{0, 0, 1}));
  EXPECT_EQ(mailbox.accessRefused.load(), 0);
}

TEST_F(Presence, FirstMatchingDeviceInEnumerationOrderIsUsed) {
  second.board = 2;
  // Both devices match; the first one listed answers and the other receives nothing.
  link.devices = {&second, &panel};
  run(OpIdentify);
  EXPECT_EQ(mailbox.identification.board, 2);
  EXPECT_TRUE(panel.received().empty());
}

}  // namespace
}  // namespace tirm
