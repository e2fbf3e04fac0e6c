#pragma once
// The firmware update as the chain of operations its window runs: the
// steps with what each sends, the decision taken at every completion, and
// the texts of its end. Presence polls decide the path: a panel in
// application mode is backed up and sent its loader, a panel in loader mode
// is erased, written, verified and restarted, a DFU bootloader is written
// with the deciphered images. The widgets only bind this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ConfigOperations.h"
#include "KeyOperations.h"
#include "LoaderOperations.h"
#include "UpdateFile.h"

namespace tirm {

inline constexpr const char* kUpdateTitle = "Обновление ПО";
inline constexpr const char* kUpdateQuestion = "Обновить ПО прибора?";
inline constexpr const char* kUpdateFirstStepText = "Вход в режим программирования";
inline constexpr const char* kUpdateSuccessText = "Обновление ПО успешно завершено";
// The procedure gives up when no panel it can work with was seen for this
// long: one that never comes back from its loader start would otherwise
// keep the window open for good.
inline constexpr int kUpdateLimitMs = 60000;
inline constexpr int kUpdatePollMs = 300;
inline constexpr const char* kUpdateLimitOperationText = "Обновление ПО прервано: прибор не найден";
inline constexpr const char* kUpdateLimitMessage =
    "Прибор не найден в течение 60 секунд, обновление ПО прервано. Проверьте подключение прибора и "
    "попробуйте снова...";

// The DFU path writes the firmware and the loader deciphered, one after the other.
inline constexpr std::size_t kPlainImageSize = upd::kFirmwareSize + upd::kLoaderSize;  // 71680

enum class UpdateStep : uint8_t {
  BackupConfig,
  BackupKeys,
  StartLoader,
  StartLoaderV1,
  Erase,
  WriteFirmware,
  WriteLoader,
  VerifyFirmware,
  VerifyLoader,
  Restart,
  DfuWrite,
  DfuLeave,
};

// Which bytes a step hands the worker.
enum class UpdateData : uint8_t { None, Firmware, Loader, Plain };

struct UpdateStepRow {
  UpdateStep step;
  uint8_t code;
  UpdateData data;
  uint32_t length;
  uint8_t imageSelector;
  uint16_t progressMax;  // 0: the bar stays as it is
  const char* text;      // nullptr: the step text stays
};

inline constexpr std::array<UpdateStepRow, 12> kUpdateSteps{{
    // The backup of an application-mode panel, read before its loader starts.
    {UpdateStep::BackupConfig, OpReadConfig, UpdateData::None, 0, 0, 0, nullptr},
    {UpdateStep::BackupKeys, OpReadKeys, UpdateData::None, 0, 0, 0, nullptr},
    {UpdateStep::StartLoader, OpStartLoader, UpdateData::Loader, upd::kLoaderSize, 0, 24, "Запуск загрузчика..."},
    {UpdateStep::StartLoaderV1, OpStartLoaderV1, UpdateData::Loader, upd::kLoaderSize, 0, 24, "Запуск загрузчика..."},
    {UpdateStep::Erase, OpLoaderErase, UpdateData::Firmware, 131072, 0, 64, "Стирание памяти..."},
    {UpdateStep::WriteFirmware, OpLoaderWrite, UpdateData::Firmware, upd::kFirmwareSize, 0, 256, "Обновление ПО..."},
    {UpdateStep::WriteLoader, OpLoaderWrite, UpdateData::Loader, upd::kLoaderSize, 1, 24, "Запись загрузчика..."},
    {UpdateStep::VerifyFirmware, OpLoaderVerify, UpdateData::Firmware, upd::kFirmwareSize, 0, 256, "Верификация..."},
    {UpdateStep::VerifyLoader, OpLoaderVerify, UpdateData::Loader, upd::kLoaderSize, 1, 24, "Верификация..."},
    {UpdateStep::Restart, OpRestart, UpdateData::None, 0, 0, 0, nullptr},
    {UpdateStep::DfuWrite, OpDfuWrite, UpdateData::Plain, kPlainImageSize, 0, 35, "Обновление ПО..."},
    {UpdateStep::DfuLeave, OpDfuLeave, UpdateData::None, 0, 0, 0, nullptr},
}};

const UpdateStepRow& updateStepRow(UpdateStep step);

// How a failed step of the HID path is reported: the strip shows the prefix
// with the status and command bytes, a box shows the message.
struct UpdateError {
  int number;
  const char* prefix;
  const char* message;
};

inline constexpr std::array<UpdateError, 4> kUpdateErrors{{
    {1, "Ошибка запуска загрузчика (", "Произошла ошибка входа в режим программирования, попробуйте снова..."},
    {2, "Ошибка стирания памяти (", "Произошла ошибка стирания памяти, попробуйте снова..."},
    {3, "Ошибка записи памяти (", "Произошла ошибка записи памяти, попробуйте снова..."},
    {4, "Ошибка чтения памяти (", "Произошла ошибка чтения памяти, попробуйте снова..."},
}};

const UpdateError& updateError(int number);

// How a failed step of the DFU path is reported: the strip shows the step's
// prefix with the DFU result (there is no command byte), a box the message
// of that result.
inline constexpr const char* kDfuWriteFailurePrefix = "Ошибка записи памяти (";
inline constexpr const char* kDfuLeaveFailurePrefix = "Ошибка запуска ПО (";

struct DfuFailureText {
  uint8_t result;  // one of the kDfu* codes of DfuSequences.h; 0 stands for any other
  const char* message;
};

inline constexpr std::array<DfuFailureText, 5> kDfuFailureTexts{{
    {0xD1, "Загрузчик DFU не отвечает, проверьте подключение прибора и попробуйте снова..."},
    {0xD2, "Загрузчик DFU сообщил об ошибке записи памяти, попробуйте снова..."},
    {0xD3, "Загрузчик DFU не перешел в режим ожидания, попробуйте снова..."},
    {0xD4, "Образ ПО не помещается в одну запись загрузчика DFU..."},
    {0, "Произошла ошибка записи памяти, попробуйте снова..."},
}};

const char* dfuFailureMessage(uint8_t result);

enum class UpdateOutcome : uint8_t {
  Wait,       // nothing to post: the next presence poll decides
  Post,       // post `step`
  Succeeded,  // the success box, then the end
  Failed,     // HID step failure `error`, then the end
  DfuFailed,  // the DFU step `step` failed with the completion's DFU result, then the end
};

struct UpdateNext {
  UpdateOutcome outcome = UpdateOutcome::Wait;
  UpdateStep step = UpdateStep::Restart;
  const UpdateError* error = nullptr;
};

// A completion as the procedure sees it.
struct UpdateCompletion {
  uint8_t code = OpNone;
  uint8_t status = 0;
  bool appPresent = false, loaderPresent = false, dfuPresent = false;  // after a poll
  uint8_t dfuResult = 0;  // after a DFU step
};

class UpdateChain {
 public:
  // `updateKind` 2 starts the first-generation loader. `backup`: read the
  // configuration and keys of an application-mode panel before its loader
  // starts (once per run).
  UpdateChain(uint8_t updateKind, bool backup) : updateKind_(updateKind), backupPending_(backup) {}

