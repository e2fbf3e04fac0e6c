#include "UpdateSteps.h"

#include <algorithm>
#include <cstdlib>

#include "UpdateCipher.h"

namespace tirm {

const UpdateStepRow& updateStepRow(UpdateStep step) {
  for (const auto& row : kUpdateSteps)
    if (row.step == step) return row;
  std::abort();
}

const UpdateError& updateError(int number) {
  for (const auto& e : kUpdateErrors)
    if (e.number == number) return e;
  std::abort();
}

const char* dfuFailureMessage(uint8_t result) {
  for (const auto& t : kDfuFailureTexts)
    if (t.result == result) return t.message;
  return kDfuFailureTexts.back().message;
}

UpdateNext UpdateChain::post(UpdateStep step) {
  anyPosted_ = true;
  lastPosted_ = step;
  return {UpdateOutcome::Post, step, nullptr};
}

UpdateNext UpdateChain::fail(int error) { return {UpdateOutcome::Failed, UpdateStep::Restart, &updateError(error)}; }

UpdateNext UpdateChain::polled(const UpdateCompletion& c) {
  // Every poll is judged afresh: a panel back in application mode after its
  // loader start gets the start again; one in loader mode goes to the erase,
  // whatever step was dropped before.
  if (!recognised(c)) return {};
  if (c.dfuPresent) return post(UpdateStep::DfuWrite);
  if (c.loaderPresent) return post(UpdateStep::Erase);
  if (backupPending_) return post(UpdateStep::BackupConfig);
  return post(updateKind_ == 2 ? UpdateStep::StartLoaderV1 : UpdateStep::StartLoader);
}

UpdateNext UpdateChain::complete(const UpdateCompletion& c) {
  const bool ok = c.status == kStatusOk;
  // The image selector of a write or verify is the one the chain set.
  const bool loaderImage = anyPosted_ && updateStepRow(lastPosted_).imageSelector != 0;
  switch (c.code) {
    case OpPoll:
      return polled(c);
    case OpReadConfig:
      // A failed backup read does not stop the update.
      if (anyPosted_ && lastPosted_ == UpdateStep::BackupConfig) return post(UpdateStep::BackupKeys);
      return {};
    case OpReadKeys:
      if (anyPosted_ && lastPosted_ == UpdateStep::BackupKeys) {
        backupPending_ = false;
        return post(updateKind_ == 2 ? UpdateStep::StartLoaderV1 : UpdateStep::StartLoader);
      }
      return {};
    case OpStartLoader:
    case OpStartLoaderV1:
      // Success: the panel restarts into its loader; the polls find it.
      return ok ? UpdateNext{} : fail(1);
    case OpLoaderErase:
      return ok ? post(UpdateStep::WriteFirmware) : fail(2);
    case OpLoaderWrite:
      if (!ok) return fail(3);
      return post(loaderImage ? UpdateStep::VerifyFirmware : UpdateStep::WriteLoader);
    case OpLoaderVerify:
      if (!ok) return fail(4);
      return post(loaderImage ? UpdateStep::Restart : UpdateStep::VerifyLoader);
    case OpRestart:
      return {UpdateOutcome::Succeeded, UpdateStep::Restart, nullptr};
    case OpDfuWrite:
      // A failed write is not left: the bootloader stays for another run
      // instead of starting half-written firmware.
      if (c.dfuResult != 0) return {UpdateOutcome::DfuFailed, UpdateStep::DfuWrite, nullptr};
      return post(UpdateStep::DfuLeave);
    case OpDfuLeave:
      if (c.dfuResult != 0) return {UpdateOutcome::DfuFailed, UpdateStep::DfuLeave, nullptr};
      return {UpdateOutcome::Succeeded, UpdateStep::DfuLeave, nullptr};
    default:
      return {};  // not the procedure's: cleared
  }
}

std::vector<uint8_t> makePlainImage(const UpdateImage& image, uint32_t loaderParameter) {
  std::vector<uint8_t> plain(kPlainImageSize);
  std::copy_n(image.firmware(), upd::kFirmwareSize, plain.begin());
  std::copy_n(image.loader(), upd::kLoaderSize, plain.begin() + upd::kFirmwareSize);
  const UpdateKeySchedule schedule = makeKeySchedule(loaderParameter);
  decipherBlocks(schedule, plain.data(), upd::kFirmwareBlocks);
  decipherBlocks(schedule, plain.data() + upd::kFirmwareSize, upd::kLoaderBlocks);
  return plain;
}

const uint8_t* updateStepData(const UpdateStepRow& row, const UpdateImage& image, const std::vector<uint8_t>& plain) {
  switch (row.data) {
    case UpdateData::Firmware: return image.firmware();
    case UpdateData::Loader: return image.loader();
    case UpdateData::Plain: return plain.data();
    case UpdateData::None: return nullptr;
  }
  return nullptr;
}

Transfer updateStepTransfer(const UpdateStepRow& row, const UpdateImage& image, const std::vector<uint8_t>& plain,
                            uint32_t loaderParameter) {
  return {updateStepData(row, image, plain), row.length, row.imageSelector, loaderParameter, 0};
}

}  // namespace tirm
