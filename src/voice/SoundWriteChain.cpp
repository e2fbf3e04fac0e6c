#include "SoundWriteChain.h"

#include "VoiceFileSet.h"

namespace tirm {
namespace {

SoundNext outcome(SoundOutcome o, SoundStage failedStage = SoundStage::ModeOn) {
  SoundNext n;
  n.outcome = o;
  n.failedStage = failedStage;
  return n;
}

std::string counted(const char* what, int file) {
  return what + std::to_string(file + 1) + " из " + std::to_string(kVoiceFileCount);
}

}  // namespace

const SoundStageRow& soundStageRow(SoundStage stage) { return kSoundStages[static_cast<std::size_t>(stage)]; }

SoundNext SoundWriteChain::next(SoundStage stage, int file, std::string text, int progress) {
  stage_ = stage;
  file_ = file;
  awaited_ = soundStageRow(stage).code;
  SoundNext n = outcome(SoundOutcome::Continue);
  n.post = awaited_;
  n.stepText = std::move(text);
  n.progress = progress;
  return n;
}

SoundNext SoundWriteChain::start() {
  leaving_ = false;
  return next(SoundStage::ModeOn, 0, "Вход в режим программирования", 0);
}

SoundNext SoundWriteChain::complete(uint8_t status) {
  if (leaving_) {
    leaving_ = false;
    awaited_ = OpNone;
    return outcome(SoundOutcome::Left);
  }
  if (status != kStatusOk) {
    // The chain never retries. A panel left in programming mode stays out
    // of service, so once mode-on has succeeded, mode-off is tried once
    // unless it is mode-off itself that failed, or the panel did not answer
    // at all (a time-out): it is gone, and asking again would only wait out
    // another whole status wait.
    SoundNext failed = outcome(SoundOutcome::Failed, stage_);
    leaving_ = (stage_ == SoundStage::Erase || stage_ == SoundStage::Write) && status != kStatusTimeout;
    awaited_ = leaving_ ? soundStageRow(SoundStage::ModeOff).code : uint8_t{OpNone};
    failed.post = awaited_;
    return failed;
  }
  const int last = kVoiceFileCount - 1;
  switch (stage_) {
    case SoundStage::ModeOn:
      return next(SoundStage::Erase, 0, counted("Удаление звукового файла: ", 0), 0);
    case SoundStage::Erase:
      if (file_ < last) return next(SoundStage::Erase, file_ + 1, counted("Удаление звукового файла: ", file_ + 1), file_ + 1);
      return next(SoundStage::Write, 0, counted("Запись звукового файла: ", 0), kVoiceFileCount);
    case SoundStage::Write:
      if (file_ < last)
        return next(SoundStage::Write, file_ + 1, counted("Запись звукового файла: ", file_ + 1),
                    kVoiceFileCount + file_ + 1);
      // The last write's text stays while programming mode is left.
      return next(SoundStage::ModeOff, last, counted("Запись звукового файла: ", last), kVoiceFileCount + last);
    case SoundStage::ModeOff:
      break;
  }
  awaited_ = OpNone;
  SoundNext succeeded = outcome(SoundOutcome::Succeeded);
  succeeded.progress = kSoundProgressMax;
  return succeeded;
}

SoundNext SoundWriteChain::dropped() {
  awaited_ = OpNone;
  if (leaving_) {
    leaving_ = false;
    return outcome(SoundOutcome::Left);
  }
  return outcome(SoundOutcome::Failed, stage_);
}

Transfer SoundWriteChain::transfer() const {
  Transfer t;
  t.selector = static_cast<uint8_t>(file_);
  if (awaited_ == OpWriteSoundFile) {
    const auto file = voiceFile(file_);
    t.data = file.data();
    t.length = static_cast<uint32_t>(file.size());
  }
  return t;
}

}  // namespace tirm
