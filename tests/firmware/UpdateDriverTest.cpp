// The update driver without a window or a command line: every operation it
// answers is run at once on the simulated panel or bootloader, and the time
// is the test's own, so the 60 s limit passes in milliseconds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "DfuSequences.h"
#include "Operations.h"
#include "SimDfuLink.h"
#include "SimHidLink.h"
#include "UpdateDriver.h"
#include "UpdateProducer.h"

namespace tirm {
namespace {

using namespace std::chrono_literals;

struct UpdateDriverRun {
  sim::PanelModel panel;
  sim::SimHidLink link;
  sim::DfuModel bootloader;
  sim::SimDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  QTemporaryDir dir;
  UpdateFileContents contents;
  UpdateFile file;
  UpdateClock::time_point now{};  // the injected time
  // Runs just before an operation (after its post): a fault, or time passing.
  std::function<void(uint8_t code)> beforeOperation;

  // What the driver answered.
  std::vector<std::string> steps;      // every step text, in order
  std::vector<uint8_t> posted;         // every operation code it posted
  std::vector<std::pair<int, int>> bars;  // (maximum, where the bar ended) of every step with a bar of its own
  std::vector<StripText> notices;
  int polls = 0;

  UpdateDriverRun() {
    link.devices = {&panel};
    dfu.device = &bootloader;
    contents.loaderParameter = 0x0BADCAFE;
    for (int i = 0; i < 65536; ++i) contents.firmware.push_back(static_cast<uint8_t>(i * 31 + i / 251));
    for (int i = 0; i < 6000; ++i) contents.loader.push_back(static_cast<uint8_t>(i * 5 + 3));
    file = *parseUpdateFile(*makeUpdateFile(contents)).file;
    for (std::size_t i = 0; i < panel.config.size(); ++i) panel.config[i] = static_cast<uint8_t>(i ^ 0x5A);
    for (std::size_t i = 0; i < panel.keys.size(); ++i) panel.keys[i] = static_cast<uint8_t>(i * 7);
  }

  QString backupRoot() const { return dir.filePath(QStringLiteral("backups")); }

  // Runs one operation to its end; false when the worker dropped it.
  bool execute(uint8_t code, std::any data) {
    EXPECT_TRUE(mailbox.post(code, std::move(data)));
    if (beforeOperation) beforeOperation(code);
    executeOperation(code, mailbox, link, dfu, sleeper, programOperations());
    return mailbox.done.load() == code;
  }

  // `maximum`: the bar of the step posted last (0: it has none).
  void record(const DriverAnswer& a, int& maximum) {
    if (a.endedAt && maximum > 0) bars.emplace_back(maximum, *a.endedAt);
    if (a.notice) notices.push_back(*a.notice);
    if (a.stepText) steps.push_back(*a.stepText);
    if (a.action == DriverAction::Post) {
      posted.push_back(a.code);
      maximum = a.progressMax;
    }
  }

  // Drives the update as tirm-cli does: a poll every 300 ms while the driver
  // waits, each of its steps at once.
  ProcedureEnd run(UpdateDriver& driver) {
    int maximum = 0;
    record(driver.start(now), maximum);
    uint8_t code = OpPoll;
    std::any data;
    for (int n = 0; n < 5000; ++n) {
      if (DriverAnswer limit = driver.tick(now); limit.end) return *limit.end;
      polls += code == OpPoll;
      if (!execute(code, std::move(data))) {
        driver.dropped();
        code = OpPoll;
        data.reset();
        now += 300ms;
        continue;
      }
      DriverAnswer a = driver.completed(updateFeed(mailbox, code), now);
      mailbox.acknowledge();
      record(a, maximum);
      if (a.end) {
        EXPECT_EQ(a.action, DriverAction::End);
        EXPECT_TRUE(driver.ended());
        return *a.end;
      }
      if (a.action == DriverAction::Post) {
        code = a.code;
        data = std::move(a.data);
      } else {
        code = OpPoll;
        data.reset();
        now += 300ms;
      }
    }
    ADD_FAILURE() << "the update never ended";
    return {};
  }

  void inLoaderMode() { panel.mode = sim::Mode::Loader; }
  void asBootloader() {
    panel.plugged = false;
    bootloader.plugged = true;
  }

