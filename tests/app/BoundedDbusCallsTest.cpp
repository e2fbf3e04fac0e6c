// A D-Bus call made without a time-out of its own, to a peer that does not
// answer, ends after the program's bound instead of D-Bus's 25 s; answers
// that come are unaffected. The peer is served on the calling thread in the
// first case, as the accessibility registry's answer was held up, and on a
// thread of its own in the second.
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

class BoundedDbusCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus_.waitForStarted());
    ASSERT_TRUE(bus_.waitForReadyRead(10000));
    address_ = QString::fromUtf8(bus_.readLine().trimmed());
    caller_ = QDBusConnection::connectToBus(address_, QStringLiteral("caller"));
    served_ = QDBusConnection::connectToBus(address_, QStringLiteral("served"));
    ASSERT_TRUE(caller_.isConnected());
    ASSERT_TRUE(served_.registerService(QStringLiteral("org.tirm.TestPeer")));
    tirm::setDbusCallBound(300);
  }
  void TearDown() override {
    tirm::setDbusCallBound(tirm::kDbusCallBoundMs);
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("served"));
    if (peerThread_.isRunning()) {
      peerThread_.quit();
      peerThread_.wait();
    }
    bus_.kill();
    bus_.waitForFinished();
  }
  QDBusMessage echo() {
    return QDBusMessage::createMethodCall(QStringLiteral("org.tirm.TestPeer"), QStringLiteral("/peer"),
                                          QStringLiteral("org.tirm.TestPeer"), QStringLiteral("Echo"))
           << QStringLiteral("ping");
  }

  QProcess bus_;
  QString address_;
  QDBusConnection caller_{QString()};
  QDBusConnection served_{QString()};
  QThread peerThread_;
};

TEST_F(BoundedDbusCalls, UnansweredCallEndsAfterTheBound) {
  Peer peer;  // served by this thread, which the call blocks
  ASSERT_TRUE(served_.registerObject(QStringLiteral("/peer"), &peer, QDBusConnection::ExportAllSlots));
  QElapsedTimer took;
  took.start();
  const QDBusMessage reply = caller_.call(echo());
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(QDBusError(reply).type(), QDBusError::NoReply);
  EXPECT_LT(took.elapsed(), 20000) << "the call waited D-Bus's own 25 s";
  served_.unregisterObject(QStringLiteral("/peer"));
}

TEST_F(BoundedDbusCalls, AnswerWithinTheBoundArrives) {
  auto* peer = new Peer;
  peer->moveToThread(&peerThread_);
  QObject::connect(&peerThread_, &QThread::finished, peer, &QObject::deleteLater);
  peerThread_.start();
  ASSERT_TRUE(served_.registerObject(QStringLiteral("/peer"), peer, QDBusConnection::ExportAllSlots));
  const QDBusMessage reply = caller_.call(echo());
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("ping"));
  served_.unregisterObject(QStringLiteral("/peer"));
}

}  // namespace

#include "BoundedDbusCallsTest.moc"
