/*
 * Checks the status strip's connection label, its colour, the device-type label and the operation
 * text against a simulated panel. The fixture drives the controller one poll tick at a time and
 * waits for the worker thread to settle. Each test sets fields on `panel` (plugged, generation,
 * board, device type, mode, failures) before a tick and then reads the mailbox and the window. The
 * last two tests start the whole program instead: once in process with a chosen HID library, once
 * as the real binary logging its frames to a file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "Application.h"
#include "Colours.h"
#include "HidapiLink.h"
#include "UpdateTab.h"

namespace tirm {
namespace {

struct Connection : test::AppFixture {
  // The worker is started before every test, so each poll tick is served by a running exchange
  // with the panel.
  void SetUp() override { startWorker(); }
  // One poll tick and everything it chains.
  void tick() {
    // Posts one poll; `settle()` then waits until the worker and the completions it triggers have
    // finished.
    controller.pollTick();
    ASSERT_TRUE(settle());
  }
  QString connection() const { return window.statusStrip->connection->text(); }
  // The label's colour is read from its palette's WindowText role, where the state colour is
  // expected.
  QColor connectionColor() const { return window.statusStrip->connection->palette().color(QPalette::WindowText); }
  QString deviceType() const { return window.statusStrip->deviceType->text(); }
};

TEST_F(Connection, StatesAndTexts) {
  struct Case {
    const char* name;
    bool plugged;
    uint8_t generation, board;
    uint16_t type;
    uint8_t identified, updateKind;
    const char* connection;
    const char* deviceType;
    const char* operation;
  };
  // Each row sets the panel and expects the mailbox's `identified` and `updateKind` plus three
  // texts; an empty operation means no message is shown.
  const Case cases[] = {
      {"nothing attached", false, 2, 1, 1, 0, 0, "Устройство отключено", "Тип прибора: -, ПО: -, плата -", ""},
      {"board 1.0", true, 2, 1, 1, 1, 1, "Устройство подключено", "Тип прибора: ТИРМ-2 GSM, ПО: 2.0, плата 1.0", ""},
      {"board 1.1", true, 2, 2, 1, 1, 1, "Устройство подключено", "Тип прибора: ТИРМ-2 GSM, ПО: 2.0, плата 1.1", ""},
      {"first generation", true, 1, 1, 1, 0, 2, "Устройство не поддерживается",
       "Тип прибора: ТИРМ-2 GSM, ПО: 1.0, плата 1.0", "Используйте конфигуратор v1.0"},
      {"board 3 keeps UpdateKind", true, 2, 3, 1, 0, 2, "Устройство не поддерживается",
       "Тип прибора: ТИРМ-2 GSM, ПО: 1.0, плата 1.0", "Обновите конфигуратор"},
      {"another device type", true, 2, 1, 7, 0, 0, "Устройство не поддерживается",
       "Тип прибора: ТИРМ-2 GSM, ПО: 1.0, плата 1.0", "Обновите конфигуратор"},
  };
  // Rows run in order in one fixture and `updateKind` is not reset between them, so each row sees
  // what the previous tick left there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.plugged = c.plugged;
    panel.generation = c.generation;
    panel.board = c.board;
    panel.deviceType = c.type;
    // Zeroing `identified` makes the next tick identify again; otherwise an identified panel is
    // not asked a second time (see UnplugAndReplug).
    mailbox.identified = 0;
    // Clears the operation text so a row that expects none is not passing on the previous row's
    // message.
    window.statusStrip->setOperation(QString(), kColorInfo);
    tick();
    EXPECT_EQ(mailbox.identified, c.identified);
    EXPECT_EQ(mailbox.updateKind, c.updateKind);
    EXPECT_EQ(connection(), QString::fromUtf8(c.connection));
    EXPECT_EQ(deviceType(), QString::fromUtf8(c.deviceType));
    EXPECT_EQ(operationText(), QString::fromUtf8(c.operation));
  }
}

TEST_F(Connection, UnplugAndReplug) {
  tick();
  ASSERT_EQ(connection(), QStringLiteral("Устройство подключено"));
  EXPECT_EQ(connectionColor(), kColorSuccess);
  // Counts the frames the panel received whose byte 2 is the identify command.
  const auto identifications = [this] {
    int n = 0;
    for (const auto& r : panel.received()) n += r[2] == CmdIdentify;
    return n;
  };
  // A second tick while already identified must not send another identify.
  tick();
  EXPECT_EQ(identifications(), 1) << "no identification while identified";
  panel.plugged = false;
  tick();
  EXPECT_EQ(connection(), QStringLiteral("Устройство отключено"));
  EXPECT_EQ(connectionColor(), kColorError);
  EXPECT_EQ(mailbox.identified, 0);
  // After unplugging, `identified` drops to 0 but `updateKind` keeps the 1 from the first
  // identification.
  EXPECT_EQ(mailbox.updateKind, 1) << "UpdateKind is not reset on disconnect";
  panel.plugged = true;
  tick();
  EXPECT_EQ(connection(), QStringLiteral("Устройство подключено"));
  // Replugging clears the way for a fresh identify, so the count goes from 1 to 2.
  EXPECT_EQ(identifications(), 2);
}

TEST_F(Connection, FailedIdentificationShowsItsCode) {
  // The identify exchange fails with code 4, which the test expects in the operation text as
  // "(0400)" in the error colour.
  panel.failures = {{CmdIdentify, -1, 4}};
  tick();
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка чтения идентификатора (0400)"));
  EXPECT_EQ(operationColor(), kColorError);
  EXPECT_EQ(mailbox.identified, 0);
  // With the failure removed, the next poll identifies again without any other action.
  panel.failures.clear();
  tick();
  EXPECT_EQ(mailbox.identified, 1) << "retried after the next poll";
}

TEST_F(Connection, LoaderModePanelIsIdentifiedByItsAnswer) {
  // A panel in loader mode is recognised by its answer: the test expects `loaderPresent` set, the
  // unsupported text and `updateKind` 2.
  panel.mode = sim::Mode::Loader;
  panel.generation = 1;
  tick();
  EXPECT_EQ(mailbox.loaderPresent.load(), 1);
  EXPECT_EQ(connection(), QStringLiteral("Устройство не поддерживается"));
  EXPECT_EQ(mailbox.updateKind, 2);
}

// The whole program, built as main() builds it, with the HID layer loaded
// from the virtual-panel library or from nowhere.
TEST(ProgramStart, ShowsTheVirtualPanelWithinASecondAndNothingWithoutIt) {
  struct Case {
    const char* library;
    const char* connection;
  };
  // The virtual-panel library is expected to connect; a library name that cannot be loaded is
  // expected to show the disconnected text.
  for (const Case& c : {Case{TIRM_VIRTUAL_PANEL, "Устройство подключено"},
                        Case{"libtirm-no-such-library.so.0", "Устройство отключено"}}) {
    ApplicationParts parts;
    // The name is copied into a `std::string` owned by the lambda, because `makeHid` runs later,
    // inside `Application`.
    const std::string library = c.library;
    parts.makeHid = [library] { return std::make_unique<HidapiLink>(library); };
    parts.makeDfu = [] { return std::make_unique<NullDfuLink>(); };
    // A real sleeper, so the timing below includes actual waits.
    parts.sleeper = std::make_unique<RealSleeper>();
    Application app(std::move(parts));
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 10 ms slices for at most one second, stopping as soon as the label shows the
    // expected text.
    while (timer.elapsed() < 1000 && app.window().statusStrip->connection->text() != QString::fromUtf8(c.connection))
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(app.window().statusStrip->connection->text(), QString::fromUtf8(c.connection)) << c.library;
    // Reaching the text is not enough on its own; it must also happen within the second.
    EXPECT_LT(timer.elapsed(), 1000);
  }
}

// The real binary with the virtual panel first in the library path.
TEST(ProgramStart, RealBinaryTalksToTheVirtualPanel) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("frames.log"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());  // never the user's settings
  // The offscreen platform lets the binary start with no display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Putting the virtual panel's directory on the library path lets the dynamic loader pick it up
  // when the program loads its HID layer.
  env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(TIRM_VIRTUAL_PANEL)).path());
  // The virtual panel writes each frame it sees to this file.
  env.insert(QStringLiteral("TIRM_SIM_LOG"), log);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TIRM_CONFIGURATOR_PATH), {});
  ASSERT_TRUE(program.waitForStarted(5000));
  QByteArray frames;
  // Re-reads the whole log every 10 ms, up to 300 times (about 3 s), until the awaited frame line
  // appears.
  for (int i = 0; i < 300 && !frames.contains("set 01 00 00 00 (4)"); ++i) {
    QThread::msleep(10);
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) frames = file.readAll();
  }
  // The program is killed rather than closed; waiting afterwards reaps the process before the
  // temporary directory is removed.
  program.kill();
  program.waitForFinished(3000);
  EXPECT_TRUE(frames.startsWith("set 01")) << frames.constData();
  EXPECT_TRUE(frames.contains(" 00 00 (4)")) << "the identification request reached the panel";
}

}  // namespace
}  // namespace tirm
