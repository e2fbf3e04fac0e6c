// The event log at its largest, 65535 records:
//  1. the time from the completion of the read to the list shown (completion
//     step, the model filled, the view laid out and painted);
//  2. the longest stall of the GUI thread while the worker reads the records
//     from the simulated panel, the whole program running as it does on a
//     desk (poll timer, progress display), and the stall of the completion:
//     the longest event the GUI thread handled (its own work) and the
//     longest gap between the ticks of a 1 ms timer (its work plus the
//     system's scheduling, which on a busy machine dominates).
// Prints figures; never fails. --pace MS sets each status wait (default 1 ms;
// the panel's own pace is 50 ms, which makes the read last about 110 s).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "LogActions.h"
#include "LogOperations.h"
#include "Application.h"
#include "Controller.h"
#include "Dialogs.h"
#include "EventListModel.h"
#include "Features.h"
#include "LogTab.h"
#include "MainWindow.h"
#include "SimHidLink.h"
#include "StatusStrip.h"

using namespace tirm;

namespace {

constexpr std::size_t kRecords = 65535;

EventList bigLog() {
  EventList events(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i)
    events[i] = {static_cast<uint8_t>(i % 60), static_cast<uint8_t>(i % 60), 0x10, 0x15, 0x03, 0x24,
                 static_cast<uint8_t>((i % 64) << 2), static_cast<uint8_t>(i % 40)};
  return events;
}

// Answers every box and dialog at once: the benchmark shows none.
struct SilentDialogs : Dialogs {
  bool message(MessageKind, const QString&, const QString&) override { return true; }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

struct PacedSleeper : Sleeper {
  std::chrono::milliseconds pace;
  explicit PacedSleeper(int ms) : pace(ms) {}
  void sleep(std::chrono::milliseconds) override { std::this_thread::sleep_for(pace); }
};

// CPU time of the calling thread: a gap in which the GUI thread spent little
// of it was the system's scheduling, not the program's work.
qint64 threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Times every event the GUI thread handles (outermost dispatch only): the
// program's own work, apart from the system's scheduling of the thread.
class ProbeApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool probing = false;
  qint64 longestNs = 0, longestCpuNs = 0;
  std::string longestWhat;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!probing || depth_ > 0) return QApplication::notify(receiver, event);
    const int type = event->type();
    const char* what = receiver->metaObject()->className();
    QElapsedTimer t;
    t.start();
    const qint64 cpu = threadCpuNs();
    ++depth_;
    const bool result = QApplication::notify(receiver, event);
    --depth_;
    const qint64 ns = t.nsecsElapsed();
    if (ns > longestNs) {
      longestNs = ns;
      longestCpuNs = threadCpuNs() - cpu;
      longestWhat = std::string(what) + " event " + std::to_string(type);
    }
    return result;
  }

 private:
  int depth_ = 0;
};

void showLogTab(MainWindow& window) {
  window.findChild<QTabWidget*>()->setCurrentWidget(window.logTab);
  window.show();
  QApplication::processEvents();
}

double completionToList() {
  MainWindow window;
  OperationMailbox mailbox;
  SilentDialogs dialogs;
  Controller controller(window, *window.statusStrip, mailbox, dialogs);
  controller.adopt(installFeatures(controller, window));
  showLogTab(window);
  double worst = 0;
  for (int run = 0; run < 5; ++run) {
    window.logTab->events->setEvents({});
    QApplication::processEvents();
    // The completion takes the records from the mailbox, as from the worker.
    mailbox.data<LogRead>().events = bigLog();
    mailbox.frame.status() = 0;
    mailbox.frame.command() = 3;
    QElapsedTimer t;
    t.start();
    mailbox.done = OpReadEvents;
    controller.completionStep();
    window.logTab->eventList->viewport()->repaint();  // laid out and painted
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("  run %d: %.2f ms (%d rows)\n", run + 1, ms, window.logTab->events->rowCount());
    worst = std::max(worst, ms);
  }
  return worst;
}

