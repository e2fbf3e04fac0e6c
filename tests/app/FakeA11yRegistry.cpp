// Stands in for the desktop's accessibility services on one bus: org.a11y.Bus
// tells that bus's own address as the accessibility bus, and the registry
// answers GetRegisteredEvents. Prints "ready" once both names are owned; the
// test stops the process (SIGSTOP) for a registry that does not answer.
// Usage: fake_a11y_registry BUS_ADDRESS
#include <QCoreApplication>
#include <QDBusConnection>
#include <QStringList>
#include <cstdio>

namespace {

class A11yBus : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

 public:
  explicit A11yBus(QString address) : address_(std::move(address)) {}

 public slots:
  QString GetAddress() { return address_; }

 private:
  QString address_;
};

// What it answers does not matter to the probe, only whether it does.
class Registry : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.Registry")

 public slots:
  QStringList GetRegisteredEvents() { return {}; }
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString address = QString::fromLocal8Bit(argv[1]);
  QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake"));
  A11yBus a11yBus(address);
  Registry registry;
  if (!bus.registerObject(QStringLiteral("/org/a11y/bus"), &a11yBus, QDBusConnection::ExportAllSlots) ||
      !bus.registerObject(QStringLiteral("/org/a11y/atspi/registry"), &registry, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.a11y.Bus")) ||
      !bus.registerService(QStringLiteral("org.a11y.atspi.Registry")))
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "FakeA11yRegistry.moc"
