#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AppFixture.h"
#include "Colours.h"
#include "SoundWindow.h"
#include "UpdateTab.h"
#include "VoiceFileSet.h"

namespace tirm {
namespace {

const QString kTitle = QStringLiteral("Запись звуковых файлов");

struct SoundWriteTest : test::AppFixture {
  struct Snapshot {
    MessageKind kind;
    QString text, step;
    int progress = -1;
  };
  std::vector<Snapshot> boxes;  // every box after the question, with the window as it stood

  SoundWriteTest() {
    startWorker();
    identified();
    window.statusStrip->setOperation(QStringLiteral("before"), kColorInfo);
    dialogs.onMessage = [this](const test::ShownMessage& m) {
      if (m.kind == MessageKind::Question) return;
      SoundWindow* w = soundWindow();
      boxes.push_back({m.kind, m.text, w ? w->stepText->text() : QString(), w ? w->progress->value() : -1});
    };
  }

  static SoundWindow* soundWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<SoundWindow*>(w); s && s->isVisible()) return s;
    return nullptr;
  }

  void write() {
    window.updateTab->writeSounds->click();
    ASSERT_TRUE(settle());
    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
    EXPECT_EQ(dialogs.shown[0].title, kTitle);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Записать звуковые файлы в прибор?"));
    for (std::size_t i = 1; i < dialogs.shown.size(); ++i) EXPECT_EQ(dialogs.shown[i].title, kTitle);
    // Whatever happened, the procedure is over.
    EXPECT_EQ(soundWindow(), nullptr);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(controller.procedureRunning());
  }

  // Module sub-commands the panel received, in order.
  std::vector<int> moduleRequests() const {
    std::vector<int> out;
    for (const auto& r : panel.received())
      if (r[2] == 9) out.push_back(r[3]);
    return out;
  }
  int count(int sub) const {
    int n = 0;
    for (int s : moduleRequests()) n += s == sub;
    return n;
  }
};

TEST_F(SoundWriteTest, FullRunStoresEveryFileAndSaysSoInABox) {
  write();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Information);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Звуковые файлы успешно записаны"));
  EXPECT_EQ(boxes[0].step, QStringLiteral("Запись звукового файла: 33 из 33"));
  EXPECT_EQ(boxes[0].progress, 66);
  EXPECT_EQ(operationText(), QStringLiteral("before")) << "success is said in the box only";
  const std::vector<int> requests = moduleRequests();
  ASSERT_EQ(requests.size(), 68u);
  EXPECT_EQ(requests.front(), 0);
  EXPECT_EQ(requests.back(), 1);
  for (int n = 0; n < kVoiceFileCount; ++n) {
    SCOPED_TRACE(n);
    const auto file = voiceFile(n);
    EXPECT_EQ(panel.voiceFiles[static_cast<std::size_t>(n)], std::vector<uint8_t>(file.begin(), file.end()));
  }
  EXPECT_FALSE(panel.soundMode);
}

TEST_F(SoundWriteTest, WindowRunsModallyOverADisabledMainWindow) {
  sleeper.hold = true;  // mode-on stays inside its status wait
  bool checked = false;
  QTimer::singleShot(30, [&] {
    SoundWindow* w = soundWindow();
    ASSERT_NE(w, nullptr);
    checked = true;
    EXPECT_EQ(w->windowTitle(), kTitle);
    EXPECT_EQ(w->size(), QSize(230, 50));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->stepText->text(), QStringLiteral("Вход в режим программирования"));
    EXPECT_EQ(w->progress->maximum(), 66);
    EXPECT_EQ(w->progress->value(), 0);
    EXPECT_FALSE(w->progress->accessibleName().isEmpty());
    EXPECT_TRUE(w->stepText->accessibleName().isEmpty()) << "a label is named by its text";
    EXPECT_FALSE(window.isEnabled());
    EXPECT_TRUE(controller.procedureRunning());
    controller.pollTick();
    EXPECT_EQ(mailbox.op.load(), OpSoundModeOn) << "no poll while the procedure runs";
    w->close();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible()) << "only the procedure closes it";
    sleeper.hold = false;
  });
  write();
  EXPECT_TRUE(checked);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Information);
}

