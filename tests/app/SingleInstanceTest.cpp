// Starts the real program twice, the way a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SingleInstance : ::testing::Test {
  QTemporaryDir runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path());  // never the user's settings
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

  bool socketAppears() { return socketAppearsIn(runtime.path()); }
  static bool socketAppearsIn(const QString& folder) {
    for (int i = 0; i < 500; ++i) {
      if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("TIRM")))) return true;
      QThread::msleep(10);
    }
    return false;
  }
  static void expectPrivate(const QString& path, mode_t mask) {
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    EXPECT_EQ(st.st_uid, ::geteuid()) << path.toStdString();
    EXPECT_EQ(st.st_mode & mask, mode_t{0}) << path.toStdString() << " is closed to others";
  }
};

// Started at the same moment, as a double click may do: one copy stays.
TEST_F(SingleInstance, TwoCopiesStartedTogetherLeaveOne) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto a = start();
    auto b = start();
    for (int i = 0; i < 250 && a->state() == QProcess::Running && b->state() == QProcess::Running; ++i) {
      a->waitForFinished(10);
      b->waitForFinished(10);
    }
    QThread::msleep(300);  // the other one would end by now too
    const int running = (a->state() == QProcess::Running) + (b->state() == QProcess::Running);
    EXPECT_EQ(running, 1);
    for (auto* p : {a.get(), b.get()}) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }
}

// Without a runtime folder the program makes its own per-user folder in the
// temporary folder, closed to everybody else.
TEST_F(SingleInstance, WithoutTheRuntimeFolderTheSocketIsInAPrivatePerUserFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("TMPDIR"), temp.path());
  const QString folder = temp.filePath(QStringLiteral("TIRM-%1").arg(::geteuid()));
  auto first = start();
  ASSERT_TRUE(socketAppearsIn(folder));
  expectPrivate(folder, 077);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, mode_t{0700});
  expectPrivate(QDir(folder).filePath(QStringLiteral("TIRM")), 077);

  auto second = start();
  EXPECT_TRUE(second->waitForFinished(3000)) << "the second copy ends at once";
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  first->terminate();
  first->waitForFinished(3000);
}

// Someone made the per-user folder first, open to all, with a listener in
// it: the program must not take that listener for a running copy.
TEST_F(SingleInstance, AListenerInAFolderOpenToOthersDoesNotStopTheProgram) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("TMPDIR"), temp.path());
  const QString folder = temp.filePath(QStringLiteral("TIRM-%1").arg(::geteuid()));
  ASSERT_TRUE(QDir().mkpath(folder));
  QLocalServer squatter;
  squatter.setSocketOptions(QLocalServer::WorldAccessOption);
  ASSERT_TRUE(squatter.listen(QDir(folder).filePath(QStringLiteral("TIRM"))));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);

  auto copy = start();
  EXPECT_FALSE(copy->waitForFinished(1500)) << "the program starts";
  EXPECT_EQ(copy->state(), QProcess::Running);
  EXPECT_FALSE(squatter.hasPendingConnections());
  copy->terminate();
  copy->waitForFinished(3000);
}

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
