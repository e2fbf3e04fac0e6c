#include "SoundWriteProcedure.h"

#include "Controller.h"
#include "ProcedureView.h"
#include "SoundWindow.h"

namespace tirm {

SoundWriteProcedure::SoundWriteProcedure(Controller& controller, int checkIntervalMs) : controller_(controller) {
  checkTimer_.setInterval(checkIntervalMs);
  checkTimer_.setTimerType(Qt::PreciseTimer);
  connect(&checkTimer_, &QTimer::timeout, this, &SoundWriteProcedure::check);
}

SoundWriteProcedure::~SoundWriteProcedure() = default;

bool SoundWriteProcedure::run() {
  DriverAnswer first = driver_.start();
  // Lets a running poll finish and re-checks the panel before anything opens.
  if (!controller_.post(first.code, std::move(first.data))) return false;
  boxesOpen_ = 0;
  QWidget& main = controller_.window();
  window_ = std::make_unique<SoundWindow>(main);
  showAnswer(*window_, controller_.strip(), first);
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
  // Posted, but neither running nor completed: the worker dropped it.
  if (driver_.awaited() != OpNone && controller_.mailbox().idle()) {
    answer(driver_.dropped());
    return;
  }
  controller_.completionStep();  // hands a completion to completed()
}

void SoundWriteProcedure::completed(uint8_t code) {
  OperationMailbox& m = controller_.mailbox();
  const SoundFeed feed = soundFeed(m, code);
  m.acknowledge();
  answer(driver_.completed(feed));
}

void SoundWriteProcedure::answer(DriverAnswer a) {
  showAnswer(*window_, controller_.strip(), a);
  if (a.end && a.end->strip) showOnStrip(controller_.strip(), *a.end->strip);
  // The completion was just acknowledged, so the mailbox is idle; were the
  // post refused all the same, the next check would find nothing running
  // and end the write as dropped. Mode-off after a failure runs while the
  // box is open; the window waits for it.
  if (a.action == DriverAction::Post) (void)controller_.mailbox().post(a.code, std::move(a.data));
  if (a.end) showBox(*a.end);
  endIfQuiet();
}

void SoundWriteProcedure::showBox(const ProcedureEnd& end) {
  // A box is a child of the main window and would be disabled with it; this
  // window stays modal above both until it closes.
  controller_.window().setEnabled(true);
  ++boxesOpen_;
  controller_.dialogs().message(messageKindOf(end.boxKind), QString::fromUtf8(kSoundWriteTitle),
                                QString::fromStdString(end.box));
  --boxesOpen_;
}

void SoundWriteProcedure::endIfQuiet() {
  if (driver_.over() && boxesOpen_ == 0) window_->finish();
}

}  // namespace tirm
