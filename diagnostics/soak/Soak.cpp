// Soak run: the program as main() builds it (the real hidapi link, reaching
// the virtual panel library put first in LD_LIBRARY_PATH, the real clock and
// the single-instance socket) driven for a given time: the configuration
// read and written, the log, the keys, the state and the IMEI read, files
// saved and loaded, with faults and unplugs injected at random. Questions are
// answered Yes as a user would. It prints the cycles done, the failures
// reported as they should be, the resident memory and the longest time the
// GUI thread did not answer: a timer's lateness, and a ping through the
// single-instance socket from another thread. Run by diagnostics/soak.sh.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <stop_token>
#include <thread>
#include <unistd.h>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer runtime's
#endif

#include "LogActions.h"
#include "KeyActions.h"
#include "Application.h"
#include "Colours.h"
#include "ConfigActions.h"
#include "ConfigFiles.h"
#include "Controller.h"
#include "Dialogs.h"
#include "HidapiLink.h"
#include "KeyFiles.h"
#include "LibusbDfuLink.h"
#include "LogFiles.h"
#include "MainWindow.h"
#include "PanelModel.h"
#include "SingleInstance.h"
#include "StatusStrip.h"

namespace {

using namespace tirm;
using Clock = std::chrono::steady_clock;

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Heap bytes in use: flat over hours means nothing accumulates, whatever
// the allocator keeps resident.
long heapKiB() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// File dialogs answered with names in the soak's folder; boxes recorded.
class SoakDialogs : public Dialogs {
 public:
  explicit SoakDialogs(QString path) : path_(std::move(path)) {}
  int errors = 0;
  bool message(MessageKind kind, const QString&, const QString& text) override {
    if (kind == MessageKind::Error || kind == MessageKind::Warning) {
      ++errors;
      std::fprintf(stderr, "soak: file box: %s\n", text.toUtf8().constData());
    }
    return true;
  }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return path_; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
    return path_.chopped(4);  // the extension is appended by the save
  }

 private:
  QString path_;
};

// Pings the single-instance socket: the time from the request to the
// program closing the connection is the GUI thread's answer time.
class Pinger {
 public:
  explicit Pinger(std::string path) : path_(std::move(path)) {}
  std::atomic<long> longestMs{0};
  std::atomic<long> pings{0};
  std::atomic<long> failed{0};

 private:
  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const auto start = Clock::now();
      if (!ping()) {
        ++failed;
        continue;
      }
      const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      ++pings;
      longestMs = std::max(longestMs.load(), ms);
    }
  }
  bool ping() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              write(fd, SingleInstance::kRaiseRequest, 6) == 6;
    char byte;
    pollfd p{fd, POLLIN, 0};
    // The program closes the connection once it has read the request.
    ok = ok && poll(&p, 1, 60000) == 1 && read(fd, &byte, 1) == 0;
    close(fd);
    return ok;
  }
  std::string path_;
  std::jthread thread_{[this](std::stop_token stop) { run(stop); }};  // last: starts after, stops before the rest
};

// The GUI thread's last timer tick, and whether it is in a file round trip
// (the user's own wait, not counted as a pause). When it stays silent, its
// stack is written out: that names what it waits on.
std::atomic<long long> lastTickMs{0};
std::atomic<bool> inFileRoundTrip{false};

// CPU time the calling thread has used: a pause in which the GUI thread
// used little was a wait for the scheduler, not the program's own work.
long long threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void writeStack(int) {
  void* frames[48];
  const int n = backtrace(frames, 48);
  static const char kHead[] = "soak: the GUI thread's stack during a stall:\n";
  (void)!write(2, kHead, sizeof kHead - 1);
  backtrace_symbols_fd(frames, n, 2);
}

class StallWatch {
 public:
  StallWatch() : gui_(pthread_self()) {
    // The first backtrace() loads its unwinder, which a signal handler must not.
    void* warm[4];
    backtrace(warm, 4);
    std::signal(SIGUSR1, writeStack);
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }

 private:
  void run(const std::stop_token& stop) {
    long long dumpedFor = -1;
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const long long last = lastTickMs.load();
      if (last == 0 || inFileRoundTrip || last == dumpedFor || nowMs() - last < 90) continue;
      dumpedFor = last;
      pthread_kill(gui_, SIGUSR1);
    }
  }
  pthread_t gui_;
  std::jthread thread_;
};

