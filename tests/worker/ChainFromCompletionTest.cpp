// The program chains the next operation as soon as it learns of a
// completion; the worker's completion callback is the earliest such moment,
// on the worker's own thread. The chained operation must still wait until
// the GUI has read the results and acknowledged them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "DeviceWorker.h"
#include "SimHidLink.h"

namespace tirm {
namespace {

using namespace std::chrono_literals;

TEST(ChainFromCompletion, TheChainedOperationWaitsForTheAcknowledgement) {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  link.devices = {&panel};
  panel.events.resize(40);
  mailbox.appPresent = 1;
  std::atomic<int> completions{0};
  mailbox.onCompletion = [&] {
    if (++completions == 1) {
      EXPECT_TRUE(mailbox.chain(OpReadEvents, LogRead{mailbox.data<LogHeader>().eventCount, {}}));
    }
  };
  DeviceWorker worker{mailbox, link, dfu, sleeper, programOperations()};
  worker.start();

  ASSERT_TRUE(mailbox.post(OpReadLogHeader));
  const auto until = [](auto condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return condition();
  };
  ASSERT_TRUE(until([&] { return completions.load() == 1; }, 5000ms));
  // The worker is free now; give a wrongly started operation time to end.
  EXPECT_FALSE(until([&] { return completions.load() > 1; }, 300ms)) << "the chained operation ran early";
  EXPECT_EQ(mailbox.done.load(), OpReadLogHeader) << "the header's completion is still there to be read";
  EXPECT_EQ(mailbox.op.load(), OpReadEvents);
  EXPECT_EQ(mailbox.data<LogRead>().eventCount, 40);
  EXPECT_TRUE(mailbox.data<LogRead>().events.empty()) << "no event was read before the acknowledgement";

  mailbox.acknowledge();
  ASSERT_TRUE(until([&] { return completions.load() == 2; }, 5000ms));
  EXPECT_EQ(mailbox.done.load(), OpReadEvents);
  EXPECT_EQ(mailbox.data<LogRead>().events.size(), 40u);
  mailbox.acknowledge();
  worker.stop();
}

}  // namespace
}  // namespace tirm
