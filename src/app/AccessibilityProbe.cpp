#include "AccessibilityProbe.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tirm {

namespace {

// Shared by the caller and the worker thread, which may outlive the wait.
struct Probe {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<RegistryAnswer> answer;
  std::atomic<bool> abandoned{false};
};

int remainingMs(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
}

bool unanswered(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return false;
  const QDBusError::ErrorType error = QDBusError(reply).type();
  return error == QDBusError::NoReply || error == QDBusError::Timeout;
}

// Connecting waits for the bus's greeting with D-Bus's own 25 s time-out;
// only the caller's bounded wait keeps a silent bus from holding start-up.
RegistryAnswer ask(QString a11yAddress, const QString& sessionAddress, const QDeadlineTimer& deadline,
                   const std::atomic<bool>& abandoned) {
  // Private connections, named apart from the bridge's own and from an
  // earlier probe's that may still be connecting.
  static std::atomic<int> probes{0};
  const QString name = QStringLiteral("tirm-a11y-probe-%1").arg(++probes);
  const QString sessionName = name + QStringLiteral("-session");
  if (a11yAddress.isEmpty()) {
    const QDBusConnection session = sessionAddress.isEmpty()
                                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, sessionName)
                                        : QDBusConnection::connectToBus(sessionAddress, sessionName);
    if (abandoned) {
      QDBusConnection::disconnectFromBus(sessionName);
      return RegistryAnswer::Silent;
    }
    QDBusMessage getAddress = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    // The bridge only watches for the accessibility bus; asking must not start one.
    getAddress.setAutoStartService(false);
    const QDBusMessage reply = session.call(getAddress, QDBus::Block, remainingMs(deadline));
    QDBusConnection::disconnectFromBus(sessionName);
    if (unanswered(reply)) return RegistryAnswer::Silent;
    if (reply.type() != QDBusMessage::ReplyMessage) return RegistryAnswer::NoAccessibilityBus;
    a11yAddress = reply.arguments().value(0).toString();
    if (a11yAddress.isEmpty()) return RegistryAnswer::NoAccessibilityBus;
  }
  const QDBusConnection a11y = QDBusConnection::connectToBus(a11yAddress, name);
  if (abandoned || !a11y.isConnected()) {
    QDBusConnection::disconnectFromBus(name);
    return abandoned ? RegistryAnswer::Silent : RegistryAnswer::NoAccessibilityBus;
  }
  // The bridge's own question at registration; it changes nothing in the
  // registry, and a registry not yet running is started by it as by the bridge.
  const QDBusMessage events = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
      QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents"));
  const QDBusMessage reply = a11y.call(events, QDBus::Block, remainingMs(deadline));
  QDBusConnection::disconnectFromBus(name);
  return unanswered(reply) ? RegistryAnswer::Silent : RegistryAnswer::Answered;
}

}  // namespace

RegistryAnswer askAccessibilityRegistry(int timeoutMs, const QString& sessionBusAddress) {
  // Qt takes the first thread that uses its objects for the main thread, where
  // QApplication must then be made: that is this one, not the worker.
  QThread::currentThread();
  const QDeadlineTimer deadline(timeoutMs);
  const auto probe = std::make_shared<Probe>();
  std::thread([probe, a11yAddress = qEnvironmentVariable("AT_SPI_BUS_ADDRESS"), sessionBusAddress, deadline] {
    const RegistryAnswer answer = ask(a11yAddress, sessionBusAddress, deadline, probe->abandoned);
    const std::lock_guard lock(probe->mutex);
    probe->answer = answer;
    probe->done.notify_one();
  }).detach();
  std::unique_lock lock(probe->mutex);
  if (probe->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return probe->answer.has_value(); }))
    return *probe->answer;
  // Left to finish in the background; it makes no further calls.
  probe->abandoned = true;
  return RegistryAnswer::Silent;
}

bool startWithoutSilentRegistry(int timeoutMs) {
  if (askAccessibilityRegistry(timeoutMs) != RegistryAnswer::Silent) return false;
  // Qt 6.4's bridge has no switch to stay off: it reads only
  // QT_LINUX_ACCESSIBILITY_ALWAYS_ON, which forces it on, and
  // AT_SPI_BUS_ADDRESS, the accessibility bus to use in place of asking the
  // session bus. Named a bus that cannot exist, the bridge fails to connect at
  // once and makes no call that could wait.
  qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/dev/null");
  const QString line =
      QStringLiteral("tirm-configurator: служба специальных возможностей рабочего стола не ответила за %1 с; "
                     "в этот раз программа работает без поддержки экранного диктора.")
          .arg(timeoutMs / 1000.0, 0, 'g', 2);
  std::fputs(line.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return true;
}

}  // namespace tirm