// A thread that only sleeps 20 ms at a time: its late wakes are the
// machine's own pauses (a virtual machine's stolen time, the scheduler), to
// tell apart from the GUI thread's.
class MachineClock {
 public:
  struct Span {
    long long from, to;
  };
  MachineClock() {
    spans_.reserve(1 << 16);  // taken before the heap's start figure, so it stays flat
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }
  long longestMs() const { return longest_; }
  long over100() const { return over100_; }
  // How much of [from, to] the machine itself was paused.
  long sharedMs(long long from, long long to) {
    std::lock_guard<std::mutex> lock(mutex_);
    long long shared = 0;
    for (const Span& s : spans_) shared += std::max(0LL, std::min(to, s.to) - std::max(from, s.from));
    return static_cast<long>(shared);
  }

 private:
  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      const long long before = nowMs();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const long long after = nowMs();
      const long late = static_cast<long>(after - before - 20);
      longest_ = std::max(longest_.load(), late);
      if (late > 100) ++over100_;
      if (late > 20) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spans_.size() < spans_.capacity()) spans_.push_back({before + 20, after});
      }
    }
  }
  std::mutex mutex_;
  std::vector<Span> spans_;
  std::atomic<long> longest_{0};
  std::atomic<long> over100_{0};
  std::jthread thread_;  // last: stops and joins before the members it reads go
};

enum class Act { ReadConfig, WriteConfig, ReadKeys, WriteKeys, ReadLog, ReadState, ReadImei, ConfigFile, KeyFile, JournalFile };
constexpr const char* kDispatch[] = {"config.readDevice", "config.writeDevice", "keys.readDevice", "keys.writeDevice",
                                     "log.readDevice", "state.readDevice", "state.readImei"};

enum class Fault { None, Status, Echo, Busy, UnplugDuring, UnplugBetween };

}  // namespace

