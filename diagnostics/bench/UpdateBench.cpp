// Runs a whole firmware update of an application-mode panel through the
// update procedure (backup reads, loader start, erase, writes, verifies,
// restart), with the worker on its own thread, the real 50 ms status poll,
// the procedure's real 300 ms presence poll and the simulated panel
// answering at once, and prints the wall time against its floor.
// Every status wait sleeps one poll period before its first read, so with a
// panel that is never busy each wait costs exactly 50 ms. The panel is off
// the bus for a fixed time while it restarts into its loader, as a real one
// is; the floor is the number of status waits x 50 ms plus that time. What
// is above it is the procedure's own cost: the polls that find the loader,
// its 1 ms mailbox check, posting, the window, the USB exchanges.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "AllOperations.h"
#include "Controller.h"
#include "DeviceWorker.h"
#include "Dialogs.h"
#include "SimHidLink.h"
#include "StatusStrip.h"
#include "UpdateProcedure.h"
#include "UpdateProducer.h"

using namespace tirm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kReenumeration = std::chrono::milliseconds(1000);

struct CountingRealSleeper : Sleeper {
  std::atomic<int> sleeps{0};
  std::atomic<long long> overrunUs{0};  // time slept beyond what was asked
  void sleep(std::chrono::milliseconds d) override {
    ++sleeps;
    const auto start = Clock::now();
    std::this_thread::sleep_for(d);
    overrunUs += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start - d).count();
  }
};

struct QuietDialogs : Dialogs {
  int errors = 0;
  int successes = 0;
  bool message(MessageKind kind, const QString&, const QString&) override {
    errors += kind == MessageKind::Error || kind == MessageKind::Warning;
    successes += kind == MessageKind::Information;
    return true;
  }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// The simulated bus, on which the panel is absent for kReenumeration after
// each change of mode.
class ReenumeratingLink : public sim::SimHidLink {
 public:
  explicit ReenumeratingLink(sim::PanelModel& panel) : panel_(panel), mode_(panel.mode) { devices = {&panel}; }
  HidHandle open(uint16_t vendorId, uint16_t productId, OpenResult* result = nullptr) override {
    {
      std::lock_guard lock(mutex_);
      if (panel_.mode != mode_) {
        mode_ = panel_.mode;
        backAt_ = Clock::now() + kReenumeration;
      }
      if (Clock::now() < backAt_) {
        if (result) *result = OpenResult::Absent;
        return nullptr;
      }
    }
    return SimHidLink::open(vendorId, productId, result);
  }

 private:
  sim::PanelModel& panel_;
  std::mutex mutex_;
  sim::Mode mode_;
  Clock::time_point backAt_{};
};

// Status waits of the whole update from the step table: backup reads
// (configuration 2, keys 1 + 4), loader start 24 blocks, erase 1 + 64 + 1,
// firmware write 1 + 256 + 1, loader write 1 + 24 + 1, verifies 1 + 256 and
// 1 + 24; the restart has none.
constexpr int kExpectedWaits = 2 + 5 + 24 + 66 + 258 + 26 + 257 + 25;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 && std::string(argv[1]) == "--quick" ? 1 : 3;

  UpdateFileContents contents;
  contents.loaderParameter = 0x2A;
  contents.firmware.assign(65536, 0x5A);
  contents.loader.assign(6144, 0xA5);
  const UpdateFileResult parsed = parseUpdateFile(*makeUpdateFile(contents));

  std::printf("%-4s %6s %10s %10s %7s %12s %14s\n", "run", "waits", "wall ms", "floor ms", "ratio", "overslept ms",
              "ratio w/o slack");
  double worst = 0, worstOwn = 0;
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
    ReenumeratingLink link(panel);
    NullDfuLink dfu;
    CountingRealSleeper sleeper;
    DeviceWorker worker(mailbox, link, dfu, sleeper, programOperations());
    worker.start();
    mailbox.appPresent = 1;
    mailbox.identified = 1;
    mailbox.updateKind = 1;
    QTemporaryDir backups;

    UpdateProcedure procedure(controller, *parsed.file, UpdateTiming{}, backups.path());
    const auto start = Clock::now();
    procedure.run();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    worker.stop();
    const int waits = sleeper.sleeps.load();
    const double floor = waits * 50.0 + std::chrono::duration<double, std::milli>(kReenumeration).count();
    const double overslept = double(sleeper.overrunUs.load()) / 1000.0;
    const double ratio = wall / floor;
    const double ownRatio = (wall - overslept) / floor;
    worst = std::max(worst, ratio);
    worstOwn = std::max(worstOwn, ownRatio);
    const bool ok = dialogs.errors == 0 && dialogs.successes == 1 && procedure.backup().complete();
    std::printf("%-4d %6d %10.1f %10.1f %7.4f %12.1f %14.4f%s%s\n", run + 1, waits, wall, floor, ratio, overslept,
                ownRatio, ok ? "" : "  (failed!)",
                waits == kExpectedWaits ? "" : "  (unexpected number of waits)");
  }
  std::printf("status waits expected from the step table: %d; re-enumeration %lld ms\n", kExpectedWaits,
              static_cast<long long>(kReenumeration.count()));
  std::printf("worst ratio: %.4f (target at most 1.02)\n", worst);
  std::printf("worst ratio without the time the 50 ms sleeps overslept (the system's timer slack and load, not "
              "the procedure's): %.4f\n",
              worstOwn);
  return 0;
}