void readStall(ProbeApp& probe, int pace) {
  sim::PanelModel panel;
  panel.events = bigLog();
  ApplicationParts parts;
  parts.makeHid = [&panel] {
    auto link = std::make_unique<sim::SimHidLink>();
    link->devices = {&panel};
    return std::unique_ptr<HidLink>(std::move(link));
  };
  parts.makeDfu = [] { return std::unique_ptr<DfuLink>(std::make_unique<NullDfuLink>()); };
  parts.sleeper = std::make_unique<PacedSleeper>(pace);
  Application app(std::move(parts));
  MainWindow& window = app.window();
  LogTab& tab = *window.logTab;
  showLogTab(window);
  QElapsedTimer wait;
  wait.start();
  while (!app.mailbox().identified && wait.elapsed() < 20000) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  if (!app.mailbox().identified) {
    std::printf("  the simulated panel was not identified\n");
    return;
  }
  while (!app.mailbox().idle()) {
    QApplication::processEvents();
    QThread::msleep(5);
  }

  // A 1 ms timer on the GUI thread: the gap between its ticks is how long
  // the thread was busy.
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), worstRead = 0, worstAt = 0, worstCpu = 0, worstReadCpu = 0, completionGap = 0;
  qint64 lastCpu = threadCpuNs();
  qint64 start = 0;
  long ticks = 0, over20 = 0;
  int progressSeen = 0;
  bool listed = false;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 gap = now - last;
    last = now;
    const qint64 cpuNow = threadCpuNs();
    const qint64 cpu = cpuNow - lastCpu;
    lastCpu = cpuNow;
    ++ticks;
    if (tab.readProgress->isVisible()) progressSeen = std::max(progressSeen, tab.readProgress->value());
    if (listed) return;
    if (tab.events->rowCount() > 0) {
      listed = true;
      completionGap = gap;
    } else {
      if (gap > worstRead) {
        worstRead = gap;
        worstAt = now - start;
        worstCpu = cpu;
      }
      worstReadCpu = std::max(worstReadCpu, cpu);
      if (gap > 20000000) ++over20;
    }
  });
  ticker.start(1);
  probe.probing = true;
  start = clock.nsecsElapsed();
  tab.readDevice->click();
  QEventLoop loop;
  QTimer done;
  QObject::connect(&done, &QTimer::timeout, [&] {
    if (listed) loop.quit();
  });
  done.start(50);
  loop.exec();
  probe.probing = false;
  const double seconds = double(clock.nsecsElapsed() - start) / 1e9;
  ticker.stop();
  std::printf("  read of %d records in %.1f s (%ld GUI ticks), last progress shown %d of %zu\n",
              tab.events->rowCount(), seconds, ticks, progressSeen, kRecords);
  std::printf("  longest event handled on the GUI thread: %.2f ms (%.2f ms of its CPU), %s (target at most 20 ms)\n",
              double(probe.longestNs) / 1e6, double(probe.longestCpuNs) / 1e6, probe.longestWhat.c_str());
  std::printf("  longest gap between 1 ms ticks during the read: %.2f ms, %.0f ms into it (the GUI thread ran"
              " %.2f ms of it); gaps over 20 ms: %ld; the most the thread ran between two ticks: %.2f ms\n",
              double(worstRead) / 1e6, double(worstAt) / 1e6, double(worstCpu) / 1e6, over20,
              double(worstReadCpu) / 1e6);
  std::printf("  GUI stall of the completion that shows the list: %.2f ms\n", double(completionGap) / 1e6);
  std::printf("  status: %s\n", window.statusStrip->operation->text().toStdString().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int pace = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--pace") pace = std::stoi(argv[i + 1]);
  ProbeApp qapp(argc, argv);
  std::printf("completion of a %zu-record read to the list shown:\n", kRecords);
  const double worst = completionToList();
  std::printf("  worst: %.2f ms (target at most 100 ms)\n", worst);
  std::printf("GUI thread while the worker reads %zu records (status wait %d ms):\n", kRecords, pace);
  readStall(qapp, pace);
  return 0;
}