int main(int argc, char* argv[]) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
  QTemporaryDir dir;
  const QString plugFile = dir.filePath(QStringLiteral("plugged"));
  QFile(plugFile).open(QIODevice::WriteOnly);
  setenv("TIRM_SIM_PLUG_FILE", plugFile.toLocal8Bit().constData(), 1);
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());  // a socket of its own

  QApplication qt(argc, argv);
  SingleInstance instance;
  if (!instance.claim() || !instance.listening()) {
    std::fprintf(stderr, "soak: the single-instance socket is not available\n");
    return 2;
  }
  ApplicationParts parts;
  parts.makeHid = [] { return std::make_unique<HidapiLink>(); };
  parts.makeDfu = [] { return std::make_unique<LibusbDfuLink>(); };
  parts.sleeper = std::make_unique<RealSleeper>();
  auto app = std::make_unique<Application>(std::move(parts));
  Controller& controller = app->controller();
  OperationMailbox& mailbox = app->mailbox();
  QObject::connect(&instance, &SingleInstance::raiseRequested, &app->window(), [&] { app->window().bringToFront(); });

  void* library = dlopen(HidapiLink::kSoname, RTLD_NOW | RTLD_NOLOAD);
  auto* panelAt = library ? reinterpret_cast<sim::PanelModel* (*)(int)>(dlsym(library, "tirm_sim_panel")) : nullptr;
  sim::PanelModel* panel = panelAt ? panelAt(0) : nullptr;
  if (!panel) {
    std::fprintf(stderr, "soak: the virtual panel is not loaded (LD_LIBRARY_PATH)\n");
    return 2;
  }

  // Questions are answered Yes, other boxes OK, as a user would.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    QAbstractButton* b = box->button(QMessageBox::Yes);
    if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
    if (b) b->click();
  });
  answer.start(20);

  // The GUI thread's lateness as a 20 ms timer sees it, with what the soak
  // was doing at the time; a file round trip is the user's own wait.
  const char* phase = "start";
  long longestLateMs = 0;
  struct Pause {
    long long from, to;
    const char* phase;
    long long cpuMs;  // the GUI thread's own work in it
  };
  long long lastCpuMs = threadCpuMs();
  std::vector<Pause> pauses;  // over 100 ms
  pauses.reserve(1 << 12);
  MachineClock machine;
  QElapsedTimer tick;
  tick.start();
  QTimer late;
  late.setTimerType(Qt::PreciseTimer);
  QObject::connect(&late, &QTimer::timeout, [&] {
    const long lateMs = static_cast<long>(tick.restart()) - 20;
    lastTickMs = nowMs();
    const long long cpuMs = threadCpuMs();
    const long long usedMs = cpuMs - lastCpuMs;
    lastCpuMs = cpuMs;
    if (inFileRoundTrip) return;
    longestLateMs = std::max(longestLateMs, lateMs);
    if (lateMs > 100 && pauses.size() < pauses.capacity())
      pauses.push_back({lastTickMs - lateMs, lastTickMs, phase, usedMs});
  });
  late.start(20);

  const auto spin = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  const auto waitFor = [&](const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) spin(5);
    return done();
  };
  const auto plug = [&](bool in) {
    if (in)
      QFile(plugFile).open(QIODevice::WriteOnly);
    else
      QFile::remove(plugFile);
  };
  const auto clearFaults = [&] {
    panel->failures.clear();
    panel->echoFaults.clear();
    panel->busyReads = 0;
  };

  // TIRM_SOAK_STACKS=1 writes the GUI thread's stack at each stall.
  std::optional<StallWatch> watch;
  if (std::getenv("TIRM_SOAK_STACKS")) watch.emplace();
  Pinger pinger(SingleInstance::serverName().toStdString());
  SoakDialogs configFile(dir.filePath(QStringLiteral("CFG.bin")));
  SoakDialogs keyFile(dir.filePath(QStringLiteral("TMB.bin")));
  SoakDialogs journalFile(dir.filePath(QStringLiteral("REG.bin")));

  std::mt19937 random(20261212);
  long longestFileMs = 0;  // a save and a load, on the GUI thread as from their buttons
  long cycles = 0, faults = 0, reportedFailures = 0, successes = 0, wrong = 0, unplugs = 0;
  waitFor([&] { return mailbox.identified != 0; }, 10000);
  spin(2000);
  const long rssStart = residentKiB();
  const long heapStart = heapKiB();
  const auto start = Clock::now();
  auto lastReport = start;
  std::printf("soak: %d s; resident memory at start %ld KiB\n", seconds, rssStart);
  std::fflush(stdout);

  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    const auto act = static_cast<Act>(random() % 10);
    ++cycles;
    if (act == Act::ConfigFile || act == Act::KeyFile || act == Act::JournalFile) {
      if (!waitFor([&] { return mailbox.idle(); }, 60000)) continue;
      if (act == Act::JournalFile && controller.feature<LogActions>().log().events.empty()) continue;  // a journal holds one record at least
      ConfigImage& image = controller.feature<ConfigActions>().image;
      const ConfigImage imageBefore = image;
      const KeyList keysBefore = controller.feature<KeyActions>().keys();
      bool ok = false;
      QElapsedTimer took;
      took.start();
      phase = "file save and load";
      inFileRoundTrip = true;
      if (act == Act::ConfigFile) {
        ok = saveConfigFile(configFile, image) && loadConfigFile(configFile, image) && image == imageBefore;
      } else if (act == Act::KeyFile) {
        ok = saveKeyFile(keyFile, controller.feature<KeyActions>().keys()) && loadKeyFile(keyFile, controller.feature<KeyActions>().keys()) &&
             controller.feature<KeyActions>().keys() == keysBefore;
      } else {
        const std::optional<Journal> j = saveJournalFile(journalFile, controller.feature<LogActions>().log().clock, controller.feature<LogActions>().log().events)
                                             ? loadJournalFile(journalFile)
                                             : std::nullopt;
        ok = j && j->events == controller.feature<LogActions>().log().events;
      }
      longestFileMs = std::max(longestFileMs, static_cast<long>(took.elapsed()));
      // The round trip ran without an event loop: the lateness timer starts
      // again from here, so its next tick does not count the user's wait.
      tick.restart();
      lastTickMs = nowMs();
      phase = "between operations";
      inFileRoundTrip = false;
      ok ? ++successes : ++wrong;
      if (!ok) std::fprintf(stderr, "soak: file round trip %d failed\n", static_cast<int>(act));
      continue;
    }

    // A device operation, with a fault one time in three.
    if (!waitFor([&] { return mailbox.idle() && mailbox.identified; }, 60000)) {
      std::fprintf(stderr, "soak: the panel was not identified again\n");
      ++wrong;
      plug(true);
      continue;
    }
    Fault fault = Fault::None;
    switch (random() % 30) {
      case 0: case 1: case 2: case 3: fault = Fault::Status; break;
      case 4: case 5: case 6: fault = Fault::Echo; break;
      case 7: case 8: fault = Fault::Busy; break;
      case 9: fault = Fault::UnplugDuring; break;
      case 10: fault = Fault::UnplugBetween; break;
      default: break;
    }
    // The worker is idle: the panel's fields are the GUI thread's now. The
    // simulator's record of every report would grow for the whole run.
    clearFaults();
    panel->clearLog();
    // One-request operations are hit at their request.
    const bool single = act == Act::ReadState || act == Act::ReadImei || act == Act::ReadConfig;
    const int skip = single ? 0 : static_cast<int>(random() % 2);
    if (single && fault == Fault::UnplugDuring) fault = Fault::UnplugBetween;
    if (fault == Fault::Status)
      panel->failures = {{-1, -1, static_cast<uint8_t>(2 + random() % 200), skip, true}};
    if (fault == Fault::Echo) panel->echoFaults = {{{-1, -1, 0, skip, true}, 0, 0x40}};
    if (fault == Fault::Busy) panel->busyReads = 2;
    if (fault == Fault::UnplugBetween) {
      phase = "unplug between operations";
      ++unplugs;
      plug(false);
      waitFor([&] { return mailbox.identified == 0; }, 5000);
      spin(static_cast<int>(random() % 1000));
      plug(true);
      waitFor([&] { return mailbox.idle() && mailbox.identified; }, 10000);
    }
    const bool expectFailure = fault == Fault::Status || fault == Fault::Echo || fault == Fault::UnplugDuring;
    faults += fault != Fault::None;
    app->window().statusStrip->setOperation(QString(), kColorInfo);
    phase = kDispatch[static_cast<int>(act)];
    controller.dispatch(phase);
    if (fault == Fault::UnplugDuring) {
      ++unplugs;
      plug(false);
    }
    // A timed-out status wait lasts 25 s; a log read may chain two.
    waitFor([&] { return mailbox.idle(); }, 90000);
    spin(50);
    if (fault == Fault::UnplugDuring) plug(true);
    phase = "between operations";
    clearFaults();
    const QString text = app->window().statusStrip->operation->text();
    const QColor colour = app->window().statusStrip->operation->palette().color(QPalette::WindowText);
    const bool failed = colour == kColorError;
    const bool ok = failed ? expectFailure : (!expectFailure && colour == kColorSuccess);
    if (failed && ok) ++reportedFailures;
    if (!failed && ok) ++successes;
    if (!ok) {
      // A fault that hit the identification of a poll instead is no error of the program.
      ++wrong;
      std::fprintf(stderr, "soak: %s with fault %d ended in \"%s\"\n", kDispatch[static_cast<int>(act)],
                   static_cast<int>(fault), text.toUtf8().constData());
    }
    if (Clock::now() - lastReport > std::chrono::minutes(5)) {
      lastReport = Clock::now();
      std::printf("soak: %ld cycles, resident memory %ld KiB, heap in use %ld KiB\n", cycles, residentKiB(), heapKiB());
      std::fflush(stdout);
    }
  }

  const long rssEnd = residentKiB();
  const long heapEnd = heapKiB();
  long ownPauses = 0, longestOwnMs = 0, busyPauses = 0;
  long long longestBusyMs = 0;
  for (const Pause& p : pauses) {
    const long own = static_cast<long>(p.to - p.from) - machine.sharedMs(p.from, p.to);
    std::fprintf(stderr,
                 "soak: GUI thread late by %lld ms during %s, %ld ms of it not the machine's, %lld ms of work\n",
                 p.to - p.from, p.phase, own, p.cpuMs);
    longestOwnMs = std::max(longestOwnMs, own);
    ownPauses += own > 100;
    longestBusyMs = std::max(longestBusyMs, p.cpuMs);
    busyPauses += p.cpuMs > 100;
  }
  std::printf("soak: cycles done                      %ld\n", cycles);
  std::printf("soak: faults injected                  %ld (unplugs %ld)\n", faults, unplugs);
  std::printf("soak: failures reported correctly      %ld\n", reportedFailures);
  std::printf("soak: successes as expected            %ld\n", successes);
  std::printf("soak: outcomes not as expected         %ld\n", wrong);
  std::printf("soak: file boxes with errors           %d\n", configFile.errors + keyFile.errors + journalFile.errors);
  std::printf("soak: resident memory start / end      %ld / %ld KiB\n", rssStart, rssEnd);
  std::printf("soak: heap in use start / end          %ld / %ld KiB\n", heapStart, heapEnd);
  std::printf("soak: longest timer lateness           %ld ms (%zu over 100 ms)\n", longestLateMs, pauses.size());
  std::printf("soak: a sleeping thread's lateness     %ld ms (%ld over 100 ms): the machine's own pauses\n",
              machine.longestMs(), machine.over100());
  std::printf("soak: GUI pauses beyond the machine's  longest %ld ms, %ld over 100 ms\n", longestOwnMs, ownPauses);
  std::printf("soak: GUI thread's work in a pause     longest %lld ms, %ld over 100 ms\n", longestBusyMs, busyPauses);
  std::printf("soak: longest file save + load         %ld ms\n", longestFileMs);
  std::printf("soak: longest ping answer (socket)     %ld ms over %ld pings, %ld failed\n", pinger.longestMs.load(),
              pinger.pings.load(), pinger.failed.load());
  std::fflush(stdout);
  waitFor([&] { return mailbox.idle(); }, 60000);
  app.reset();
  return 0;
}