TEST_F(SoundWriteTest, FailureWhileWritingFileSevenLeavesItsStepAndLeavesTheMode) {
  panel.failures = {{9, 3, 5, 7}};  // the store request of the eighth file
  write();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Произошла ошибка записи файла, попробуйте снова..."));
  EXPECT_EQ(boxes[0].step, QStringLiteral("Запись звукового файла: 8 из 33"));
  EXPECT_EQ(boxes[0].progress, 40);
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка записи звуковых файлов (0509)"));
  EXPECT_EQ(operationColor(), kColorError);
  // One mode-off after the failure, not a retry of the store.
  EXPECT_EQ(count(3), 8);
  EXPECT_EQ(count(1), 1);
  EXPECT_EQ(moduleRequests().back(), 1);
  EXPECT_FALSE(panel.soundMode);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(panel.voiceFiles[static_cast<std::size_t>(n)].size(), voiceFileBytes(n));
  EXPECT_TRUE(panel.voiceFiles[7].empty());
}

TEST_F(SoundWriteTest, ModeOffResultDoesNotReplaceTheError) {
  panel.failures = {{4, 0, 5, 3}, {9, 1, 7}};  // file 3's first block, then mode-off
  write();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Произошла ошибка записи файла, попробуйте снова..."));
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка записи звуковых файлов (0504)"));
  EXPECT_EQ(count(1), 1);
}

struct StageCase {
  const char* name;
  sim::Failure failure;
  MessageKind kind;
  const char* box;
  const char* strip;
  int modeOffs;  // mode-off requests in all
};

class SoundWriteStage : public SoundWriteTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(SoundWriteStage, ShowsTheStageBoxAndTheRedText) {
  const StageCase& c = GetParam();
  panel.failures = {c.failure};
  write();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, c.kind);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box));
  EXPECT_EQ(operationText(), QString::fromUtf8(c.strip));
  EXPECT_EQ(operationColor(), kColorError);
  EXPECT_EQ(count(1), c.modeOffs);
}

const char* kPower = "Для записи звуковых файлов прибор должен быть включен (Сеть или АКБ)";

INSTANTIATE_TEST_SUITE_P(
    Stages, SoundWriteStage,
    ::testing::Values(
        StageCase{"ModeOnNoPower", {9, 0, 6}, MessageKind::Warning, kPower, "Ошибка записи звуковых файлов (0609)", 0},
        StageCase{"ModeOn", {9, 0, 5}, MessageKind::Error,
                  "Произошла ошибка входа в режим программирования, попробуйте снова...",
                  "Ошибка записи звуковых файлов (0509)", 0},
        StageCase{"Erase", {9, 2, 5, 12}, MessageKind::Error, "Произошла ошибка стирания файла, попробуйте снова...",
                  "Ошибка записи звуковых файлов (0509)", 1},
        // A panel that did not answer is not asked again to leave programming mode.
        StageCase{"EraseTimedOut", {9, 2, 0xFF, 12}, MessageKind::Error,
                  "Произошла ошибка стирания файла, попробуйте снова...", "Ошибка записи звуковых файлов (FF09)", 0},
        StageCase{"EraseNoPower", {9, 2, 6}, MessageKind::Warning, kPower, "Ошибка записи звуковых файлов (0609)", 1},
        StageCase{"WriteBlock", {4, 2, 4, 1}, MessageKind::Error, "Произошла ошибка записи файла, попробуйте снова...",
                  "Ошибка записи звуковых файлов (0404)", 1},
        StageCase{"ModeOff", {9, 1, 5}, MessageKind::Error,
                  "Произошла ошибка выхода из режима программирования, попробуйте снова...",
                  "Ошибка записи звуковых файлов (0509)", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundWriteTest, NoToTheQuestionPostsNothing) {
  dialogs.answers = {false};
  write();
  EXPECT_TRUE(moduleRequests().empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SoundWriteTest, WaitsForAPollRunningWhileTheQuestionWasOpen) {
  auto record = dialogs.onMessage;
  dialogs.onMessage = [&](const test::ShownMessage& m) {
    if (m.kind == MessageKind::Question) mailbox.post(OpPoll);
    record(m);
  };
  write();
  EXPECT_EQ(moduleRequests().size(), 68u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageKind::Information);
}

}  // namespace
}  // namespace tirm
