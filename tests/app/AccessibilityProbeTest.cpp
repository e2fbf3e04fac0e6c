// Start-up asks the accessibility registry on a private bus, as the program
// does before its application object exists (this process makes none): an
// answer leaves the bridge alone and prints nothing; silence, of the registry
// or of the bus itself, ends the probe within its time-out and turns the
// bridge off for the run with one line on standard error; no accessibility
// bus changes nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AccessibilityProbe.h"

namespace {

// No probe here takes this long unless it overran its time-out.
constexpr qint64 kGenerousMs = 10000;

class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
  ~EnvironmentVariable() {
    if (wasSet_)
      qputenv(name_, value_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool wasSet_;
  QByteArray value_;
};

void stop(const QProcess& process) { ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGSTOP), 0); }

class AccessibilityProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("AT_SPI_BUS_ADDRESS");
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus_.waitForStarted());
    ASSERT_TRUE(bus_.waitForReadyRead(10000));
    address_ = QString::fromUtf8(bus_.readLine().trimmed());
  }

  void TearDown() override {
    for (QProcess* process : {&services_, &bus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      ::kill(static_cast<pid_t>(process->processId()), SIGKILL);  // also when stopped
      process->waitForFinished();
    }
  }

  // The desktop's accessibility bus and registry, both on the private bus.
  void serveAccessibility() {
    services_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    services_.start(QStringLiteral(TIRM_FAKE_A11Y_REGISTRY), {address_});
    ASSERT_TRUE(services_.waitForStarted());
    ASSERT_TRUE(services_.waitForReadyRead(10000));
    ASSERT_EQ(services_.readLine().trimmed(), QByteArray("ready"));
  }

  EnvironmentVariable a11yAddress_{"AT_SPI_BUS_ADDRESS"};
  QProcess bus_;
  QProcess services_;
  QString address_;
};

TEST_F(AccessibilityProbe, RegistryFoundThroughTheSessionBusAnswers) {
  serveAccessibility();
  EXPECT_EQ(tirm::askAccessibilityRegistry(3000, address_), tirm::RegistryAnswer::Answered);
}

TEST_F(AccessibilityProbe, AnsweringRegistryLeavesTheBridgeOnQuietly) {
  serveAccessibility();
  qputenv("AT_SPI_BUS_ADDRESS", address_.toUtf8());
  testing::internal::CaptureStderr();
  const bool off = tirm::startWithoutSilentRegistry(3000);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(off);
  EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS"), address_.toUtf8());
  EXPECT_EQ(said, "");
}

TEST_F(AccessibilityProbe, StoppedRegistryTurnsTheBridgeOffWithinTheTimeOut) {
  serveAccessibility();
  stop(services_);
  qputenv("AT_SPI_BUS_ADDRESS", address_.toUtf8());
  QElapsedTimer took;
  took.start();
  testing::internal::CaptureStderr();
  const bool off = tirm::startWithoutSilentRegistry(500);
  const std::string said = testing::internal::GetCapturedStderr();
  std::printf("probe of a stopped registry (time-out 500 ms) returned after %lld ms\n",
              static_cast<long long>(took.elapsed()));
  EXPECT_LT(took.elapsed(), kGenerousMs);
  EXPECT_TRUE(off);
  EXPECT_EQ(qgetenv("AT_SPI_BUS_ADDRESS"), QByteArray("unix:path=/dev/null"));
  EXPECT_EQ(said.rfind("tirm-configurator: ", 0), 0U) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

TEST_F(AccessibilityProbe, StoppedServicesFoundThroughTheSessionBus) {
  serveAccessibility();
  stop(services_);
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(tirm::askAccessibilityRegistry(500, address_), tirm::RegistryAnswer::Silent);
  std::printf("probe through the session bus (time-out 500 ms) returned after %lld ms\n",
              static_cast<long long>(took.elapsed()));
  EXPECT_LT(took.elapsed(), kGenerousMs);
}

TEST_F(AccessibilityProbe, StoppedSessionBusEndsTheProbeWithinTheTimeOut) {
  stop(bus_);
  QElapsedTimer took;
  took.start();
  // Connecting alone would wait for D-Bus's 25 s.
  EXPECT_EQ(tirm::askAccessibilityRegistry(500, address_), tirm::RegistryAnswer::Silent);
  std::printf("probe of a stopped session bus (time-out 500 ms) returned after %lld ms\n",
              static_cast<long long>(took.elapsed()));
  EXPECT_LT(took.elapsed(), kGenerousMs);
}

TEST_F(AccessibilityProbe, SessionBusWithoutAccessibilityBusChangesNothing) {
  EXPECT_EQ(tirm::askAccessibilityRegistry(3000, address_), tirm::RegistryAnswer::NoAccessibilityBus);
}

TEST(AccessibilityProbeWithoutBus, ChangesNothing) {
  const EnvironmentVariable a11yAddress("AT_SPI_BUS_ADDRESS");
  const EnvironmentVariable sessionAddress("DBUS_SESSION_BUS_ADDRESS");
  qunsetenv("AT_SPI_BUS_ADDRESS");
  EXPECT_EQ(tirm::askAccessibilityRegistry(3000, QStringLiteral("unix:path=/nonexistent/bus")),
            tirm::RegistryAnswer::NoAccessibilityBus);
  // The program's own way, through the session bus libdbus finds. libdbus
  // reads this variable once per process: this test's run is its first look.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  testing::internal::CaptureStderr();
  const bool off = tirm::startWithoutSilentRegistry(3000);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(off);
  EXPECT_FALSE(qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"));
  EXPECT_EQ(said, "");
}

// The probe's worker thread must not become Qt's main thread, which it would
// as the process's first user of Qt objects. The bus is started without Qt and
// stopped, so the worker is still waiting when the application object is made.
TEST(AccessibilityProbeWithoutBus, ApplicationObjectIsMadeOnTheMainThreadAfterwards) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
    GTEST_SKIP() << "dbus-daemon is not installed";
  std::FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  ASSERT_NE(daemon, nullptr);
  char address[512] = {};
  char pid[32] = {};
  const bool started = std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
  ::pclose(daemon);
  ASSERT_TRUE(started);
  const pid_t busPid = static_cast<pid_t>(std::atol(pid));
  ASSERT_EQ(::kill(busPid, SIGSTOP), 0);
  EXPECT_EQ(tirm::askAccessibilityRegistry(300, QString::fromLocal8Bit(address).trimmed()),
            tirm::RegistryAnswer::Silent);
  testing::internal::CaptureStderr();
  {
    int argc = 1;
    char name[] = "app_dbus_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  ::kill(busPid, SIGKILL);
  EXPECT_EQ(said.find("main() thread"), std::string::npos) << said;
}

}  // namespace
