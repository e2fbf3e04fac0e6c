#include "SoundWriteDriver.h"

#include "FailureText.h"

namespace tirm {

SoundFeed soundFeed(const OperationMailbox& m, uint8_t code) { return {code, m.frame.status(), m.frame.command()}; }

DriverAnswer SoundWriteDriver::start() {
  decided_ = false;
  DriverAnswer a = post(chain_.start());
  a.progressMax = kSoundProgressMax;
  return a;
}

DriverAnswer SoundWriteDriver::post(const SoundNext& next) {
  DriverAnswer a;
  a.action = DriverAction::Post;
  a.code = next.post;
  a.data = chain_.transfer();
  a.stepText = next.stepText;
  a.progress = next.progress;
  return a;
}

DriverAnswer SoundWriteDriver::end(std::optional<ProcedureEnd> e) {
  DriverAnswer a;
  a.action = DriverAction::End;
  if (e) decided_ = true;
  a.end = std::move(e);
  return a;
}

DriverAnswer SoundWriteDriver::completed(const SoundFeed& c) {
  if (c.code == OpNone || c.code != chain_.awaited()) return {};  // not one of the chain's: cleared
  const SoundNext next = chain_.complete(c.status);
  switch (next.outcome) {
    case SoundOutcome::Continue:
      return post(next);
    case SoundOutcome::Succeeded: {
      // Success is said in the box only.
      DriverAnswer a = end(ProcedureEnd{EndReason::Succeeded, std::nullopt, BoxKind::Information, kSoundWriteSuccess});
      a.progress = next.progress;
      return a;
    }
    case SoundOutcome::Failed: {
      // Status 6: the panel runs on USB power alone.
      const bool noPower = c.status == kStatusNoPower;
      ProcedureEnd e{EndReason::PanelFailed,
                     StripText{failureMessage(kSoundWriteFailurePrefix, c.status, c.command), StripKind::Error},
                     noPower ? BoxKind::Warning : BoxKind::Error,
                     noPower ? kSoundWriteNoPower : soundStageRow(next.failedStage).errorText};
      if (next.post == OpNone) return end(std::move(e));
      // Programming mode is left once; the failure stands whatever that answers.
      DriverAnswer a;
      a.action = DriverAction::Post;
      a.code = next.post;
      a.data = chain_.transfer();
      a.end = std::move(e);
      decided_ = true;
      return a;
    }
    case SoundOutcome::Left:
      break;
  }
  return end(std::nullopt);
}

DriverAnswer SoundWriteDriver::dropped() {
  const SoundNext next = chain_.dropped();
  if (next.outcome != SoundOutcome::Failed) return end(std::nullopt);  // the mode-off after a failure
  return end(ProcedureEnd{EndReason::NoPanel, StripText{kSoundWriteDroppedText, StripKind::Error}, BoxKind::Error,
                          soundStageRow(next.failedStage).errorText});
}

}  // namespace tirm
