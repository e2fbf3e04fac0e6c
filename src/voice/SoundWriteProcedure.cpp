#include "SoundWriteProcedure.h"

#include "Colours.h"
#include "Controller.h"
#include "Dialogs.h"
#include "SoundWindow.h"
#include "StatusStrip.h"

namespace tirm {

namespace {
// The worker drops an operation without a completion when no panel is
// flagged present; the strip says so as it does for any post that fails.
constexpr const char* kDroppedText = "Операция не выполнена: прибор не подключен";
}  // namespace

SoundWriteProcedure::SoundWriteProcedure(Controller& controller, int checkIntervalMs) : controller_(controller) {
  checkTimer_.setInterval(checkIntervalMs);
  checkTimer_.setTimerType(Qt::PreciseTimer);
  connect(&checkTimer_, &QTimer::timeout, this, &SoundWriteProcedure::check);
}

SoundWriteProcedure::~SoundWriteProcedure() = default;

bool SoundWriteProcedure::run() {
  const SoundNext first = chain_.start();
  // Lets a running poll finish and re-checks the panel before anything opens.
  if (!controller_.post(first.post)) return false;
  ended_ = false;
  boxesOpen_ = 0;
  QWidget& main = controller_.window();
  window_ = std::make_unique<SoundWindow>(main);
  apply(first);
  controller_.setCompletionSink([this](uint8_t code) { completed(code); });
  main.setEnabled(false);
  checkTimer_.start();
  window_->show();
  emit started(*window_);
  window_->exec();
  checkTimer_.stop();
  controller_.clearCompletionSink();
  main.setEnabled(true);
  window_.reset();
  return true;
}

void SoundWriteProcedure::check() {
  if (chain_.awaited() != OpNone && controller_.mailbox().idle()) {
    // Posted, but neither running nor completed: the worker dropped it.
    const SoundNext next = chain_.dropped();
    if (next.outcome == SoundOutcome::Failed) {
      controller_.strip().setOperation(QString::fromUtf8(kDroppedText), kColorError);
      endWithBox(MessageKind::Error, soundStageRow(next.failedStage).errorText);
    }
    endIfQuiet();
    return;
  }
  controller_.completionStep();  // hands a completion to completed()
}

void SoundWriteProcedure::completed(uint8_t code) {
  OperationMailbox& m = controller_.mailbox();
  if (code != chain_.awaited()) {
    m.acknowledge();  // not one of the chain's: cleared
    return;
  }
  const uint8_t status = m.frame.status(), command = m.frame.command();
  const SoundNext next = chain_.complete(status);
  m.acknowledge();
  switch (next.outcome) {
    case SoundOutcome::Continue:
      apply(next);
      postNext(next.post);
      break;
    case SoundOutcome::Succeeded:
      apply(next);
      endWithBox(MessageKind::Information, kSoundWriteSuccess);
      break;
    case SoundOutcome::Failed:
      failed(next, status, command);
      break;
    case SoundOutcome::Left:
      break;  // its status does not replace the error shown
  }
  endIfQuiet();
}

void SoundWriteProcedure::failed(const SoundNext& next, uint8_t status, uint8_t command) {
  controller_.strip().setOperation(failureText(kSoundWriteFailurePrefix, status, command), kColorError);
  // Mode-off runs while the box is open; the window waits for it.
  if (next.post != OpNone) postNext(next.post);
  if (status == kStatusNoPower)
    endWithBox(MessageKind::Warning, kSoundWriteNoPower);
  else
    endWithBox(MessageKind::Error, soundStageRow(next.failedStage).errorText);
}

void SoundWriteProcedure::endWithBox(MessageKind kind, const char* text) {
  ended_ = true;
  // A box is a child of the main window and would be disabled with it; this
  // window stays modal above both until it closes.
  controller_.window().setEnabled(true);
  ++boxesOpen_;
  controller_.dialogs().message(kind, QString::fromUtf8(kSoundWriteTitle), QString::fromUtf8(text));
  --boxesOpen_;
}

void SoundWriteProcedure::apply(const SoundNext& next) {
  if (next.stepText) window_->setStep(QString::fromStdString(*next.stepText));
  if (next.progress) window_->setProgress(*next.progress);
}

void SoundWriteProcedure::postNext(uint8_t code) {
  OperationMailbox& m = controller_.mailbox();
  // The completion was just acknowledged, so the mailbox is idle; were the
  // post refused all the same, the next check would find nothing running
  // and end the chain as dropped.
  (void)m.post(code, chain_.transfer());
}

void SoundWriteProcedure::endIfQuiet() {
  if (ended_ && boxesOpen_ == 0 && chain_.awaited() == OpNone) window_->finish();
}

}  // namespace tirm