  QStringList backupFolders() const {
    return QDir(backupRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }
  QByteArray backupFile(const char* name) const {
    QFile f(QDir(backupRoot()).filePath(backupFolders().value(0) + QLatin1Char('/') + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  std::vector<uint8_t> sentFirmware() const {
    return {file.image.firmware(), file.image.firmware() + upd::kFirmwareSize};
  }
};

TEST(UpdateDriver, ApplicationModePanelIsBackedUpThenUpdatedThroughItsLoader) {
  UpdateDriverRun r;
  UpdateDriver driver(r.file, 1, r.backupRoot());
  const ProcedureEnd end = r.run(driver);

  EXPECT_EQ(end.reason, EndReason::Succeeded);
  EXPECT_FALSE(end.strip) << "success is said in the box only";
  EXPECT_EQ(end.boxKind, BoxKind::Information);
  EXPECT_EQ(end.box, "Обновление ПО успешно завершено");
  EXPECT_EQ(r.steps, (std::vector<std::string>{"Вход в режим программирования", "Запуск загрузчика...",
                                               "Стирание памяти...", "Обновление ПО...", "Запись загрузчика...",
                                               "Верификация...", "Верификация..."}));
  EXPECT_EQ(r.posted, (std::vector<uint8_t>{OpReadConfig, OpReadKeys, OpStartLoader, OpLoaderErase, OpLoaderWrite,
                                            OpLoaderWrite, OpLoaderVerify, OpLoaderVerify, OpRestart}));
  // Every bar reaches its end, whatever the step's last progress tick.
  EXPECT_EQ(r.bars, (std::vector<std::pair<int, int>>{{24, 24}, {64, 64}, {256, 256}, {24, 24}, {256, 256}, {24, 24}}));

  // The backup: both parts in one dated folder, reported in blue.
  ASSERT_EQ(r.backupFolders().size(), 1);
  EXPECT_EQ(r.backupFile("CFG.bin"), QByteArray(reinterpret_cast<const char*>(r.panel.config.data()), 256));
  EXPECT_EQ(r.backupFile("TMB.bin"), QByteArray(reinterpret_cast<const char*>(r.panel.keys.data()), 1024));
  EXPECT_TRUE(driver.backup().complete());
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].kind, StripKind::Info);
  EXPECT_EQ(r.notices[0].text,
            "Конфигурация и ключи прибора сохранены в папке " +
                QDir::toNativeSeparators(QDir(r.backupRoot()).filePath(r.backupFolders()[0])).toStdString());

  const std::vector<uint8_t> firmware = r.sentFirmware();
  EXPECT_TRUE(std::equal(firmware.begin(), firmware.end(), r.panel.firmware.begin()));
  EXPECT_EQ(r.panel.loaderParameter, 0x0BADCAFEu);
  EXPECT_EQ(r.panel.mode, sim::Mode::Application) << "restarted";
}

TEST(UpdateDriver, WithoutABackupRootOrForAFirstGenerationPanelNothingIsRead) {
  struct Case {
    const char* name;
    uint8_t updateKind;
    bool root;
    uint8_t loaderStart;
  };
  for (const Case& c : {Case{"no root", 1, false, OpStartLoader}, Case{"first generation", 2, true, OpStartLoaderV1}}) {
    SCOPED_TRACE(c.name);
    UpdateDriverRun r;
    if (c.updateKind == 2) r.panel.generation = 1;
    UpdateDriver driver(r.file, c.updateKind, c.root ? r.backupRoot() : QString());
    EXPECT_EQ(r.run(driver).reason, EndReason::Succeeded);
    ASSERT_FALSE(r.posted.empty());
    EXPECT_EQ(r.posted.front(), c.loaderStart);
    EXPECT_TRUE(r.notices.empty());
    EXPECT_TRUE(r.backupFolders().empty());
  }
}

TEST(UpdateDriver, DfuBootloaderIsWrittenWithThePlainImagesAndLeft) {
  UpdateDriverRun r;
  r.asBootloader();
  UpdateDriver driver(r.file, 1, r.backupRoot());
  const ProcedureEnd end = r.run(driver);
  EXPECT_EQ(end.reason, EndReason::Succeeded);
  EXPECT_EQ(end.box, "Обновление ПО успешно завершено");
  EXPECT_EQ(r.steps, (std::vector<std::string>{"Вход в режим программирования", "Обновление ПО..."}));
  EXPECT_EQ(r.posted, (std::vector<uint8_t>{OpDfuWrite, OpDfuLeave}));
  EXPECT_EQ(r.bars, (std::vector<std::pair<int, int>>{{35, 35}}));
  std::vector<uint8_t> plain = r.contents.firmware;
  std::vector<uint8_t> loader = r.contents.loader;
  loader.resize(upd::kLoaderSize, 0xFF);
  plain.insert(plain.end(), loader.begin(), loader.end());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), r.bootloader.flash.begin()));
  EXPECT_TRUE(r.bootloader.started);
  EXPECT_TRUE(r.backupFolders().empty()) << "a bootloader has no configuration to keep";
}

// A failed step ends with its strip text in red and its box; nothing is
// posted after it.
TEST(UpdateDriver, FailedStepEndsWithItsTexts) {
  struct Case {
    const char* name;
    std::function<void(UpdateDriverRun&)> arrange;
    std::string strip, box;
    uint8_t lastPosted;
  };
  const Case cases[] = {
      {"loader start", [](UpdateDriverRun& r) { r.panel.failures = {{CmdWriteBlock, 3, 5}}; },
       "Ошибка запуска загрузчика (0504)", "Произошла ошибка входа в режим программирования, попробуйте снова...",
       OpStartLoader},
      {"erase",
       [](UpdateDriverRun& r) {
         r.inLoaderMode();
         r.panel.failures = {{LdrErasePage, 7, 5}};
       },
       "Ошибка стирания памяти (0507)", "Произошла ошибка стирания памяти, попробуйте снова...", OpLoaderErase},
      {"firmware write",
       [](UpdateDriverRun& r) {
         r.inLoaderMode();
         r.panel.failures = {{LdrWriteFirmware, 100, 5}};
       },
       "Ошибка записи памяти (0505)", "Произошла ошибка записи памяти, попробуйте снова...", OpLoaderWrite},
      {"DFU write",
       [](UpdateDriverRun& r) {
         r.asBootloader();
         r.bootloader.eraseIgnored = true;
       },
       "Ошибка записи памяти (D2)", dfuFailureMessage(kDfuDeviceError), OpDfuWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateDriverRun r;
    c.arrange(r);
    UpdateDriver driver(r.file, 1, QString());
    const ProcedureEnd end = r.run(driver);
    EXPECT_EQ(end.reason, EndReason::PanelFailed);
    ASSERT_TRUE(end.strip);
    EXPECT_EQ(end.strip->text, c.strip);
    EXPECT_EQ(end.strip->kind, StripKind::Error);
    EXPECT_EQ(end.boxKind, BoxKind::Error);
    EXPECT_EQ(end.box, c.box);
    ASSERT_FALSE(r.posted.empty());
    EXPECT_EQ(r.posted.back(), c.lastPosted);
    EXPECT_EQ(driver.tick(r.now + 1h).action, DriverAction::Wait) << "one end only";
  }
}

TEST(UpdateDriver, DroppedStepStartsOverFromTheModeFound) {
  UpdateDriverRun r;
  r.inLoaderMode();
  bool dropped = false;
  r.beforeOperation = [&](uint8_t code) {
    // As if the last poll had found nothing: the worker drops the loader write.
    if (code == OpLoaderWrite && r.posted.size() == 3 && !dropped) {
      dropped = true;
      r.mailbox.loaderPresent = 0;
    }
  };
  UpdateDriver driver(r.file, 1, QString());
  EXPECT_EQ(r.run(driver).reason, EndReason::Succeeded);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(r.posted, (std::vector<uint8_t>{OpLoaderErase, OpLoaderWrite, OpLoaderWrite, OpLoaderErase, OpLoaderWrite,
                                            OpLoaderWrite, OpLoaderVerify, OpLoaderVerify, OpRestart}));
}

// A panel that never comes back from its loader start: the polls go on for
// the limit of the injected clock, then the limit's texts end the update.
TEST(UpdateDriver, PanelThatNeverComesBackEndsAtTheTimeLimit) {
  UpdateDriverRun r;
  r.panel.loaderAbsent = true;
  UpdateDriver driver(r.file, 1, QString(), 60s);
  const ProcedureEnd end = r.run(driver);
  EXPECT_EQ(end.reason, EndReason::NoPanel);
  ASSERT_TRUE(end.strip);
  EXPECT_EQ(end.strip->text, "Обновление ПО прервано: прибор не найден");
  EXPECT_EQ(end.strip->kind, StripKind::Error);
  EXPECT_EQ(end.boxKind, BoxKind::Error);
  EXPECT_EQ(end.box, kUpdateLimitMessage);
  EXPECT_EQ(r.posted, (std::vector<uint8_t>{OpStartLoader}));
  // The first poll, then one every 300 ms from the loader start's
  // completion until 60 s have passed.
  EXPECT_EQ(r.polls, 1 + 199);
  EXPECT_EQ(r.now, UpdateClock::time_point{} + 60s);
}

// A step that runs longer than the limit is no absence of the panel; the
// count starts again when it completes.
TEST(UpdateDriver, LongStepHoldsTheLimitOff) {
  UpdateDriverRun r;
  r.inLoaderMode();
  UpdateDriver driver(r.file, 1, QString(), 60s);
  bool asked = false;
  r.beforeOperation = [&](uint8_t code) {
    if (code != OpLoaderErase) return;
    // Ten minutes pass while the erase runs; the driver is asked meanwhile.
    r.now += 10min;
    EXPECT_TRUE(driver.stepRunning());
    EXPECT_EQ(driver.tick(r.now).action, DriverAction::Wait);
    asked = true;
  };
  EXPECT_EQ(r.run(driver).reason, EndReason::Succeeded);
  EXPECT_TRUE(asked);
}

// The rule on its own: measured from the last sign of the panel, held off
// by a running step.
TEST(UpdateLimit, IsReachedOnlyWithNoStepRunningOnceTheLimitHasPassedSinceTheLastProgress) {
  struct Case {
    std::chrono::milliseconds since;
    bool stepRunning, reached;
  };
  const UpdateClock::time_point seen = UpdateClock::time_point{} + 5s;
  for (const Case& c : {Case{0ms, false, false}, Case{59999ms, false, false}, Case{60000ms, false, true},
                        Case{60000ms, true, false}, Case{1h, true, false}, Case{1h, false, true}}) {
    SCOPED_TRACE(c.since.count());
    UpdateLimit limit(60s);
    limit.progressMade(seen);
    EXPECT_EQ(limit.reached(seen + c.since, c.stepRunning), c.reached);
  }
}

// A panel that takes the loader start but stays in application mode is
// seen at every poll: the update still ends at the limit, counted from the
// first loader start, and the start is not sent again while the panel may
// still be on its way to its loader.
TEST(UpdateDriver, PanelThatStaysInApplicationModeEndsAtTheLimit) {
  UpdateDriverRun r;
  r.panel.failures = {{CmdLoader, 0, 5}};  // the start is not taken: the panel stays
  UpdateDriver driver(r.file, 1, QString(), 60s);
  std::vector<UpdateClock::time_point> starts;
  r.beforeOperation = [&](uint8_t code) {
    if (code == OpStartLoader) starts.push_back(r.now);
  };
  const ProcedureEnd end = r.run(driver);
  EXPECT_EQ(end.reason, EndReason::NoPanel);
  EXPECT_EQ(end.box, kUpdateLimitMessage);
  ASSERT_GE(starts.size(), 2u);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], kLoaderRestartGrace) << i;
  EXPECT_LE(r.now - starts.front(), 60s + 300ms);
}

