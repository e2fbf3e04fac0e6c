// A call to the accessibility registry made without a time-out of its own
// ends after the program's bound when the registry does not answer, instead
// of D-Bus's 25 s; an answer within the bound arrives, and calls to anyone
// else keep waiting as long as they asked for.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "BoundedDbusCalls.h"

namespace {

class Peer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tirm.TestPeer")

 public slots:
  QString Echo(const QString& text) { return text; }
};

struct Case {
  const char* name;
  const char* service;
  bool servedByCaller;  // the caller's own thread serves it: it cannot answer while the call waits
  int busyMs;           // else its thread is busy this long before it answers
  int boundMs;
  bool answered;
};

const Case kCases[] = {
    {"SilentRegistryIsLeftAfterTheBound", tirm::kAccessibilityRegistry, true, 0, 300, false},
    {"RegistryAnswerWithinTheBoundArrives", tirm::kAccessibilityRegistry, false, 0, 10000, true},
    {"OtherServiceIsWaitedForPastTheBound", "org.tirm.TestPeer", false, 1500, 300, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BoundedDbusCalls : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus_.waitForStarted());
    ASSERT_TRUE(bus_.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus_.readLine().trimmed());
    caller_ = QDBusConnection::connectToBus(address, QStringLiteral("caller"));
    served_ = QDBusConnection::connectToBus(address, QStringLiteral("served"));
    ASSERT_TRUE(caller_.isConnected());
    ASSERT_TRUE(served_.registerService(QString::fromLatin1(GetParam().service)));
  }
  void TearDown() override {
    tirm::setRegistryCallBound(tirm::kRegistryCallBoundMs);
    served_.unregisterObject(QStringLiteral("/peer"));
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("served"));
    if (peerThread_.isRunning()) {
      peerThread_.quit();
      peerThread_.wait();
    }
    bus_.kill();
    bus_.waitForFinished();
  }

  QProcess bus_;
  QDBusConnection caller_{QString()};
  QDBusConnection served_{QString()};
  Peer callerThreadPeer_;
  QThread peerThread_;
};

TEST_P(BoundedDbusCalls, CallEndsAsItsServiceAndBoundSay) {
  const Case& c = GetParam();
  Peer* peer = &callerThreadPeer_;
  if (!c.servedByCaller) {
    peer = new Peer;
    peer->moveToThread(&peerThread_);
    QObject::connect(&peerThread_, &QThread::finished, peer, &QObject::deleteLater);
    peerThread_.start();
    // The call queues behind this on the peer's thread.
    if (c.busyMs > 0) QMetaObject::invokeMethod(peer, [ms = c.busyMs] { QThread::msleep(static_cast<unsigned long>(ms)); });
  }
  ASSERT_TRUE(served_.registerObject(QStringLiteral("/peer"), peer, QDBusConnection::ExportAllSlots));
  tirm::setRegistryCallBound(c.boundMs);

  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(c.service), QStringLiteral("/peer"),
                                                     QStringLiteral("org.tirm.TestPeer"), QStringLiteral("Echo"));
  call << QStringLiteral("ping");
  QElapsedTimer took;
  took.start();
  const QDBusMessage reply = caller_.call(call);

  if (c.answered) {
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("ping"));
  } else {
    // Without the bound the call fails the same way, but after D-Bus's 25 s.
    EXPECT_EQ(QDBusError(reply).type(), QDBusError::NoReply);
    EXPECT_LT(took.elapsed(), 20000) << "the call waited D-Bus's own time-out";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedDbusCalls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace

#include "BoundedDbusCallsTest.moc"
