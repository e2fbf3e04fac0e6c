// Starts the real program twice, the way a user would.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>

namespace {

struct SingleInstance : ::testing::Test {
  QTemporaryDir runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }

  std::unique_ptr<QProcess> start() {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProgram(QStringLiteral(TIRM_CONFIGURATOR_PATH));
    p->start();
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  bool socketAppears() {
    for (int i = 0; i < 500; ++i) {
      if (QFileInfo::exists(runtime.filePath(QStringLiteral("TIRM")))) return true;
      QThread::msleep(10);
    }
    return false;
  }
};

TEST_F(SingleInstance, SecondCopyExitsAndAStaleSocketDoesNotBlock) {
  auto first = start();
  ASSERT_TRUE(socketAppears());

  auto second = start();
  EXPECT_TRUE(second->waitForFinished(3000)) << "the second copy ends at once";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);

  ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
  first->waitForFinished(3000);
  ASSERT_TRUE(QFileInfo::exists(runtime.filePath(QStringLiteral("TIRM")))) << "a crash leaves the socket";

  auto third = start();
  EXPECT_FALSE(third->waitForFinished(1500)) << "the stale socket must not stop a new copy";
  EXPECT_EQ(third->state(), QProcess::Running);
  third->terminate();
  third->waitForFinished(3000);
}

}  // namespace