// A bootloader that is listed but cannot be opened drops every write: the
// polls that find it are no progress.
TEST(UpdateDriver, BootloaderThatCannotBeOpenedEndsAtTheLimit) {
  UpdateDriverRun r;
  r.asBootloader();
  r.dfu.refuseOpen = true;
  UpdateDriver driver(r.file, 1, QString(), 60s);
  const ProcedureEnd end = r.run(driver);
  EXPECT_EQ(end.reason, EndReason::NoPanel);
  EXPECT_EQ(end.box, kUpdateLimitMessage);
  EXPECT_EQ(r.now, UpdateClock::time_point{} + 60s);
}

// A poll, whatever it finds, is no progress; a step that takes the update
// further starts the count again, a step done again does not.
TEST(UpdateDriver, OnlyAStepThatTakesTheUpdateFurtherRestartsTheCount) {
  UpdateDriverRun r;
  UpdateDriver driver(r.file, 1, QString(), 60s);
  const UpdateClock::time_point t0{};
  driver.start(t0);
  UpdateFeed poll;
  poll.code = OpPoll;
  EXPECT_EQ(driver.completed(poll, t0 + 50s).action, DriverAction::Wait);
  EXPECT_EQ(driver.tick(t0 + 60s).action, DriverAction::End) << "nothing found: still counted from the start";

  UpdateDriver again(r.file, 1, QString(), 60s);
  again.start(t0);
  poll.appPresent = poll.loaderPresent = true;
  EXPECT_EQ(again.completed(poll, t0 + 50s).action, DriverAction::Wait);
  EXPECT_EQ(again.tick(t0 + 60s).action, DriverAction::End) << "two kinds at once";

  UpdateDriver found(r.file, 1, QString(), 60s);
  found.start(t0);
  poll.appPresent = false;
  const DriverAnswer erase = found.completed(poll, t0 + 50s);
  EXPECT_EQ(erase.action, DriverAction::Post);
  EXPECT_EQ(erase.code, OpLoaderErase);
  found.dropped();
  EXPECT_EQ(found.tick(t0 + 60s).action, DriverAction::End) << "a listed loader whose erase was dropped";

  UpdateDriver erased(r.file, 1, QString(), 60s);
  erased.start(t0);
  ASSERT_EQ(erased.completed(poll, t0 + 10s).code, OpLoaderErase);
  UpdateFeed done;
  done.code = OpLoaderErase;
  const DriverAnswer write = erased.completed(done, t0 + 50s);
  ASSERT_EQ(write.code, OpLoaderWrite);
  erased.dropped();
  EXPECT_EQ(erased.tick(t0 + 109s).action, DriverAction::Wait) << "counted from the erase";
  EXPECT_EQ(erased.tick(t0 + 110s).action, DriverAction::End);
}

}  // namespace
}  // namespace tirm
