// The voice-write driver without a window or a command line: every
// operation it answers is run at once on the simulated panel.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "Operations.h"
#include "SimHidLink.h"
#include "SoundWriteDriver.h"
#include "VoiceFileSet.h"

namespace tirm {
namespace {

struct SoundDriverRun {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  SoundWriteDriver driver;
  // Runs just before an operation (after its post).
  std::function<void(uint8_t code, uint8_t file)> beforeOperation;

  std::vector<std::pair<uint8_t, uint8_t>> posted;  // (code, file number)
  std::vector<std::string> steps;
  std::vector<int> progress;
  std::vector<ProcedureEnd> ends;  // every end answered: one, whatever follows it

  SoundDriverRun() {
    link.devices = {&panel};
    mailbox.appPresent = 1;
  }

  // Drives the write as tirm-cli does.
  void run() {
    DriverAnswer a = driver.start();
    EXPECT_EQ(a.progressMax, kSoundProgressMax);
    for (int n = 0; n < 200; ++n) {
      if (a.stepText) steps.push_back(*a.stepText);
      if (a.progress) progress.push_back(*a.progress);
      if (a.end) ends.push_back(*a.end);
      if (a.action != DriverAction::Post) {
        EXPECT_EQ(a.action, DriverAction::End);
        EXPECT_TRUE(driver.over());
        return;
      }
      const uint8_t code = a.code;
      const Transfer* transfer = std::any_cast<Transfer>(&a.data);
      posted.emplace_back(code, transfer ? transfer->selector : 0xEE);
      EXPECT_EQ(driver.awaited(), code);
      EXPECT_TRUE(mailbox.post(code, std::move(a.data)));
      if (beforeOperation) beforeOperation(code, posted.back().second);
      executeOperation(code, mailbox, link, dfu, sleeper, programOperations());
      if (mailbox.done.load() != code) {
        a = driver.dropped();
        continue;
      }
      const SoundFeed feed = soundFeed(mailbox, code);
      mailbox.acknowledge();
      a = driver.completed(feed);
    }
    ADD_FAILURE() << "the write never ended";
  }

