// Starts the real program the way a user at a terminal would: with options,
// without a display, and a second time.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct CommandLine : ::testing::Test {
  QTemporaryDir runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path());  // never the user's settings
  }

  // No window system at all, as on a text console or over ssh.
  void withoutDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
  }

  std::unique_ptr<QProcess> start(const QStringList& arguments = {}) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(TIRM_CONFIGURATOR_PATH), arguments);
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  struct Result {
    int code = -1;
    QString out, err;
  };
  Result run(const QStringList& arguments) {
    auto p = start(arguments);
    EXPECT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << "ended by a signal (an abort?)";
    return {p->exitCode(), QString::fromLocal8Bit(p->readAllStandardOutput()),
            QString::fromLocal8Bit(p->readAllStandardError())};
  }
};

TEST_F(CommandLine, VersionAndHelpAnswerWithoutADisplay) {
  withoutDisplay();
  struct Case {
    QStringList arguments;
    QString expected;
  };
  const Case cases[] = {
      {{QStringLiteral("--version")}, QStringLiteral("tirm-configurator 2.0.0\n")},
      {{QStringLiteral("-v")}, QStringLiteral("tirm-configurator 2.0.0\n")},
      {{QStringLiteral("--help")}, QStringLiteral("--version")},
      {{QStringLiteral("-h")}, QStringLiteral("ТИРМ-2 GSM")},
      {{QStringLiteral("--help")}, QStringLiteral("Показать")},  // Qt's options in Russian too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const Result r = run(c.arguments);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  }
}

TEST_F(CommandLine, NoDisplayIsAClearMessageNotAnAbort) {
  withoutDisplay();
  const Result r = run({});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("не удалось открыть дисплей"))) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QStringLiteral("Reinstalling"))) << r.err.toStdString();
}

TEST_F(CommandLine, AnUnknownArgumentIsRefused) {
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  struct Case {
    const char* argument;
    const char* named;
  };
  for (const Case c : {Case{"--bogus", "'bogus'"}, Case{"file.bin", "«file.bin»"}}) {
    SCOPED_TRACE(c.argument);
    const Result r = run({QString::fromLatin1(c.argument)});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
  }
}

TEST_F(CommandLine, QtsOwnOptionsStillWork) {
  withoutDisplay();
  auto p = start({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse")});
  EXPECT_FALSE(p->waitForFinished(1500)) << p->readAllStandardError().toStdString();
  p->terminate();
  p->waitForFinished(3000);
}

TEST_F(CommandLine, ASecondCopySaysTheRunningWindowWasRaised) {
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  auto first = start();
  bool listening = false;
  for (int i = 0; i < 500 && !listening; ++i) {
    listening = QFileInfo::exists(runtime.filePath(QStringLiteral("TIRM")));
    if (!listening) QThread::msleep(10);
  }
  ASSERT_TRUE(listening);

  const Result second = run({});
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(second.err.contains(QStringLiteral("уже запущен, его окно выведено на передний план")))
      << second.err.toStdString();
  first->terminate();
  first->waitForFinished(3000);
}

}  // namespace
