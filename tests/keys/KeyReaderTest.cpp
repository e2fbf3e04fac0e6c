#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <condition_variable>
#include <mutex>

#include "AllOperations.h"
#include "Colours.h"
#include "KeysFixture.h"

namespace tirm {
namespace {

using test::validCode;

// The worker's status waits and the reader window's seconds in step: before
// the window sees second k, the worker runs until its clock would pass k
// seconds (it then waits in its sleep) or until its operation has ended.
// Before start() and after release() sleeps return at once.
class LockstepClock : public Sleeper, public SecondTicker {
 public:
  explicit LockstepClock(OperationMailbox& mailbox) : mailbox_(mailbox) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { second(); });
  }

  void sleep(std::chrono::milliseconds duration) override {
    std::unique_lock lock(mutex_);
    if (free_) return;
    workerMs_ += duration.count();
    changed_.notify_all();
    changed_.wait(lock, [this] { return free_ || workerMs_ <= allowedMs_; });
  }

  void start(std::function<void()> tick) override {
    {
      std::lock_guard lock(mutex_);
      free_ = false;
      workerMs_ = allowedMs_ = 0;
    }
    tick_ = std::move(tick);
    ticks = 0;
    timer_.start(1);
  }
  void stop() override { timer_.stop(); }

  void release() {
    std::lock_guard lock(mutex_);
    free_ = true;
    changed_.notify_all();
  }

  int ticks = 0;
  QString countdownShown;  // the reader window's countdown after the last tick

 private:
  void second() {
    std::unique_lock lock(mutex_);
    allowedMs_ += 1000;
    changed_.notify_all();
    while (workerMs_ <= allowedMs_ && mailbox_.done.load() == 0 && mailbox_.op.load() != 0)
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    lock.unlock();
    ++ticks;
    tick_();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* reader = qobject_cast<KeyReadWindow*>(w)) countdownShown = reader->countdown->text();
  }

  OperationMailbox& mailbox_;
  std::mutex mutex_;
  std::condition_variable changed_;
  long long workerMs_ = 0;
  long long allowedMs_ = 0;
  bool free_ = true;
  QTimer timer_;
  std::function<void()> tick_;
};

// Hands the fixture's clock to the key actions, which own their ticker.
class TickerRef : public SecondTicker {
 public:
  explicit TickerRef(SecondTicker& ticker) : ticker_(ticker) {}
  void start(std::function<void()> tick) override { ticker_.start(std::move(tick)); }
  void stop() override { ticker_.stop(); }

 private:
  SecondTicker& ticker_;
};

struct KeyReader : test::KeysFixture {
  std::unique_ptr<LockstepClock> clock = std::make_unique<LockstepClock>(mailbox);
  const KeyCode touched = validCode(0x01, 0x99);
  const KeySlot before = slotOf(validCode(0x01, 0x11), "Прежний", 0xFF);

  void SetUp() override {
    keys().setReaderTicker(std::make_unique<TickerRef>(*clock));
    worker = std::make_unique<DeviceWorker>(mailbox, link, dfu, *clock, programOperations());
    worker->start();
    identified();
    panel.readerKey = touched;
    list()[0] = before;
  }
  void TearDown() override {
    // The worker sleeps on the clock: it stops before the clock goes.
    clock->release();
    worker->stop();
    worker.reset();
  }

  // Opens the editor of slot 0, presses "Считать ключ через прибор" and runs
  // `after` once the reader window has closed, with the editor still open.
  void readAtReader(const std::function<void(KeyEditWindow&)>& after) {
    const bool opened = withEditor(0, [&](KeyEditWindow& e) {
      QTimer::singleShot(0, [&] {
        auto* reader = e.findChild<KeyReadWindow*>();
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->windowTitle(), QStringLiteral("Считывание ключа ТМ"));
        EXPECT_EQ(reader->size(), QSize(250, 50));
        EXPECT_FALSE(reader->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(reader->countdown->text(), QStringLiteral("10"));
        QStringList texts;
        for (QLabel* l : reader->findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Приложите ключ ТМ к считывателю прибора...")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Время ожидания ключа:")));
      });
      e.readKey->click();
      after(e);
    });
    EXPECT_TRUE(opened);
  }

  // Waits for the worker to finish the operation the reader left running.
  bool workerDone() {
    QElapsedTimer timer;
    timer.start();
    while (mailbox.done.load() == 0 && mailbox.op.load() != 0 && timer.elapsed() < 5000) QThread::msleep(1);
    return mailbox.done.load() != 0 || mailbox.op.load() == 0;
  }
};