  int count(uint8_t code) const {
    int n = 0;
    for (const auto& p : posted) n += p.first == code;
    return n;
  }
};

TEST(SoundWriteDriver, FullRunWritesEveryFileAndEndsWithTheSuccessBox) {
  SoundDriverRun r;
  r.run();
  ASSERT_EQ(r.posted.size(), 68u);
  for (int n = 0; n < kVoiceFileCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(r.posted[1 + n], std::make_pair(uint8_t{OpEraseSoundFile}, static_cast<uint8_t>(n)));
    EXPECT_EQ(r.posted[34 + n], std::make_pair(uint8_t{OpWriteSoundFile}, static_cast<uint8_t>(n)));
    const auto file = voiceFile(n);
    EXPECT_EQ(r.panel.voiceFiles[static_cast<std::size_t>(n)], std::vector<uint8_t>(file.begin(), file.end()));
  }
  EXPECT_EQ(r.posted.front().first, OpSoundModeOn);
  EXPECT_EQ(r.posted.back().first, OpSoundModeOff);
  EXPECT_FALSE(r.panel.soundMode);
  EXPECT_EQ(r.steps.front(), "Вход в режим программирования");
  EXPECT_EQ(r.steps.back(), "Запись звукового файла: 33 из 33");
  EXPECT_EQ(r.progress.back(), 66);
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_EQ(r.ends[0].reason, EndReason::Succeeded);
  EXPECT_FALSE(r.ends[0].strip) << "success is said in the box only";
  EXPECT_EQ(r.ends[0].boxKind, BoxKind::Information);
  EXPECT_EQ(r.ends[0].box, "Звуковые файлы успешно записаны");
}

struct FailureCase {
  const char* name;
  sim::Failure failure;
  std::string strip;
  BoxKind boxKind;
  std::string box;
  bool modeOffAfter;  // the failure is followed by a mode-off
};

class SoundWriteDriverFailure : public ::testing::TestWithParam<FailureCase> {};

// The end is answered with the failure, the mode-off after it (if any)
// follows once, and its own answer changes nothing.
TEST_P(SoundWriteDriverFailure, EndsWithTheFailureAndLeavesProgrammingModeOnce) {
  const FailureCase& c = GetParam();
  SoundDriverRun r;
  r.panel.failures = {c.failure};
  r.run();
  ASSERT_EQ(r.ends.size(), 1u);
  const ProcedureEnd& end = r.ends[0];
  EXPECT_EQ(end.reason, EndReason::PanelFailed);
  ASSERT_TRUE(end.strip);
  EXPECT_EQ(end.strip->text, c.strip);
  EXPECT_EQ(end.strip->kind, StripKind::Error);
  EXPECT_EQ(end.boxKind, c.boxKind);
  EXPECT_EQ(end.box, c.box);
  EXPECT_LE(r.count(OpSoundModeOff), 1) << "never a retry";
  EXPECT_EQ(r.posted.back().first == OpSoundModeOff, c.modeOffAfter || c.failure.index == 1);
  if (c.modeOffAfter) {
    EXPECT_EQ(r.posted.back().first, OpSoundModeOff);
    EXPECT_FALSE(r.panel.soundMode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SoundWriteDriverFailure,
    ::testing::Values(
        FailureCase{"ModeOnNoPower", {9, 0, 6}, "Ошибка записи звуковых файлов (0609)", BoxKind::Warning,
                    "Для записи звуковых файлов прибор должен быть включен (Сеть или АКБ)", false},
        FailureCase{"EraseOfFileFive", {9, 2, 5, 5}, "Ошибка записи звуковых файлов (0509)", BoxKind::Error,
                    "Произошла ошибка стирания файла, попробуйте снова...", true},
        FailureCase{"StoreOfFileSeven", {9, 3, 5, 7}, "Ошибка записи звуковых файлов (0509)", BoxKind::Error,
                    "Произошла ошибка записи файла, попробуйте снова...", true},
        FailureCase{"BlockOfFileThreeThenModeOff", {4, 0, 5, 3}, "Ошибка записи звуковых файлов (0504)",
                    BoxKind::Error, "Произошла ошибка записи файла, попробуйте снова...", true},
        FailureCase{"BlockOfFileThreeTimedOut", {4, 0, 0xFF, 3}, "Ошибка записи звуковых файлов (FF04)",
                    BoxKind::Error, "Произошла ошибка записи файла, попробуйте снова...", false},
        FailureCase{"ModeOff", {9, 1, 5}, "Ошибка записи звуковых файлов (0509)", BoxKind::Error,
                    "Произошла ошибка выхода из режима программирования, попробуйте снова...", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoundWriteDriver, ModeOffAnsweringAFailureDoesNotReplaceTheFirst) {
  SoundDriverRun r;
  r.panel.failures = {{4, 0, 5, 3}, {9, 1, 7}};  // file 3's first block, then mode-off
  r.run();
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_EQ(r.ends[0].strip->text, "Ошибка записи звуковых файлов (0504)");
  EXPECT_EQ(r.ends[0].box, "Произошла ошибка записи файла, попробуйте снова...");
  EXPECT_EQ(r.count(OpSoundModeOff), 1);
}

// The panel gone before an operation could start: the worker drops it and
// the write ends there, with no mode-off that could not reach the panel
// either; a dropped mode-off after a failure leaves the failure standing.
TEST(SoundWriteDriver, DroppedOperationEndsTheWrite) {
  struct Case {
    const char* name;
    uint8_t code;
    int file;  // -1: any
    std::vector<sim::Failure> failures;
    EndReason reason;
    std::string strip, box;
  };
  const Case cases[] = {
      {"mode-on", OpSoundModeOn, 0, {}, EndReason::NoPanel, "Операция не выполнена: прибор не подключен",
       "Произошла ошибка входа в режим программирования, попробуйте снова..."},
      {"erase of file ten", OpEraseSoundFile, 10, {}, EndReason::NoPanel, "Операция не выполнена: прибор не подключен",
       "Произошла ошибка стирания файла, попробуйте снова..."},
      {"mode-off after a failure", OpSoundModeOff, -1, {{9, 3, 5, 7}}, EndReason::PanelFailed,
       "Ошибка записи звуковых файлов (0509)", "Произошла ошибка записи файла, попробуйте снова..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundDriverRun r;
    r.panel.failures = c.failures;
    r.beforeOperation = [&](uint8_t code, uint8_t file) {
      if (code == c.code && (c.file < 0 || file == c.file)) r.mailbox.appPresent = 0;
    };
    r.run();
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].reason, c.reason);
    ASSERT_TRUE(r.ends[0].strip);
    EXPECT_EQ(r.ends[0].strip->text, c.strip);
    EXPECT_EQ(r.ends[0].box, c.box);
    EXPECT_EQ(r.posted.back().first, c.code) << "nothing after the dropped one";
    EXPECT_EQ(r.driver.awaited(), OpNone);
  }
}

TEST(SoundWriteDriver, ACompletionNotOfTheWriteIsOnlyCleared) {
  SoundWriteDriver driver;
  driver.start();
  const DriverAnswer poll = driver.completed({OpPoll, 0, 0});
  EXPECT_EQ(poll.action, DriverAction::Wait);
  EXPECT_FALSE(poll.end);
  EXPECT_EQ(driver.awaited(), OpSoundModeOn);
  const DriverAnswer erase = driver.completed({OpSoundModeOn, 0, 9});
  EXPECT_EQ(erase.action, DriverAction::Post);
  EXPECT_EQ(erase.code, OpEraseSoundFile);
  EXPECT_EQ(erase.stepText, "Удаление звукового файла: 1 из 33");
  EXPECT_FALSE(driver.decided());
}

}  // namespace
}  // namespace tirm
