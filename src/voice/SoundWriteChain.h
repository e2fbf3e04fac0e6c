#pragma once
// Writing the voice messages into the panel, as the chain of operations the
// sound window runs: programming mode on, erase files 0..32, write files
// 0..32, programming mode off. Each completion says what to post next and
// what the window shows; the widgets only bind this.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "VoiceOperations.h"

namespace tirm {

inline constexpr const char* kSoundWriteTitle = "Запись звуковых файлов";
inline constexpr const char* kSoundWriteQuestion = "Записать звуковые файлы в прибор?";
inline constexpr const char* kSoundWriteSuccess = "Звуковые файлы успешно записаны";
inline constexpr const char* kSoundWriteFailurePrefix = "Ошибка записи звуковых файлов (";
inline constexpr const char* kSoundWriteNoPower = "Для записи звуковых файлов прибор должен быть включен (Сеть или АКБ)";
// Erasing counts 0..32, writing 33..65, the end 66.
inline constexpr int kSoundProgressMax = 66;

enum class SoundStage : uint8_t { ModeOn, Erase, Write, ModeOff };

// Each stage's operation and the error box of its failure.
struct SoundStageRow {
  SoundStage stage;
  uint8_t code;
  const char* errorText;
};

inline constexpr std::array<SoundStageRow, 4> kSoundStages{{
    {SoundStage::ModeOn, OpSoundModeOn, "Произошла ошибка входа в режим программирования, попробуйте снова..."},
    {SoundStage::Erase, OpEraseSoundFile, "Произошла ошибка стирания файла, попробуйте снова..."},
    {SoundStage::Write, OpWriteSoundFile, "Произошла ошибка записи файла, попробуйте снова..."},
    {SoundStage::ModeOff, OpSoundModeOff, "Произошла ошибка выхода из режима программирования, попробуйте снова..."},
}};

const SoundStageRow& soundStageRow(SoundStage stage);

enum class SoundOutcome {
  Continue,   // post `post`, show the step
  Succeeded,  // all files written and programming mode left
  Failed,     // `failedStage` failed; `post` is the best-effort mode-off, if any
  Left,       // the best-effort mode-off after a failure has completed (whatever its status)
};

struct SoundNext {
  SoundOutcome outcome = SoundOutcome::Continue;
  uint8_t post = OpNone;                // operation to post next; OpNone: none
  std::optional<std::string> stepText;  // nullopt: the text stays
  std::optional<int> progress;          // nullopt: the bar stays
  SoundStage failedStage = SoundStage::ModeOn;
};

class SoundWriteChain {
 public:
  // The first step: programming mode on.
  SoundNext start();
  // The completion of the operation posted last, with its status byte.
  SoundNext complete(uint8_t status);
  // The operation awaited was dropped by the worker without a completion
  // (no panel): the chain ends as though that step had failed, with no
  // mode-off to follow (it could not reach the panel either).
  SoundNext dropped();
  // What the operation about to be posted carries: the file number, and
  // for a write the file's bytes and length.
  Transfer transfer() const;

  // The operation the chain waits for; OpNone when it has ended.
  uint8_t awaited() const { return awaited_; }

 private:
  SoundNext next(SoundStage stage, int file, std::string text, int progress);

  SoundStage stage_ = SoundStage::ModeOn;
  int file_ = 0;
  bool leaving_ = false;  // the mode-off after a failure is running
  uint8_t awaited_ = OpNone;
};

}  // namespace tirm
