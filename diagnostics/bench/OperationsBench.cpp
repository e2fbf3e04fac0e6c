// Runs each operation against the simulated panel answering at once, with the
// real 50 ms status poll, and prints its wall time against the protocol floor
// (status waits x 50 ms). Then measures the CPU time of an idle worker.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "AllOperations.h"
#include "DeviceWorker.h"
#include "Operations.h"
#include "SimHidLink.h"

using namespace tirm;
using Clock = std::chrono::steady_clock;

namespace {

// Counts every sleep it is asked for and still sleeps the full time, so the wall time stays real
// while the count gives the number of status waits.
struct CountingRealSleeper : Sleeper {
  int sleeps = 0;
  void sleep(std::chrono::milliseconds d) override {
    ++sleeps;
    std::this_thread::sleep_for(d);
  }
};

// Returns the user plus system CPU time of the whole process, not of one thread, so the
// idle-worker figure also holds whatever the sleeping main thread spends.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // The microsecond parts are added before the division, so 0.7 s and 0.6 s of them give 1.3 s,
  // carried correctly into the total.
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // Only an exact first argument of --quick counts; it drops the firmware-write case and shortens
  // the idle measure from 10 s to 2 s.
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  std::vector<uint8_t> firmware(65536, 0x5A), loader(6144, 0xA5), sound(3590, 0x3C);
  struct Case {
    const char* name;
    uint8_t code;
    bool loaderMode;
    // Runs after the mode is set and before the operation, so it can preload panel memory or the
    // mailbox's transfer for that case.
    std::function<void(OperationMailbox&, sim::PanelModel&)> setUp;
  };
  const std::vector<Case> cases = {
      {"OpIdentify", OpIdentify, false, nullptr},
      {"OpReadState", OpReadState, false, nullptr},
      {"OpReadConfig", OpReadConfig, false, nullptr},
      {"OpWriteConfig", OpWriteConfig, false, nullptr},
      {"OpReadKeys", OpReadKeys, false, nullptr},
      {"OpWriteKeys", OpWriteKeys, false, nullptr},
      {"OpReadKeyAtReader", OpReadKeyAtReader, false, nullptr},
      {"OpReadLogHeader", OpReadLogHeader, false, nullptr},
      {"OpReadEvents (1300)", OpReadEvents, false,
       [](OperationMailbox& m, sim::PanelModel& p) { p.events.resize(1300); m.data<LogRead>().eventCount = 1300; }},
      {"OpSetClock", OpSetClock, false, nullptr},
      {"OpSoundModeOn", OpSoundModeOn, false, nullptr},
      {"OpEraseSoundFile", OpEraseSoundFile, false, [](OperationMailbox&, sim::PanelModel& p) { p.soundMode = true; }},
      {"OpWriteSoundFile (3590 B)", OpWriteSoundFile, false,
       [&](OperationMailbox& m, sim::PanelModel& p) { p.soundMode = true; m.data<Transfer>().data = sound.data(); m.data<Transfer>().length = 3590; }},
      {"OpReadImei", OpReadImei, false, nullptr},
      {"OpStartLoader", OpStartLoader, false,
       [&](OperationMailbox& m, sim::PanelModel&) { m.data<Transfer>().data = loader.data(); m.data<Transfer>().length = 6144; }},
      {"OpStartLoaderV1", OpStartLoaderV1, false,
       [&](OperationMailbox& m, sim::PanelModel&) { m.data<Transfer>().data = loader.data(); m.data<Transfer>().length = 6144; }},
      {"OpLoaderErase", OpLoaderErase, true, [&](OperationMailbox& m, sim::PanelModel&) { m.data<Transfer>().length = 131072; }},
      {"OpLoaderWrite (firmware)", OpLoaderWrite, true,
       [&](OperationMailbox& m, sim::PanelModel&) { m.data<Transfer>().data = firmware.data(); m.data<Transfer>().length = 65536; }},
      {"OpLoaderVerify (loader)", OpLoaderVerify, true,
       [&](OperationMailbox& m, sim::PanelModel& p) {
         // Puts the same bytes into the panel's loader memory that the verify is handed as its
         // data.
         std::copy(loader.begin(), loader.end(), p.loader.begin());
         m.data<Transfer>().data = loader.data(); m.data<Transfer>().length = 6144; m.data<Transfer>().selector = 1;
       }},
  };
  std::printf("%-28s %6s %10s %10s %7s\n", "operation", "waits", "wall ms", "floor ms", "ratio");
  double worst = 0;
  for (const Case& c : cases) {
    if (quick && c.code == OpLoaderWrite) continue;
    // Each case gets a new panel, link, sleeper and mailbox, so no count or mode carries over from
    // the case before.
    sim::PanelModel panel;
    sim::SimHidLink link;
    link.devices = {&panel};
    NullDfuLink dfu;
    CountingRealSleeper sleeper;
    OperationMailbox mailbox;
    // Loader cases mark only the loader as present and switch the panel to loader mode; the rest
    // mark only the application.
    if (c.loaderMode) {
      panel.mode = sim::Mode::Loader;
      mailbox.loaderPresent = 1;
    } else {
      mailbox.appPresent = 1;
    }
    if (c.setUp) c.setUp(mailbox, panel);
    mailbox.op = c.code;
    const auto start = Clock::now();
    executeOperation(c.code, mailbox, link, dfu, sleeper, programOperations());
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Every counted sleep is priced at 50 ms whatever duration it asked for, so the floor assumes
    // each sleep is a status wait.
    const double floor = sleeper.sleeps * 50.0;
    // With no sleeps the ratio is 0 and cannot raise the worst; 3 sleeps and 152.4 ms of wall time
    // give 150 ms and 1.016.
    const double ratio = floor > 0 ? wall / floor : 0;
    worst = std::max(worst, ratio);
    // A nonzero status in the mailbox's frame after the run marks the case failed.
    std::printf("%-28s %6d %10.1f %10.1f %7.4f%s\n", c.name, sleeper.sleeps, wall, floor, ratio,
                mailbox.frame.status() ? "  (failed!)" : "");
  }
  std::printf("worst ratio: %.4f (target at most 1.02)\n", worst);

  // An idle worker sleeps on the mailbox: it must cost next to nothing.
  sim::PanelModel panel;
  sim::SimHidLink link;
  link.devices = {&panel};
  NullDfuLink dfu;
  RealSleeper sleeper;
  OperationMailbox mailbox;
  // The worker is started and never given an operation, so the CPU measured across the sleep below
  // is what it costs while it waits.
  DeviceWorker worker(mailbox, link, dfu, sleeper, programOperations());
  worker.start();
  const int seconds = quick ? 2 : 10;
  const double before = cpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::printf("idle worker: %.4f s CPU in %d s\n", cpuSeconds() - before, seconds);
  // Stopped only after the figure is printed, so shutting down is not part of the measured time.
  worker.stop();
  return 0;
}
