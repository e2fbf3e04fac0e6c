// The standard (50 ms) and the fast status rhythm against the floor a real
// USB bus gives: the simulated panel takes 1 ms per report and works on the
// commands that change its memory for as long as a panel plausibly does.
// Each operation runs in both rhythms, in this process, on the worker's
// operation runner with real sleeps, and prints:
//   transfers   the reports a panel that had done its work by every first
//               status read needs (busy answers do not count)
//   work        the panel's working time, summed over the commands
//   floor       transfers x latency + work: no program can be faster
//   standard    wall time, and its ratio to its own floor (every status wait
//               sleeps 50 ms: transfers x latency + waits x 50 ms)
//   fast        wall time, the busy answers it met, its ratio to the floor
// Prints figures; never fails.
#include <QByteArray>
#include <any>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AllOperations.h"
#include "SimHidLink.h"
#include "SoundWriteChain.h"
#include "UpdateProducer.h"
#include "UpdateSteps.h"

using namespace tirm;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds kLatency{1};
constexpr uint16_t kEvents = 65535;

// Working times: commits of the configuration and the keys, erasing and
// storing a voice file, erasing a flash page and writing a block take a
// panel milliseconds; preparing a batch of events a little; the rest is
// answered as it arrives.
const std::vector<sim::WorkTime> kWork = {
    {sim::Mode::Application, CmdConfig, 1, milliseconds(20)},
    {sim::Mode::Application, CmdKeys, 1, milliseconds(20)},
    {sim::Mode::Application, CmdLog, 2, milliseconds(2)},
    {sim::Mode::Application, CmdModule, 2, milliseconds(20)},
    {sim::Mode::Application, CmdModule, 3, milliseconds(10)},
    {sim::Mode::Loader, LdrErasePage, -1, milliseconds(20)},
    {sim::Mode::Loader, LdrWriteFirmware, -1, milliseconds(2)},
    {sim::Mode::Loader, LdrWriteLoader, -1, milliseconds(2)},
};

struct Bus {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  RealSleeper sleeper;
  OperationMailbox mailbox;

  explicit Bus(StatusRhythm rhythm) {
    panel.latency = kLatency;
    panel.workTimes = kWork;
    link.devices = {&panel};
    mailbox.rhythm = rhythm;
  }

  // Posts, runs and acknowledges one operation; its status (0xFF when it
  // was dropped for want of its device).
  uint8_t run(uint8_t code, std::any data = {}) {
    mailbox.post(code, std::move(data));
    executeOperation(code, mailbox, link, dfu, sleeper, programOperations());
    const bool done = mailbox.done.load() == code;
    const uint8_t status = mailbox.frame.status();
    if (done) mailbox.acknowledge();
    return done ? status : kStatusTimeout;
  }
  // Finds the panel as the poll does.
  void poll() { run(OpPoll); }
};

struct Measure {
  double seconds = 0;
  int transfers = 0;     // without the busy answers
  int busy = 0;          // status reads answered busy
  int waits = 0;         // status waits
  double workMs = 0;
  bool ok = false;
};

Measure measure(StatusRhythm rhythm, const std::function<bool(Bus&)>& operation, const std::function<void(Bus&)>& setUp) {
  Bus bus(rhythm);
  if (setUp) setUp(bus);
  bus.poll();
  bus.panel.clearLog();
  bus.panel.worked = milliseconds(0);
  Measure m;
  const auto start = Clock::now();
  m.ok = operation(bus);
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.busy = bus.panel.busyAnswers();
  m.transfers = static_cast<int>(bus.panel.log.size()) - m.busy;
  for (const sim::Exchange& e : bus.panel.log)
    if (!e.set && e.bytes.size() == kReportLength1 && e.bytes[0] == 1) ++m.waits;
  m.waits -= m.busy;
  m.workMs = double(bus.panel.worked.count());
  return m;
}

bool readLog(Bus& b) {
  if (b.run(OpReadLogHeader) != kStatusOk) return false;
  const uint16_t count = b.mailbox.data<LogHeader>().eventCount;
  return b.run(OpReadEvents, LogRead{count, {}}) == kStatusOk && b.mailbox.data<LogRead>().events.size() == count;
}

bool writeVoice(Bus& b) {
  SoundWriteChain chain;
  for (SoundNext next = chain.start();;) {
    const uint8_t status = b.run(next.post, chain.transfer());
    next = chain.complete(status);
    if (next.outcome == SoundOutcome::Succeeded) return true;
    if (next.outcome != SoundOutcome::Continue) return false;
  }
}

