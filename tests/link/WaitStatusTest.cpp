#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandFrame.h"
#include "CountingSleeper.h"
#include "SimHidLink.h"

namespace tirm {
namespace {

struct WaitFixture : ::testing::Test {
  sim::PanelModel panel;
  sim::SimHidLink link;
  test::CountingSleeper sleeper;
  CommandFrame frame;
  HidHandle handle = nullptr;

  void SetUp() override {
    link.devices = {&panel};
    handle = link.open(kAppIds.vendor, kAppIds.product);
  }
  FrameIo io() { return FrameIo(link, handle, frame, sleeper); }
};

TEST_F(WaitFixture, BusyAnswersAndTheTimeOut) {
  struct Case {
    int busyReads;
    uint8_t status;
    int sleeps;
  };
  // A 0 on the first read costs one sleep; 500 busy reads end in 0xFF.
  const Case cases[] = {{0, kStatusOk, 1}, {2, kStatusOk, 3}, {499, kStatusOk, 500}, {500, kStatusTimeout, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busyReads);
    panel.busyReads = c.busyReads;
    sleeper.sleeps = 0;
    FrameIo f = io();
    f.send1(CmdConfig, 0);
    EXPECT_EQ(f.waitStatus(), c.status);
    EXPECT_EQ(frame.status(), c.status);
    EXPECT_EQ(sleeper.sleeps, c.sleeps);
    EXPECT_EQ(frame.command(), CmdConfig);
  }
}

TEST_F(WaitFixture, FailedReadsCountAsBusyAndTimeOut) {
  panel.silent = true;
  frame.status() = 0;  // a stale success from an earlier exchange
  FrameIo f = io();
  f.send1(CmdConfig, 0);
  EXPECT_EQ(f.waitStatus(), kStatusTimeout);
}

TEST_F(WaitFixture, NoHandleTimesOutAfterOneFullWait) {
  FrameIo f(link, nullptr, frame, sleeper);
  f.send1(CmdConfig, 0);
  EXPECT_EQ(f.waitStatus(), kStatusTimeout);
  EXPECT_EQ(sleeper.sleeps, 500);
}

TEST_F(WaitFixture, FailedStatusKeepsCommandOfTheReport) {
  panel.failures = {{CmdConfig, 0, 5}};
  FrameIo f = io();
  f.send1(CmdConfig, 0);
  EXPECT_EQ(f.waitStatus(), 5);
  EXPECT_EQ(frame.command(), CmdConfig);
}

TEST_F(WaitFixture, StatusForAnotherCommandOrBlockIsAFailure) {
  struct Case {
    const char* name;
    uint8_t commandXor, indexXor, status;
  };
  const Case cases[] = {{"command", 0x01, 0, kStatusOk}, {"block", 0, 0x02, kStatusOk}, {"both", 0x04, 0x01, kStatusOk},
                        {"failure of another command", 0x01, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel = sim::PanelModel();
    sim::EchoFault fault;
    fault.commandXor = c.commandXor;
    fault.indexXor = c.indexXor;
    panel.echoFaults = {fault};
    if (c.status != kStatusOk) panel.failures = {{-1, -1, c.status}};
    FrameIo f = io();
    f.send1(CmdKeys, 1);
    EXPECT_EQ(f.waitStatus(), kStatusWrongEcho);
    EXPECT_EQ(frame.status(), kStatusWrongEcho);
    EXPECT_EQ(frame.command(), CmdKeys) << "the request's command, not the answer's";
    EXPECT_EQ(frame.index(), 1);
  }
}

TEST_F(WaitFixture, BlockAnswerForAnotherBlockIsAFailure) {
  // The status report is right; the 260-byte block then names block 1.
  struct WrongBlock : sim::SimHidLink {
    bool getFeature(HidHandle h, uint8_t* d, std::size_t n) override {
      const bool ok = sim::SimHidLink::getFeature(h, d, n);
      if (ok && n == kReportLength3) d[3] ^= 1;
      return ok;
    }
  } wrong;
  wrong.devices = {&panel};
  HidHandle h = wrong.open(kAppIds.vendor, kAppIds.product);
  FrameIo f(wrong, h, frame, sleeper);
  f.send1(CmdConfig, 0);
  ASSERT_EQ(f.waitStatus(), kStatusOk);
  f.send1(CmdReadBlock, 0);
  ASSERT_EQ(f.waitStatus(), kStatusOk);
  EXPECT_FALSE(f.get3());
  EXPECT_EQ(frame.status(), kStatusWrongEcho);
  EXPECT_EQ(frame.command(), CmdReadBlock);
  EXPECT_EQ(frame.index(), 0);
}

TEST_F(WaitFixture, PanelWhoseRequestsStallEndsWithinTheWaitLimit) {
  // The kernel lets a feature request to a device that does not answer run
  // for 5 s before it fails; 500 of them would hold the worker 40 minutes.
  struct Clock : Sleeper {
    std::chrono::steady_clock::time_point t{};
    void sleep(std::chrono::milliseconds d) override { t += d; }
    std::chrono::steady_clock::time_point now() override { return t; }
  } clock;
  struct StallingLink : sim::SimHidLink {
    Clock* clock = nullptr;
    int gets = 0;
    bool getFeature(HidHandle, uint8_t*, std::size_t) override {
      ++gets;
      clock->t += std::chrono::seconds(5);
      return false;
    }
  } stalling;
  stalling.clock = &clock;
  stalling.devices = {&panel};
  HidHandle h = stalling.open(kAppIds.vendor, kAppIds.product);
  FrameIo f(stalling, h, frame, clock);
  f.send1(CmdConfig, 0);
  const auto start = clock.t;
  EXPECT_EQ(f.waitStatus(), kStatusTimeout);
  EXPECT_LE(clock.t - start, kStatusWaitLimit + std::chrono::seconds(5) + kStatusPollPeriod);
  EXPECT_LE(stalling.gets, 6);
}

// A clock that only moves when slept on, recording each pause.
struct FakeClock : Sleeper {
  std::chrono::steady_clock::time_point t{};
  std::vector<int> pauses;
  void sleep(std::chrono::milliseconds d) override {
    pauses.push_back(static_cast<int>(d.count()));
    t += d;
  }
  std::chrono::steady_clock::time_point now() override { return t; }
};

int totalOf(const std::vector<int>& pauses) {
  int sum = 0;
  for (int p : pauses) sum += p;
  return sum;
}

TEST_F(WaitFixture, FastRhythmReadsAtOnceThenAfterGrowingPauses) {
  struct Case {
    int busyReads;
    uint8_t status;
    std::vector<int> firstPauses;  // the pauses before the final read, or the first ones of a long wait
    int reads;
  };
  const std::vector<int> growing{1, 2, 5, 10, 20, 50};
  // 0 + 1 + 2 + 5 + 10 + 20 + 50 ms, then 498 pauses of 50 ms: 24988 ms, the
  // next would pass 25 s.
  const Case cases[] = {
      {0, kStatusOk, {}, 1},
      {1, kStatusOk, {1}, 2},
      {3, kStatusOk, {1, 2, 5}, 4},
      {6, kStatusOk, growing, 7},
      {8, kStatusOk, {1, 2, 5, 10, 20, 50, 50, 50}, 9},
      {504, kStatusOk, growing, 505},
      {505, kStatusTimeout, growing, 505},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busyReads);
    panel = sim::PanelModel();
    panel.busyReads = c.busyReads;
    FakeClock clock;
    FrameIo f(link, handle, frame, clock, StatusRhythm::Fast);
    f.send1(CmdConfig, 0);
    EXPECT_EQ(f.waitStatus(), c.status);
    EXPECT_EQ(frame.status(), c.status);
    EXPECT_EQ(frame.command(), CmdConfig);
    EXPECT_EQ(static_cast<int>(clock.pauses.size()), c.reads - 1) << "no pause before the first read";
    ASSERT_GE(clock.pauses.size(), c.firstPauses.size());
    EXPECT_EQ(std::vector<int>(clock.pauses.begin(), clock.pauses.begin() + static_cast<long>(c.firstPauses.size())),
              c.firstPauses);
    EXPECT_LE(totalOf(clock.pauses), 25000);
    EXPECT_EQ(static_cast<int>(panel.log.size()) - 1, c.reads) << "the request, then the status reads";
  }
}

TEST_F(WaitFixture, BothRhythmsGiveABusyPanelTheSameTime) {
  for (StatusRhythm rhythm : {StatusRhythm::Standard, StatusRhythm::Fast}) {
    SCOPED_TRACE(static_cast<int>(rhythm));
    panel = sim::PanelModel();
    panel.busyReads = 1000;
    FakeClock clock;
    FrameIo f(link, handle, frame, clock, rhythm);
    f.send1(CmdConfig, 0);
    EXPECT_EQ(f.waitStatus(), kStatusTimeout);
    EXPECT_GT(totalOf(clock.pauses), 25000 - 50);
    EXPECT_LE(totalOf(clock.pauses), 25000);
  }
}

TEST_F(WaitFixture, FastRhythmKeepsTheChecksAndFailures) {
  struct Case {
    const char* name;
    void (*setUp)(sim::PanelModel&);
    uint8_t status;
  };
  const Case cases[] = {
      {"failure status", [](sim::PanelModel& p) { p.failures = {{CmdConfig, 0, 5}}; }, 5},
      {"failure after busy reads",
       [](sim::PanelModel& p) {
         p.busyReads = 3;
         p.failures = {{CmdConfig, 0, 5}};
       },
       5},
      {"another block echoed",
       [](sim::PanelModel& p) {
         sim::EchoFault fault;
         fault.indexXor = 1;
         p.echoFaults = {fault};
       },
       kStatusWrongEcho},
      {"silent panel", [](sim::PanelModel& p) { p.silent = true; }, kStatusTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel = sim::PanelModel();
    c.setUp(panel);
    FakeClock clock;
    FrameIo f(link, handle, frame, clock, StatusRhythm::Fast);
    f.send1(CmdConfig, 0);
    EXPECT_EQ(f.waitStatus(), c.status);
    EXPECT_EQ(frame.command(), CmdConfig);
    EXPECT_EQ(frame.index(), 0);
  }
}

TEST_F(WaitFixture, FastRhythmEndsWithinTheWaitLimitOnAPanelWhoseRequestsStall) {
  struct StallingLink : sim::SimHidLink {
    FakeClock* clock = nullptr;
    int gets = 0;
    bool getFeature(HidHandle, uint8_t*, std::size_t) override {
      ++gets;
      clock->t += std::chrono::seconds(5);
      return false;
    }
  } stalling;
  FakeClock clock;
  stalling.clock = &clock;
  stalling.devices = {&panel};
  HidHandle h = stalling.open(kAppIds.vendor, kAppIds.product);
  FrameIo f(stalling, h, frame, clock, StatusRhythm::Fast);
  f.send1(CmdConfig, 0);
  EXPECT_EQ(f.waitStatus(), kStatusTimeout);
  EXPECT_LE(clock.t - std::chrono::steady_clock::time_point{}, kStatusWaitLimit + std::chrono::seconds(5) + kStatusPollPeriod);
  EXPECT_LE(stalling.gets, 7);
}

// The simulated panel's time: every report takes the bus's latency, and a
// request keeps the panel busy for its working time. On a fake clock the
// standard rhythm's first read, 50 ms on, finds any work under 50 ms done;
// the fast one keeps asking until the work is done and answers within a
// pause of it.
TEST_F(WaitFixture, WorkingPanelAnswersBusyUntilItsWorkIsDone) {
  struct Case {
    StatusRhythm rhythm;
    int workMs;
    int busyAnswers;
    int doneAtMs;  // on the fake clock, when the wait has its answer (the read's transfer included)
  };
  // Latency 1 ms. Fast, 30 ms of work from t=1: reads at 1, 3, 6, 12, 23 are
  // busy (each 1 ms long, then its pause), the one at 44 answers.
  const Case cases[] = {
      {StatusRhythm::Standard, 0, 0, 1 + 50 + 1},
      {StatusRhythm::Standard, 30, 0, 1 + 50 + 1},
      {StatusRhythm::Standard, 70, 1, 1 + 50 + 1 + 50 + 1},
      {StatusRhythm::Fast, 0, 0, 1 + 1},
      {StatusRhythm::Fast, 2, 1, 1 + 1 + 1 + 1},
      {StatusRhythm::Fast, 30, 5, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.rhythm)) + "/" + std::to_string(c.workMs));
    panel = sim::PanelModel();
    FakeClock clock;
    panel.timeSource = &clock;
    panel.latency = std::chrono::milliseconds(1);
    panel.workTimes = {{sim::Mode::Application, CmdConfig, 0, std::chrono::milliseconds(c.workMs)}};
    FrameIo f(link, handle, frame, clock, c.rhythm);
    f.send1(CmdConfig, 0);
    EXPECT_EQ(f.waitStatus(), kStatusOk);
    EXPECT_EQ(panel.busyAnswers(), c.busyAnswers);
    EXPECT_EQ((clock.t - std::chrono::steady_clock::time_point{}).count(),
              std::chrono::steady_clock::duration(std::chrono::milliseconds(c.doneAtMs)).count());
    EXPECT_EQ(panel.worked.count(), c.workMs);
  }
}

TEST_F(WaitFixture, WorkTimesMatchCommandIndexAndMode) {
  FakeClock clock;
  panel.timeSource = &clock;
  panel.workTimes = {{sim::Mode::Application, CmdConfig, 1, std::chrono::milliseconds(20)},
                     {sim::Mode::Application, CmdKeys, -1, std::chrono::milliseconds(7)},
                     {sim::Mode::Loader, LdrErasePage, -1, std::chrono::milliseconds(40)}};
  struct Case {
    sim::Mode mode;
    uint8_t command, index;
    int workMs;
  };
  const Case cases[] = {{sim::Mode::Application, CmdConfig, 1, 20}, {sim::Mode::Application, CmdConfig, 0, 0},
                        {sim::Mode::Application, CmdKeys, 2, 7},    {sim::Mode::Application, LdrErasePage, 0, 7},
                        {sim::Mode::Loader, LdrErasePage, 3, 40},   {sim::Mode::Loader, CmdConfig, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.index));
    panel.mode = c.mode;
    const auto before = panel.worked;
    HidHandle h = link.open(panel.vendorId(), panel.productId());
    FrameIo f(link, h, frame, clock, StatusRhythm::Fast);
    f.send1(c.command, c.index);
    f.waitStatus();
    EXPECT_EQ((panel.worked - before).count(), c.workMs);
  }
}

TEST_F(WaitFixture, FailedGetMarksTheFrameAsFailed) {
  FrameIo f = io();
  f.send1(CmdReadState, 0);
  ASSERT_EQ(f.waitStatus(), kStatusOk);
  panel.silent = true;
  EXPECT_FALSE(f.get2());
  EXPECT_EQ(frame.status(), kStatusTimeout) << "a stale 0 must not pass for success";
}

TEST_F(WaitFixture, OnlyNamedBytesAreWritten) {
  frame.bytes.fill(0xEE);
  FrameIo f = io();
  f.send1(CmdConfig, 1);
  const auto sent = panel.received().back();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], 1);
  EXPECT_EQ(sent[1], 0xEE) << "the status byte of a request is not set";
  EXPECT_EQ(sent[2], CmdConfig);
  EXPECT_EQ(sent[3], 1);
}

TEST_F(WaitFixture, ReportTwoKeepsItsIdInByteZero) {
  FrameIo f = io();
  f.send1(CmdIdentify, 0);
  f.waitStatus();
  ASSERT_TRUE(f.get2());
  EXPECT_EQ(frame.bytes[0], 2);
  EXPECT_EQ(frame.payload()[0], 2);  // generation
}

}  // namespace
}  // namespace tirm
