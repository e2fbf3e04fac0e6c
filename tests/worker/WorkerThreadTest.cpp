// The worker thread and the mailbox hand-over, run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "DeviceWorker.h"
#include "SimHidLink.h"

namespace tirm {
namespace {

using namespace std::chrono_literals;

struct ThreadFixture : ::testing::Test {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  DeviceWorker worker{mailbox, link, dfu, sleeper, programOperations()};

  void SetUp() override {
    link.devices = {&panel};
    worker.start();
  }
  void TearDown() override { worker.stop(); }

  // Waits like the GUI does: for a completion, or for a dropped operation.
  uint8_t waitDone() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (mailbox.done.load() == 0 && !mailbox.idle() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    return mailbox.done.load();
  }
};

TEST_F(ThreadFixture, PollThenIdentifyThenReadConfig) {
  ASSERT_TRUE(mailbox.post(OpPoll));
  EXPECT_EQ(waitDone(), OpPoll);
  EXPECT_EQ(mailbox.appPresent.load(), 1);
  EXPECT_FALSE(mailbox.post(OpIdentify)) << "no posting while a completion is pending";
  mailbox.acknowledge();

  ASSERT_TRUE(mailbox.post(OpReadConfig));
  EXPECT_EQ(waitDone(), OpReadConfig);
  EXPECT_EQ(mailbox.frame.status(), 0);
  EXPECT_EQ(mailbox.data<ConfigImage>(), panel.config);
  mailbox.acknowledge();
}

TEST_F(ThreadFixture, ChainedOperationStartsOnlyAfterAcknowledge) {
  mailbox.appPresent = 1;
  panel.events.resize(40);
  ASSERT_TRUE(mailbox.post(OpReadLogHeader));
  ASSERT_EQ(waitDone(), OpReadLogHeader);
  ASSERT_TRUE(mailbox.chain(OpReadEvents, LogRead{mailbox.data<LogHeader>().eventCount, {}}));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(mailbox.done.load(), OpReadLogHeader) << "the chained operation waits";
  mailbox.acknowledge();
  EXPECT_EQ(waitDone(), OpReadEvents);
  EXPECT_EQ(mailbox.done.load(), OpReadEvents);
  EXPECT_EQ(mailbox.data<LogRead>().events.size(), 40u);
  mailbox.acknowledge();
}

TEST_F(ThreadFixture, DroppedOperationLeavesTheMailboxIdle) {
  ASSERT_TRUE(mailbox.post(OpReadConfig));  // no presence flag set
  EXPECT_EQ(waitDone(), 0);
  EXPECT_TRUE(mailbox.idle());
  EXPECT_TRUE(panel.received().empty());
}

TEST_F(ThreadFixture, ManyOperationsInARow) {
  mailbox.appPresent = 1;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(mailbox.post(i % 2 ? OpReadState : OpPoll));
    ASSERT_NE(waitDone(), 0);
    mailbox.acknowledge();
  }
  EXPECT_GE(panel.received().size(), 100u);
}

}  // namespace
}  // namespace tirm
