/*
 * Checks how the controller turns button clicks into operations posted to the mailbox. The fake
 * dialogs record the boxes shown and give scripted answers. A post happens only when the panel is
 * identified, no operation is running and no completion is pending. Write buttons ask a question
 * first, and the data for an operation is copied into the mailbox when it is posted. Further tests
 * cover the log and report actions, the update button, clock text parsing, the poll tick, and the
 * full path through the worker thread and the simulated panel.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "LogActions.h"
#include "AppFixture.h"
#include "ConfigTab.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "UpdateTab.h"

namespace tirm {
namespace {

using Dispatch = test::AppFixture;

// The buttons that post an operation, by mailbox state.
TEST_F(Dispatch, DeviceButtonsNeedAnIdleMailboxAndAnIdentifiedPanel) {
  struct Case {
    const char* name;
    QPushButton* button;
    uint8_t posts;
  };
  // Each button with the operation code it is expected to post once its preconditions hold.
  const Case cases[] = {
      {"config read", window.configTab->readDevice, OpReadConfig},
      {"config write", window.configTab->writeDevice, OpWriteConfig},
      {"log read", window.logTab->readDevice, OpReadLogHeader},
      {"clock write", window.logTab->writeTime, OpSetClock},
      {"keys read", window.keysTab->readDevice, OpReadKeys},
      {"keys write", window.keysTab->writeDevice, OpWriteKeys},
      {"state read", window.stateTab->readDevice, OpReadState},
      {"imei read", window.stateTab->readImei, OpReadImei},
  };
  // A year-first clock text, so the clock write passes its parsing and posts like the other
  // buttons.
  window.logTab->clockField->setText(QStringLiteral("2024.03.15 10:20:30"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mailbox.identified = 0;
    c.button->click();
    // With the panel not identified, a click leaves `op` at 0.
    EXPECT_EQ(mailbox.op.load(), 0) << "not identified";
    mailbox.identified = 1;
    // A pending `done` counts as not idle; polling is stopped so no tick clears it while the
    // preconditions are checked.
    mailbox.done = OpPoll;  // a completion pending
    mailbox.op = 0;
    controller.stopPolling();
    // completionStep would clear it; post directly through dispatch instead
    EXPECT_FALSE(controller.preconditionsHold(*controller.preconditionsOf("config.readDevice")));
    mailbox.done = 0;
    c.button->click();
    EXPECT_EQ(mailbox.op.load(), c.posts);
    // The only boxes allowed are the write questions; no warning or error comes from these clicks.
    EXPECT_TRUE(dialogs.shown.empty() || dialogs.shown.back().kind == MessageKind::Question);
    // `op` is reset by hand so the next row starts from an idle mailbox.
    mailbox.op = 0;
  }
  // Only the config and keys writes ask, so two boxes in all.
  EXPECT_EQ(dialogs.shown.size(), 2u) << "both writes ask first";
}

TEST_F(Dispatch, WhileAnOperationRunsEveryButtonIsInert) {
  mailbox.identified = 1;
  mailbox.op = OpReadState;
  // Clicks every push button in the window while an operation runs.
  for (QPushButton* b : window.findChildren<QPushButton*>()) b->click();
  EXPECT_EQ(mailbox.op.load(), OpReadState);
  EXPECT_TRUE(dialogs.shown.empty());
  // The clock field keeping its default shows that even the button that fills in the current time
  // did nothing.
  EXPECT_EQ(window.logTab->clockField->text(), QStringLiteral("00.00.0000 00:00:00"));
  mailbox.op = 0;
}

TEST_F(Dispatch, QuestionsAskedBeforeWriting) {
  struct Case {
    QPushButton* button;
    const char* title;
    const char* text;
    uint8_t posts;
  };
  const Case cases[] = {
      {window.configTab->writeDevice, "Запись конфигурации", "Записать конфигурацию в прибор?", OpWriteConfig},
      {window.keysTab->writeDevice, "Запись ключей", "Записать ключи в прибор?", OpWriteKeys},
  };
  identified();
  for (const auto& c : cases) {
    dialogs.shown.clear();
    // The first answer is No: the box is shown and nothing is posted. The second click answers Yes
    // and posts.
    dialogs.answers = {false};
    c.button->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
    EXPECT_EQ(dialogs.shown[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(mailbox.op.load(), 0) << "No sends nothing";
    dialogs.answers = {true};
    c.button->click();
    EXPECT_EQ(mailbox.op.load(), c.posts);
    mailbox.op = 0;
  }
}

TEST_F(Dispatch, ConfigWriteSendsTheImageAsPosted) {
  identified();
  config().image.fill(0x42);
  window.configTab->writeDevice->click();
  // The image is changed after posting; the mailbox must keep the bytes as they were when posted.
  config().image.fill(0x00);  // the editor goes on changing the image
  EXPECT_EQ(mailbox.data<ConfigImage>()[0xE0], 0x42) << "a byte no control owns";
  // Filling with 0x42 breaks the image's old checksum, so a zero sum over the posted copy shows it
  // was given a new one when posted.
  EXPECT_EQ(wordSum32(mailbox.data<ConfigImage>().data(), 256), 0u) << "collected with a fresh checksum";
}

TEST_F(Dispatch, LogAndReportButtonsNeedEvents) {
  for (const char* name : {"log.saveFile", "log.saveReport"}) {
    SCOPED_TRACE(name);
    // Both actions need only an idle mailbox, not an identified panel.
    EXPECT_EQ(controller.preconditionsOf(name), std::optional<unsigned>(kIdle));
    controller.feature<LogActions>().log().events.clear();
    // `dispatch` returns false when there are no events and true once there is one.
    EXPECT_FALSE(controller.dispatch(name)) << "no events, nothing to save";
    controller.feature<LogActions>().log().events.push_back({});
    EXPECT_TRUE(controller.dispatch(name));
  }
}

// The question and the procedure themselves are tested with the update.
TEST_F(Dispatch, UpdateNeedsUpdateKindAndAFile) {
  window.updateTab->update->setEnabled(true);
  window.updateTab->update->click();
  // `updateKind` 0 ignores the button even though it is enabled.
  EXPECT_TRUE(dialogs.shown.empty()) << "UpdateKind 0 does nothing";
  mailbox.updateKind = 1;
  window.updateTab->update->click();
  // With `updateKind` 1 but no file loaded, there is still no question and nothing posted.
  EXPECT_TRUE(dialogs.shown.empty()) << "no file opened: nothing to write";
  EXPECT_EQ(mailbox.op.load(), 0);
}

TEST_F(Dispatch, LogReadStartsFresh) {
  identified();
  controller.feature<LogActions>().log().events.resize(5);
  window.logTab->readDevice->click();
  // A read clears the events collected earlier before posting the header read.
  EXPECT_TRUE(controller.feature<LogActions>().log().events.empty());
  EXPECT_EQ(operationText(), QStringLiteral("Чтение событий прибора..."));
  EXPECT_EQ(mailbox.op.load(), OpReadLogHeader);
  mailbox.op = 0;
}

TEST_F(Dispatch, ClockButtons) {
  window.logTab->currentTime->click();
  // The current-time button fills the field in year-first form, `yyyy.MM.dd HH:mm:ss`.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                  .match(window.logTab->clockField->text())
                  .hasMatch());
  identified();
  window.logTab->clockField->setText(QStringLiteral("15.03.2024 10:20:30"));
  window.logTab->writeTime->click();
  // A day-first text is refused with a warning and left in the field for the user to correct.
  EXPECT_EQ(mailbox.op.load(), 0) << "a day-first text is refused, nothing is sent";
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Warning);
  EXPECT_EQ(window.logTab->clockField->text(), QStringLiteral("15.03.2024 10:20:30"));
  window.logTab->clockField->setText(QStringLiteral("2024.03.15 10:20:30"));
  window.logTab->writeTime->click();
  EXPECT_EQ(mailbox.op.load(), OpSetClock);
  // 2024.03.15 10:20:30 becomes one BCD byte per field, seconds first: 0x30, 0x20, 0x10, then day
  // 0x15, month 0x03 and the year's last two digits 0x24.
  EXPECT_EQ(mailbox.data<BcdDateTime>(), (BcdDateTime{0x30, 0x20, 0x10, 0x15, 0x03, 0x24}));
  mailbox.op = 0;
}

TEST_F(Dispatch, PollTickPostsOnlyWhenIdle) {
  controller.pollTick();
  EXPECT_EQ(mailbox.op.load(), OpPoll);
  controller.pollTick();
  // A tick while a poll is still posted leaves `op` as it is.
  EXPECT_EQ(mailbox.op.load(), OpPoll);
  mailbox.op = 0;
  mailbox.done = OpReadState;
  // With a completion pending and a procedure's sink installed, the tick posts nothing.
  controller.setCompletionSink([](uint8_t) {});
  controller.pollTick();
  EXPECT_EQ(mailbox.op.load(), 0) << "a procedure's sink pauses polling";
  // The sink and `done` are cleared so teardown does not find a pending completion.
  controller.clearCompletionSink();
  mailbox.done = 0;
}

// The whole path with the worker thread and the simulated panel.
TEST_F(Dispatch, PanelIsFoundIdentifiedAndRead) {
  startWorker();
  controller.pollTick();
  ASSERT_TRUE(settle());
  EXPECT_EQ(window.statusStrip->connection->text(), QStringLiteral("Устройство подключено"));
  EXPECT_EQ(window.statusStrip->deviceType->text(), QStringLiteral("Тип прибора: ТИРМ-2 GSM, ПО: 2.0, плата 1.0"));
  EXPECT_EQ(mailbox.identified, 1);
  // Marks the panel's configuration so the read can be seen to bring this byte into the editor's
  // image.
  panel.config[0] = 0x77;
  window.configTab->readDevice->click();
  ASSERT_TRUE(settle());
  EXPECT_EQ(operationText(), QStringLiteral("Конфигурация успешно прочитана"));
  EXPECT_EQ(config().image[0], 0x77);
  // Unplugging shows on the next poll: the label changes and `identified` drops to 0.
  panel.plugged = false;
  controller.pollTick();
  ASSERT_TRUE(settle());
  EXPECT_EQ(window.statusStrip->connection->text(), QStringLiteral("Устройство отключено"));
  EXPECT_EQ(mailbox.identified, 0);
}

}  // namespace
}  // namespace tirm