  UpdateNext complete(const UpdateCompletion& c);

  // The step posted last (before any completion: none).
  bool anyPosted() const { return anyPosted_; }
  UpdateStep lastPosted() const { return lastPosted_; }

  // True when a poll found exactly one kind of device the procedure can use.
  static bool recognised(const UpdateCompletion& c) {
    return c.code == OpPoll && int{c.appPresent} + int{c.loaderPresent} + int{c.dfuPresent} == 1;
  }

 private:
  UpdateNext post(UpdateStep step);
  UpdateNext polled(const UpdateCompletion& c);
  static UpdateNext fail(int error);

  uint8_t updateKind_;
  bool backupPending_;
  bool anyPosted_ = false;
  UpdateStep lastPosted_ = UpdateStep::Restart;
};

// The plain image the DFU path writes: the firmware and the loader, each
// deciphered by a call of its own with the schedule of `loaderParameter`.
std::vector<uint8_t> makePlainImage(const UpdateImage& image, uint32_t loaderParameter);

// The bytes a step hands the worker; `plain` is the DFU path's image.
const uint8_t* updateStepData(const UpdateStepRow& row, const UpdateImage& image, const std::vector<uint8_t>& plain);

// What a step is posted with.
Transfer updateStepTransfer(const UpdateStepRow& row, const UpdateImage& image, const std::vector<uint8_t>& plain,
                            uint32_t loaderParameter);

}  // namespace tirm
