// Writes the 33 voice messages through the sound window's procedure, with the
// worker on its own thread, the real 50 ms status poll and the simulated panel
// answering at once, and prints the wall time against the protocol floor.
// Every status wait sleeps one poll period before its first read, so with a
// panel that is never busy each wait costs exactly 50 ms: the floor is the
// number of status waits x 50 ms. What is above it is the procedure's own
// cost: its 1 ms mailbox check, posting, the window, the USB exchanges.
#include <QApplication>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "AllOperations.h"
#include "Controller.h"
#include "DeviceWorker.h"
#include "Dialogs.h"
#include "SimHidLink.h"
#include "Operations.h"
#include "SoundWriteChain.h"
#include "SoundWriteProcedure.h"
#include "StatusStrip.h"
#include "VoiceFileSet.h"

using namespace tirm;
using Clock = std::chrono::steady_clock;

namespace {

struct CountingRealSleeper : Sleeper {
  std::atomic<int> sleeps{0};
  void sleep(std::chrono::milliseconds d) override {
    ++sleeps;
    std::this_thread::sleep_for(d);
  }
};

struct QuietDialogs : Dialogs {
  int errors = 0;
  bool message(MessageKind kind, const QString&, const QString&) override {
    errors += kind == MessageKind::Error || kind == MessageKind::Warning;
    return true;
  }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Status waits of a full write, from the files' sizes: mode-on, 33 erases,
// each file's 256-byte blocks and its length report, mode-off.
int expectedWaits() {
  int waits = 1 + kVoiceFileCount + 1;
  for (int n = 0; n < kVoiceFileCount; ++n) waits += static_cast<int>((voiceFileBytes(n) + 255) / 256) + 1;
  return waits;
}

// The same 68 operations run one after another on this thread, without the
// window: what the worker and the sleeps alone cost.
double chainAlone(int& waits) {
  sim::PanelModel panel;
  sim::SimHidLink link;
  link.devices = {&panel};
  NullDfuLink dfu;
  CountingRealSleeper sleeper;
  OperationMailbox mailbox;
  mailbox.appPresent = 1;
  SoundWriteChain chain;
  const auto start = Clock::now();
  for (SoundNext next = chain.start(); next.post != OpNone; next = chain.complete(mailbox.frame.status())) {
    mailbox.post(next.post, chain.transfer());
    executeOperation(next.post, mailbox, link, dfu, sleeper, programOperations());
    mailbox.acknowledge();
  }
  waits = sleeper.sleeps.load();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 && std::string(argv[1]) == "--quick" ? 1 : 3;

  std::printf("the whole write through the sound window:\n");
  std::printf("%-4s %6s %10s %10s %7s\n", "run", "waits", "wall ms", "floor ms", "ratio");
  double worst = 0;
  for (int run = 0; run < runs; ++run) {
    QWidget window;
    StatusStrip strip(&window);
    OperationMailbox mailbox;
    QuietDialogs dialogs;
    Controller controller(window, strip, mailbox, dialogs);
    mailbox.onCompletion = [&controller] {
      QMetaObject::invokeMethod(&controller, "completionStep", Qt::QueuedConnection);
    };
    sim::PanelModel panel;
    sim::SimHidLink link;
    link.devices = {&panel};
    NullDfuLink dfu;
    CountingRealSleeper sleeper;
    DeviceWorker worker(mailbox, link, dfu, sleeper, programOperations());
    worker.start();
    mailbox.appPresent = 1;
    mailbox.identified = 1;

    SoundWriteProcedure procedure(controller);
    const auto start = Clock::now();
    const bool ran = procedure.run();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worker.stop();
    const int waits = sleeper.sleeps.load();
    const double floor = waits * 50.0;
    const double ratio = wall / floor;
    worst = std::max(worst, ratio);
    std::printf("%-4d %6d %10.1f %10.1f %7.4f%s%s\n", run + 1, waits, wall, floor, ratio,
                ran && dialogs.errors == 0 ? "" : "  (failed!)",
                waits == expectedWaits() ? "" : "  (unexpected number of waits)");
  }
  int waits = 0;
  const double alone = chainAlone(waits);
  std::printf("chain without the window: %d waits, %.1f ms, ratio %.4f\n", waits, alone, alone / (waits * 50.0));
  std::printf("status waits expected from the file sizes: %d\n", expectedWaits());
  std::printf("worst ratio: %.4f (target at most 1.02)\n", worst);
  return 0;
}
