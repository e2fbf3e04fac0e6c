// A user's click and a confirmed write are never lost to the background
// poll: the dialogs answer from inside a nested event loop as real boxes do.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <functional>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "AllOperations.h"
#include "KeyActions.h"
#include "AppFixture.h"
#include "Colours.h"
#include "ConfigTab.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "UpdateTab.h"

namespace tirm {
namespace {

struct UserAction : test::AppFixture {
  // Spins the event loop for `ms` as a box that stays open would.
  static void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

TEST_F(UserAction, NoPollStartsWhileAQuestionIsOpen) {
  identified();
  controller.startPolling(1);
  uint8_t postedWhileOpen = 0xEE;
  dialogs.onMessage = [&](const test::ShownMessage&) {
    spin(30);
    postedWhileOpen = mailbox.op.load();
  };
  window.configTab->writeDevice->click();
  controller.stopPolling();
  EXPECT_EQ(postedWhileOpen, 0) << "the poll timer fired inside the box";
  EXPECT_EQ(mailbox.op.load(), OpWriteConfig);
  mailbox.op = 0;
}

// A poll started just before the box opened is still running when the user
// answers: the write waits for it and then goes out.
struct ConfirmedWrite : UserAction {
  void answerDuringAPoll(QPushButton* button) {
    identified();
    dialogs.onMessage = [&](const test::ShownMessage&) {
      spin(5);
      ASSERT_TRUE(mailbox.post(OpPoll));
      QTimer::singleShot(10, [&] { startWorker(); });  // the poll runs only now
    };
    button->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogs.shown.size(), 1u);
  }
};

TEST_F(ConfirmedWrite, ConfigurationReachesThePanelAfterARunningPoll) {
  panel.config.fill(0);
  answerDuringAPoll(window.configTab->writeDevice);
  EXPECT_EQ(panel.config, config().image);
  EXPECT_EQ(operationText(), QStringLiteral("Конфигурация успешно записана"));
}

TEST_F(ConfirmedWrite, KeysReachThePanelAfterARunningPoll) {
  panel.keys.fill(0);
  controller.feature<KeyActions>().keys()[0].fill(0x5A);
  answerDuringAPoll(window.keysTab->writeDevice);
  EXPECT_EQ(panel.keys[0], 0x5A);
  EXPECT_EQ(operationText(), QStringLiteral("Ключи успешно записаны"));
}

TEST_F(UserAction, WriteAfterThePanelLeftDuringTheQuestionIsSaidNotDropped) {
  identified();
  dialogs.onMessage = [&](const test::ShownMessage&) {
    ASSERT_TRUE(mailbox.post(OpPoll));
    panel.plugged = false;
    mailbox.appPresent = 0;
    QTimer::singleShot(5, [&] { startWorker(); });
  };
  window.configTab->writeDevice->click();
  ASSERT_TRUE(settle());
  EXPECT_EQ(mailbox.identified, 0);
  EXPECT_EQ(operationText(), QStringLiteral("Операция не выполнена: прибор не подключен"));
  EXPECT_EQ(operationColor(), kColorError);
}

// The window stays live while a confirmed write waits for the poll; a poll
// that does not end (an identification of a silent panel) is not waited out.
TEST_F(UserAction, WriteHeldBehindAPollThatDoesNotEndIsDroppedAndSaid) {
  identified();
  controller.setHoldLimit(20);
  dialogs.onMessage = [&](const test::ShownMessage&) { ASSERT_TRUE(mailbox.post(OpPoll)); };
  window.configTab->writeDevice->click();  // the worker never runs the poll
  EXPECT_TRUE(controller.holding()) << "the click returned at once";
  spin(80);
  EXPECT_FALSE(controller.holding());
  EXPECT_EQ(mailbox.op.load(), OpPoll) << "nothing posted over the poll";
  EXPECT_EQ(operationText(), QStringLiteral("Операция не выполнена: прибор не подключен"));
  EXPECT_EQ(operationColor(), kColorError);
  mailbox.op = 0;
}

// The worker drops an operation whose device is not there in the mode it
// needs; the strip says so, with the mode the last poll found.
TEST_F(UserAction, ADroppedOperationIsSaidWithItsReason) {
  struct Case {
    const char* what;
    uint8_t app, loader, dfu;
    const char* text;
  };
  const Case cases[] = {
      {"panel left in its loader", 0, 1, 0, "Операция не выполнена: прибор в режиме загрузчика"},
      {"bootloader in its place", 0, 0, 1, "Операция не выполнена: подключен загрузчик DFU"},
      {"nothing there", 0, 0, 0, "Операция не выполнена: прибор не подключен"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    identified();
    window.configTab->writeDevice->click();
    ASSERT_EQ(mailbox.op.load(), OpWriteConfig);
    mailbox.appPresent = c.app;
    mailbox.loaderPresent = c.loader;
    mailbox.dfuPresent = c.dfu;
    executeOperation(OpWriteConfig, mailbox, link, dfu, sleeper, programOperations());
    ASSERT_EQ(mailbox.done.load(), 0) << "dropped without a completion";
    controller.pollTick();
    EXPECT_EQ(operationText(), QString::fromUtf8(c.text));
    EXPECT_EQ(operationColor(), kColorError);
    mailbox.op = 0;
    mailbox.appPresent = 1;
    mailbox.loaderPresent = mailbox.dfuPresent = 0;
  }
}

TEST_F(UserAction, ACompletedOperationIsNotReportedAsDropped) {
  identified();
  window.stateTab->readDevice->click();
  executeOperation(OpReadState, mailbox, link, dfu, sleeper, programOperations());
  controller.completionStep();
  controller.pollTick();
  EXPECT_EQ(operationText(), QStringLiteral("Состояние успешно прочитано"));
  mailbox.op = 0;
  mailbox.done = 0;
}

TEST_F(UserAction, ClickDuringAPollRunsOnceThePollHasCompleted) {
  identified();
  panel.config[0] = 0x77;
  ASSERT_TRUE(mailbox.post(OpPoll));
  window.configTab->readDevice->click();
  EXPECT_EQ(mailbox.op.load(), OpPoll) << "not posted over the poll";
  startWorker();
  ASSERT_TRUE(settle());
  EXPECT_EQ(operationText(), QStringLiteral("Конфигурация успешно прочитана"));
  EXPECT_EQ(config().image[0], 0x77);
}

// A click waits for the poll about a second at most, and only while the
// user does nothing else: otherwise it is forgotten, silently.
TEST_F(UserAction, AWaitingClickIsForgottenAfterItsLimitOrAnyOtherInput) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"the limit passes", [] { spin(60); }},
      {"a key is pressed", [this] { QTest::keyClick(&window, Qt::Key_Tab); }},
      {"the mouse is pressed", [this] { QTest::mouseClick(window.logTab, Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    identified();
    controller.setHoldLimit(20);
    ASSERT_TRUE(mailbox.post(OpPoll));
    window.configTab->readDevice->click();
    ASSERT_TRUE(controller.clickWaiting());
    c.meanwhile();
    EXPECT_FALSE(controller.clickWaiting());
    mailbox.op = 0;  // the poll ends
    controller.completionStep();
    EXPECT_EQ(mailbox.op.load(), 0) << "the forgotten click does not run";
  }
}

// One panel, one user: while the command line holds the panel the window
// neither polls nor offers it, says why, and takes it up once it is free.
TEST_F(UserAction, ThePanelHeldByTheCommandLineIsLeftAlone) {
  identified();
  bool held = true;
  controller.setHeldElsewhere([&held] { return held; });
  controller.pollTick();
  EXPECT_EQ(mailbox.op.load(), 0) << "no poll";
  EXPECT_EQ(mailbox.identified, 0) << "the panel's buttons wait";
  EXPECT_EQ(window.statusStrip->connection->text(), QStringLiteral("С прибором работает tirm-cli"));
  held = false;
  controller.pollTick();
  EXPECT_EQ(mailbox.op.load(), OpPoll);
  mailbox.op = 0;
}

TEST_F(UserAction, ClickDuringAPollCompletionRunsAfterIt) {
  identified();
  mailbox.appPresent = 1;
  mailbox.done = OpPoll;  // the poll's completion is pending
  window.stateTab->readDevice->click();
  EXPECT_EQ(mailbox.done.load(), 0) << "the completion was handled";
  EXPECT_EQ(mailbox.op.load(), OpReadState) << "and then the click ran";
  mailbox.op = 0;
}

// The user's own operations make every button inert, running or completing.
TEST_F(UserAction, ButtonsDoNothingDuringAUsersOperationOrItsCompletion) {
  identified();
  for (QPushButton* b : window.findChildren<QPushButton*>()) {
    SCOPED_TRACE(b->text().toStdString());
    mailbox.op = OpReadState;
    b->click();
    EXPECT_EQ(mailbox.op.load(), OpReadState);
    mailbox.op = 0;
    mailbox.done = OpReadKeys;
    mailbox.frame.status() = 5;  // a failed read: nothing to show
    b->click();
    controller.completionStep();  // buttons without an action leave it pending
    EXPECT_EQ(mailbox.op.load(), 0);
  }
  EXPECT_TRUE(dialogs.fileDialogs.empty());
  for (const auto& m : dialogs.shown) EXPECT_NE(m.kind, MessageKind::Question);
}

}  // namespace
}  // namespace tirm