// The HID path of an update as its window runs it, from an application-mode
// panel: backup reads, loader start, erase, writes, verifies, restart. The
// simulated panel changes mode at once; a real one is off the bus for about
// a second each time, which neither rhythm changes.
bool updateThroughTheLoader(Bus& b, const UpdateFile& file) {
  UpdateChain chain(1, true);
  std::vector<uint8_t> plain;
  uint8_t code = OpPoll;
  std::any data;
  for (int steps = 0; steps < 100; ++steps) {
    const uint8_t status = b.run(code, std::move(data));
    const OperationMailbox& m = b.mailbox;
    const Transfer* transfer = m.find<Transfer>();  // the loader path leaves no DFU result
    const UpdateNext next = chain.complete({code, status, m.appPresent.load() != 0, m.loaderPresent.load() != 0,
                                            m.dfuPresent.load() != 0, transfer ? transfer->dfuResult : uint8_t{0}});
    switch (next.outcome) {
      case UpdateOutcome::Wait: code = OpPoll; break;
      case UpdateOutcome::Post: {
        const UpdateStepRow& row = updateStepRow(next.step);
        code = row.code;
        if (next.step == UpdateStep::BackupConfig) data = ConfigImage{};
        else if (next.step == UpdateStep::BackupKeys) data = emptyKeyList();
        else data = updateStepTransfer(row, file.image, plain, file.loaderParameter);
        break;
      }
      case UpdateOutcome::Succeeded: return true;
      default: return false;
    }
  }
  return false;
}

void printRow(const char* name, const Measure& standard, const Measure& fast) {
  const double floorS = (standard.transfers * double(kLatency.count()) + standard.workMs) / 1000.0;
  const double standardFloorS = (standard.transfers * double(kLatency.count()) + standard.waits * 50.0) / 1000.0;
  std::printf("%-26s %9d %7.0f %9.3f %10.3f %8.4f %9.3f %6d %8.3f %8.3f%s\n", name, standard.transfers,
              standard.workMs, floorS, standard.seconds, standard.seconds / standardFloorS, fast.seconds, fast.busy,
              fast.seconds / floorS, fast.seconds / standard.seconds,
              standard.ok && fast.ok && standard.transfers == fast.transfers ? "" : "  (failed!)");
}

}  // namespace

int main() {
  UpdateFileContents contents;
  contents.loaderParameter = 0x2A;
  contents.firmware.assign(65536, 0x5A);
  contents.loader.assign(6144, 0xA5);
  const UpdateFileResult parsed = parseUpdateFile(*makeUpdateFile(contents));
  const UpdateFile& file = *parsed.file;

  struct Case {
    const char* name;
    std::function<bool(Bus&)> operation;
    std::function<void(Bus&)> setUp;
  };
  const std::vector<Case> cases = {
      {"configuration read", [](Bus& b) { return b.run(OpReadConfig) == kStatusOk; }, nullptr},
      {"configuration write",
       [](Bus& b) { return b.run(OpWriteConfig, ConfigImage(b.panel.config)) == kStatusOk; }, nullptr},
      {"key read", [](Bus& b) { return b.run(OpReadKeys, emptyKeyList()) == kStatusOk; }, nullptr},
      {"key write", [](Bus& b) { return b.run(OpWriteKeys, emptyKeyList()) == kStatusOk; }, nullptr},
      {"voice write (33 files)", writeVoice, nullptr},
      {"update via HID loader", [&file](Bus& b) { return updateThroughTheLoader(b, file); }, nullptr},
      {"65535-event read", readLog, [](Bus& b) { b.panel.events.assign(kEvents, {1, 2, 3, 4, 5, 6, 7, 8}); }},
  };

  std::printf("simulated panel: %lld ms per report; working times: configuration and key commits 20 ms, voice file\n"
              "erase 20 ms and store 10 ms, event batch 2 ms; loader page erase 20 ms, block write 2 ms\n\n",
              static_cast<long long>(kLatency.count()));
  std::printf("%-26s %9s %7s %9s %10s %8s %9s %6s %8s %8s\n", "operation", "transfers", "work ms", "floor s",
              "standard s", "std/50ms", "fast s", "busy", "fast/fl", "fast/std");
  Measure logStandard, logFast;
  for (const Case& c : cases) {
    const Measure standard = measure(StatusRhythm::Standard, c.operation, c.setUp);
    const Measure fast = measure(StatusRhythm::Fast, c.operation, c.setUp);
    printRow(c.name, standard, fast);
    std::fflush(stdout);
    logStandard = standard;
    logFast = fast;
  }
  const double floorS = (logStandard.transfers * double(kLatency.count()) + logStandard.workMs) / 1000.0;
  std::printf("\nstd/50ms: the standard rhythm against its own floor, transfers x latency + status waits x 50 ms "
              "(target at most 1.02)\nfast/fl: the fast rhythm against the floor (target at most 1.3 for the log); "
              "fast/std: target at most 0.2 for the log\n");
  std::printf("fast 65535-event read: %.2f s; default: %.2f s; floor: %.2f s; fast/floor: %.3f\n", logFast.seconds,
              logStandard.seconds, floorS, logFast.seconds / floorS);
  return 0;
}
