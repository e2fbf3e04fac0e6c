#include "UpdateProcedure.h"

#include "Controller.h"
#include "ProcedureView.h"
#include "UpdateWindow.h"

namespace tirm {

UpdateProcedure::UpdateProcedure(Controller& controller, const UpdateFile& file, UpdateTiming timing,
                                 QString backupRoot)
    : controller_(controller),
      driver_(file, controller.mailbox().updateKind, std::move(backupRoot), std::chrono::milliseconds(timing.limitMs)) {
  checkTimer_.setInterval(timing.checkMs);
  pollTimer_.setInterval(timing.pollMs);
  connect(&checkTimer_, &QTimer::timeout, this, &UpdateProcedure::check);
  connect(&pollTimer_, &QTimer::timeout, this, &UpdateProcedure::pollTick);
}

UpdateProcedure::~UpdateProcedure() = default;

void UpdateProcedure::run() {
  OperationMailbox& m = controller_.mailbox();
  QWidget& main = controller_.window();
  window_ = std::make_unique<UpdateWindow>(main);
  answer(driver_.start(UpdateClock::now()));
  controller_.setCompletionSink([this](uint8_t code) { completed(code); });
  main.setEnabled(false);
  checkTimer_.start();
  pollTimer_.start();
  window_->show();
  emit started(*window_);
  pollTick();  // the first poll at once, not a tick later
  window_->exec();
  checkTimer_.stop();
  pollTimer_.stop();
  controller_.clearCompletionSink();
  main.setEnabled(true);
  window_.reset();
  if (!end_) return;
  // The panel restarted with new firmware: the next poll identifies it afresh.
  if (end_->reason == EndReason::Succeeded) m.identified = 0;
  // The box is a child of the main window, so it comes once that is enabled.
  controller_.dialogs().message(messageKindOf(end_->boxKind), QString::fromUtf8(kUpdateTitle),
                                QString::fromStdString(end_->box));
}

void UpdateProcedure::pollTick() {
  OperationMailbox& m = controller_.mailbox();
  if (driver_.ended() || !m.idle()) return;
  // A step posted but neither running nor completed was dropped by the
  // worker (its device was not there): the poll starts over from the mode found.
  driver_.dropped();
  (void)m.post(OpPoll);
}

void UpdateProcedure::check() {
  OperationMailbox& m = controller_.mailbox();
  if (driver_.stepRunning() && m.op.load(std::memory_order_acquire) != 0) window_->setProgress(m.progress.load());
  answer(driver_.tick(UpdateClock::now()));
  controller_.completionStep();  // hands a completion to completed()
  // A poll that was running when the update ended is acknowledged first.
  if (driver_.ended() && m.idle()) window_->finish();
}

void UpdateProcedure::completed(uint8_t code) {
  OperationMailbox& m = controller_.mailbox();
  const UpdateFeed feed = updateFeed(m, code);
  m.acknowledge();
  answer(driver_.completed(feed, UpdateClock::now()));
}

void UpdateProcedure::answer(DriverAnswer a) {
  showAnswer(*window_, controller_.strip(), a);
  if (a.end) {
    if (a.end->strip) showOnStrip(controller_.strip(), *a.end->strip);
    end_ = std::move(a.end);
  }
  // The completion was just acknowledged, so the mailbox is idle; were the
  // post refused all the same, the next tick would find nothing running
  // and poll.
  if (a.action == DriverAction::Post && !controller_.mailbox().post(a.code, std::move(a.data))) driver_.dropped();
}

}  // namespace tirm
