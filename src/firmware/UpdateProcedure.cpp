#include "UpdateProcedure.h"

#include "Colours.h"
#include "Controller.h"
#include "StatusStrip.h"
#include "UpdateWindow.h"

namespace tirm {

UpdateProcedure::UpdateProcedure(Controller& controller, const UpdateFile& file, UpdateTiming timing,
                                 QString backupRoot)
    : controller_(controller),
      file_(file),
      timing_(timing),
      backupRoot_(std::move(backupRoot)),
      // Only a panel this program configures has a configuration and keys
      // worth keeping; a first-generation one keeps them in its own format.
      chain_(controller.mailbox().updateKind, !backupRoot_.isEmpty() && controller.mailbox().updateKind == 1) {
  checkTimer_.setInterval(timing_.checkMs);
  pollTimer_.setInterval(timing_.pollMs);
  limitTimer_.setInterval(timing_.limitMs);
  limitTimer_.setSingleShot(true);
  connect(&checkTimer_, &QTimer::timeout, this, &UpdateProcedure::check);
  connect(&pollTimer_, &QTimer::timeout, this, &UpdateProcedure::pollTick);
  connect(&limitTimer_, &QTimer::timeout, this, &UpdateProcedure::limitReached);
}

UpdateProcedure::~UpdateProcedure() = default;

void UpdateProcedure::run() {
  OperationMailbox& m = controller_.mailbox();
  QWidget& main = controller_.window();
  window_ = std::make_unique<UpdateWindow>(main);
  window_->setStep(QString::fromUtf8(kUpdateFirstStepText));
  controller_.setCompletionSink([this](uint8_t code) { completed(code); });
  main.setEnabled(false);
  checkTimer_.start();
  pollTimer_.start();
  limitTimer_.start();
  window_->show();
  emit started(*window_);
  pollTick();  // the first poll at once, not a tick later
  window_->exec();
  checkTimer_.stop();
  pollTimer_.stop();
  limitTimer_.stop();
  controller_.clearCompletionSink();
  main.setEnabled(true);
  window_.reset();
  // The panel restarted with new firmware: the next poll identifies it afresh.
  if (succeeded_) m.identified = 0;
  // The box is a child of the main window, so it comes once that is enabled.
  if (box_) controller_.dialogs().message(box_->kind, QString::fromUtf8(kUpdateTitle), box_->text);
}

void UpdateProcedure::pollTick() {
  OperationMailbox& m = controller_.mailbox();
  if (ending_ || !m.idle()) return;
  // A step posted but neither running nor completed was dropped by the
  // worker (its device was not there): the poll starts over from the mode found.
  stepRunning_ = false;
  (void)m.post(OpPoll);
}

void UpdateProcedure::check() {
  OperationMailbox& m = controller_.mailbox();
  if (stepRunning_ && m.op.load(std::memory_order_acquire) != 0) window_->setProgress(m.progress.load());
  controller_.completionStep();  // hands a completion to completed()
  if (ending_ && m.idle()) window_->finish();
}

void UpdateProcedure::completed(uint8_t code) {
  OperationMailbox& m = controller_.mailbox();
  if (ending_) {
    m.acknowledge();  // a poll that was running when the limit was reached
    return;
  }
  const UpdateCompletion c{code, m.frame.status(), m.appPresent.load() != 0, m.loaderPresent.load() != 0,
                           m.dfuPresent.load() != 0, dfuResultOf(m)};
  const uint8_t command = m.frame.command();
  const bool ownStep = stepRunning_ && code == updateStepRow(chain_.lastPosted()).code;
  if (ownStep) {
    // The bar shows where the step ended, however fast it ran.
    window_->setProgress(m.progress.load());
    stepRunning_ = false;
    keepBackupPart(code, c.status);
  }
  if (ownStep || UpdateChain::recognised(c)) limitTimer_.start();
  const UpdateNext next = chain_.complete(c);
  m.acknowledge();
  switch (next.outcome) {
    case UpdateOutcome::Wait:
      break;
    case UpdateOutcome::Post:
      post(next.step);
      break;
    case UpdateOutcome::Succeeded:
      succeeded_ = true;
      endWith(MessageKind::Information, QString::fromUtf8(kUpdateSuccessText));
      break;
    case UpdateOutcome::Failed:
      controller_.strip().setOperation(failureText(next.error->prefix, c.status, command), kColorError);
      endWith(MessageKind::Error, QString::fromUtf8(next.error->message));
      break;
    case UpdateOutcome::DfuFailed: {
      const char* prefix = next.step == UpdateStep::DfuWrite ? kDfuWriteFailurePrefix : kDfuLeaveFailurePrefix;
      controller_.strip().setOperation(
          QString::fromUtf8(prefix) + QStringLiteral("%1)").arg(c.dfuResult, 2, 16, QLatin1Char('0')).toUpper(),
          kColorError);
      endWith(MessageKind::Error, QString::fromUtf8(dfuFailureMessage(c.dfuResult)));
      break;
    }
  }
}

void UpdateProcedure::keepBackupPart(uint8_t code, uint8_t status) {
  OperationMailbox& m = controller_.mailbox();
  if (code == OpReadConfig && status == kStatusOk) backupData_.config = m.data<ConfigImage>();
  if (code != OpReadKeys) return;
  if (status == kStatusOk) backupData_.keys = m.data<KeyList>();
  backupResult_ = saveUpdateBackup(backupRoot_, QDateTime::currentDateTime(), backupData_);
  bool failed = false;
  const QString text = backupReport(backupResult_, failed);
  controller_.strip().setOperation(text, failed ? kColorError : kColorInfo);
}

std::any UpdateProcedure::postedData(UpdateStep step, const UpdateStepRow& row) const {
  // The backup reads fill tables of their own, never the tabs'.
  if (step == UpdateStep::BackupConfig) return ConfigImage{};
  if (step == UpdateStep::BackupKeys) return emptyKeyList();
  return updateStepTransfer(row, file_.image, plain_, file_.loaderParameter);
}

void UpdateProcedure::post(UpdateStep step) {
  OperationMailbox& m = controller_.mailbox();
  const UpdateStepRow& row = updateStepRow(step);
  if (row.data == UpdateData::Plain) plain_ = makePlainImage(file_.image, file_.loaderParameter);
  if (row.progressMax) window_->startProgress(row.progressMax);
  if (row.text) window_->setStep(QString::fromUtf8(row.text));
  // The completion was just acknowledged, so the mailbox is idle; were the
  // post refused all the same, the next tick would find nothing running
  // and poll.
  stepRunning_ = m.post(row.code, postedData(step, row));
}

void UpdateProcedure::limitReached() {
  if (stepRunning_) {
    limitTimer_.start();  // a long step is no absence of the panel
    return;
  }
  if (ending_) return;
  controller_.strip().setOperation(QString::fromUtf8(kUpdateLimitOperationText), kColorError);
  endWith(MessageKind::Error, QString::fromUtf8(kUpdateLimitMessage));
}

void UpdateProcedure::endWith(MessageKind kind, const QString& text) {
  ending_ = true;
  box_ = Box{kind, text};
}

}  // namespace tirm
