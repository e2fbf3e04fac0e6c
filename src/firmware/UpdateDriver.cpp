#include "UpdateDriver.h"

#include <QDateTime>

#include "FailureText.h"

namespace tirm {

namespace {

std::string hexByte(uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[value >> 4], kHex[value & 0x0F]};
}

}  // namespace

UpdateFeed updateFeed(const OperationMailbox& m, uint8_t code) {
  UpdateFeed f;
  f.code = code;
  f.status = m.frame.status();
  f.command = m.frame.command();
  f.appPresent = m.appPresent.load() != 0;
  f.loaderPresent = m.loaderPresent.load() != 0;
  f.dfuPresent = m.dfuPresent.load() != 0;
  f.progress = m.progress.load();
  // The types the update's operations carry; a poll's slot holds whatever
  // the step before it left.
  if (const auto* config = m.find<ConfigImage>())
    f.data = *config;
  else if (const auto* keys = m.find<KeyList>())
    f.data = *keys;
  else if (const auto* transfer = m.find<Transfer>())
    f.data = *transfer;
  return f;
}

UpdateDriver::UpdateDriver(const UpdateFile& file, uint8_t updateKind, QString backupRoot,
                           std::chrono::milliseconds limit)
    : file_(file),
      backupRoot_(std::move(backupRoot)),
      // Only a panel this program configures has a configuration and keys
      // worth keeping; a first-generation one keeps them in its own format.
      chain_(updateKind, !backupRoot_.isEmpty() && updateKind == 1),
      limit_(limit) {}

DriverAnswer UpdateDriver::start(UpdateClock::time_point now) {
  limit_.progressMade(now);
  DriverAnswer a;
  a.stepText = kUpdateFirstStepText;
  return a;
}

DriverAnswer UpdateDriver::completed(const UpdateFeed& f, UpdateClock::time_point now) {
  if (ended_) return {};  // a poll that was running when the procedure ended
  const Transfer* transfer = std::any_cast<Transfer>(&f.data);
  const UpdateCompletion c{f.code, f.status, f.appPresent, f.loaderPresent, f.dfuPresent,
                           transfer ? transfer->dfuResult : uint8_t{0}};
  const bool ownStep = stepRunning_ && f.code == updateStepRow(chain_.lastPosted()).code;
  std::optional<StripText> notice;
  if (ownStep) {
    stepRunning_ = false;
    notice = keepBackupPart(f);
    const UpdateStep step = chain_.lastPosted();
    if (!furthest_ || step > *furthest_) {
      furthest_ = step;
      limit_.progressMade(now);
    }
    if (step == UpdateStep::StartLoader || step == UpdateStep::StartLoaderV1) loaderStartedAt_ = now;
  }
  if (f.code == OpPoll && !f.appPresent && !f.loaderPresent && !f.dfuPresent) loaderStartedAt_.reset();
  const UpdateNext next = chain_.complete(c);
  DriverAnswer a;
  switch (next.outcome) {
    case UpdateOutcome::Wait:
      break;
    case UpdateOutcome::Post:
      if (!holdsLoaderStart(next.step, now)) a = post(next.step);
      break;
    case UpdateOutcome::Succeeded:
      a = end({EndReason::Succeeded, std::nullopt, BoxKind::Information, kUpdateSuccessText});
      break;
    case UpdateOutcome::Failed:
      a = end({EndReason::PanelFailed, StripText{failureMessage(next.error->prefix, c.status, f.command), StripKind::Error},
               BoxKind::Error, next.error->message});
      break;
    case UpdateOutcome::DfuFailed: {
      // The DFU result stands where a status would, with no command byte.
      const char* prefix = next.step == UpdateStep::DfuWrite ? kDfuWriteFailurePrefix : kDfuLeaveFailurePrefix;
      a = end({EndReason::PanelFailed, StripText{prefix + hexByte(c.dfuResult) + ")", StripKind::Error}, BoxKind::Error,
               dfuFailureMessage(c.dfuResult)});
      break;
    }
  }
  // The bar shows where the step ended, however fast it ran.
  if (ownStep) a.endedAt = f.progress;
  a.notice = std::move(notice);
  return a;
}

DriverAnswer UpdateDriver::tick(UpdateClock::time_point now) {
  if (ended_ || !limit_.reached(now, stepRunning_)) return {};
  return end({EndReason::NoPanel, StripText{kUpdateLimitOperationText, StripKind::Error}, BoxKind::Error,
              kUpdateLimitMessage});
}

bool UpdateDriver::holdsLoaderStart(UpdateStep step, UpdateClock::time_point now) const {
  // The application-mode panel a poll finds right after the loader start is
  // most likely the one still on its way to its loader.
  const bool start = step == UpdateStep::StartLoader || step == UpdateStep::StartLoaderV1;
  return start && loaderStartedAt_ && now - *loaderStartedAt_ < kLoaderRestartGrace;
}

std::optional<StripText> UpdateDriver::keepBackupPart(const UpdateFeed& f) {
  const bool ok = f.status == kStatusOk;
  if (f.code == OpReadConfig && ok)
    if (const auto* config = std::any_cast<ConfigImage>(&f.data)) backupData_.config = *config;
  if (f.code != OpReadKeys) return std::nullopt;
  if (ok)
    if (const auto* keys = std::any_cast<KeyList>(&f.data)) backupData_.keys = *keys;
  backupResult_ = saveUpdateBackup(backupRoot_, QDateTime::currentDateTime(), backupData_);
  bool failed = false;
  const QString text = backupReport(backupResult_, failed);
  return StripText{text.toStdString(), failed ? StripKind::Error : StripKind::Info};
}

std::any UpdateDriver::postedData(UpdateStep step, const UpdateStepRow& row) {
  // The backup reads fill tables of their own, never the tabs'.
  if (step == UpdateStep::BackupConfig) return ConfigImage{};
  if (step == UpdateStep::BackupKeys) return emptyKeyList();
  if (row.data == UpdateData::Plain) plain_ = makePlainImage(file_.image, file_.loaderParameter);
  return updateStepTransfer(row, file_.image, plain_, file_.loaderParameter);
}

DriverAnswer UpdateDriver::post(UpdateStep step) {
  const UpdateStepRow& row = updateStepRow(step);
  DriverAnswer a;
  a.action = DriverAction::Post;
  a.code = row.code;
  a.data = postedData(step, row);
  a.progressMax = row.progressMax;
  if (row.text) a.stepText = row.text;
  stepRunning_ = true;
  return a;
}

DriverAnswer UpdateDriver::end(ProcedureEnd e) {
  ended_ = true;
  DriverAnswer a;
  a.action = DriverAction::End;
  a.end = std::move(e);
  return a;
}

}  // namespace tirm