TEST_F(KeyReader, AnswerAfter2Point5SecondsFillsTheFieldAtTheThirdTick) {
  panel.readerBusyReads = 49;  // 50 status polls of 50 ms
  readAtReader([&](KeyEditWindow& e) {
    EXPECT_EQ(clock->ticks, 3);
    EXPECT_EQ(clock->countdownShown, QStringLiteral("7"));
    EXPECT_EQ(e.codeField->text(), QString::fromStdString(keyCodeText(touched)));
    EXPECT_TRUE(e.useKey->isChecked());
    EXPECT_EQ(e.nameField->text(), QStringLiteral("Прежний")) << "the name is untouched";
    EXPECT_TRUE(e.isEnabled());
    EXPECT_EQ(operationText(), QStringLiteral("Ключ успешно считан"));
    EXPECT_EQ(operationColor(), kColorSuccess);
    EXPECT_TRUE(mailbox.idle());
  });
  EXPECT_EQ(list()[0], before) << "the slot changes only with \"Сохранить в список\"";
}

TEST_F(KeyReader, PanelBusyFor12SecondsClosesTheWindowSilentlyAtZero) {
  panel.readerBusyReads = 239;  // 12 s of busy answers
  readAtReader([&](KeyEditWindow& e) {
    EXPECT_EQ(clock->ticks, 10);
    EXPECT_EQ(clock->countdownShown, QStringLiteral("0"));
    EXPECT_TRUE(e.codeField->text() == QString::fromStdString(keyCodeText(keyCodeOf(before))));
    EXPECT_TRUE(operationText().isEmpty()) << "no message";
    EXPECT_FALSE(mailbox.idle()) << "the operation still runs";

    // The late result changes nothing on screen.
    clock->release();
    ASSERT_TRUE(workerDone());
    controller.completionStep();
    EXPECT_TRUE(mailbox.idle());
    EXPECT_EQ(e.codeField->text(), QString::fromStdString(keyCodeText(keyCodeOf(before))));
    EXPECT_FALSE(e.useKey->isChecked());
    EXPECT_TRUE(operationText().isEmpty());
  });
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyReader, FailedReadShowsTheStatusOnly) {
  panel.failures = {{CmdKeys, 2, 0x0B}};
  readAtReader([&](KeyEditWindow& e) {
    EXPECT_EQ(clock->ticks, 1);
    EXPECT_EQ(operationText(), QStringLiteral("Истекло время ожидания ключа (0B)"));
    EXPECT_EQ(operationColor(), kColorError);
    EXPECT_EQ(e.codeField->text(), QString::fromStdString(keyCodeText(keyCodeOf(before))));
    EXPECT_FALSE(e.useKey->isChecked());
    EXPECT_TRUE(mailbox.idle());
  });
}

TEST_F(KeyReader, CompletionReachesTheWindowBetweenTicks) {
  // As in the program: the worker's completion runs the completion step,
  // which hands it to the waiting window without waiting for a tick.
  keys().setReaderTicker(std::make_unique<TimerTicker>(60000));
  clock->release();
  mailbox.onCompletion = [this] { QMetaObject::invokeMethod(&controller, "completionStep", Qt::QueuedConnection); };
  readAtReader([&](KeyEditWindow& e) {
    EXPECT_EQ(e.codeField->text(), QString::fromStdString(keyCodeText(touched)));
    EXPECT_EQ(operationText(), QStringLiteral("Ключ успешно считан"));
  });
  mailbox.onCompletion = nullptr;
}

TEST_F(KeyReader, ReaderNeedsAnIdentifiedPanel) {
  mailbox.identified = 0;
  panel.clearLog();
  withEditor(0, [&](KeyEditWindow& e) {
    e.readKey->click();
    EXPECT_EQ(e.findChild<KeyReadWindow*>(), nullptr);
    EXPECT_TRUE(mailbox.idle());
  });
  EXPECT_TRUE(panel.received().empty());
}

}  // namespace
}  // namespace tirm
