// The update chain without a window: which step each completion leads to,
// how failures end, and the plain image of the DFU path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllOperations.h"
#include "DfuSequences.h"
#include "UpdateProducer.h"
#include "UpdateSteps.h"

namespace tirm {
namespace {

UpdateCompletion poll(bool app, bool loader, bool dfu) {
  UpdateCompletion c;
  c.code = OpPoll;
  c.appPresent = app;
  c.loaderPresent = loader;
  c.dfuPresent = dfu;
  return c;
}

UpdateCompletion done(uint8_t code, uint8_t status = 0, uint8_t dfuResult = 0) {
  UpdateCompletion c;
  c.code = code;
  c.status = status;
  c.dfuResult = dfuResult;
  return c;
}

// Runs a chain through completions that all succeed, answering each post
// with its own completion, and returns the steps posted.
std::vector<UpdateStep> runThrough(UpdateChain& chain, UpdateNext next, UpdateOutcome& end) {
  std::vector<UpdateStep> steps;
  while (next.outcome == UpdateOutcome::Post && steps.size() < 20) {
    steps.push_back(next.step);
    next = chain.complete(done(updateStepRow(next.step).code));
  }
  end = next.outcome;
  return steps;
}

TEST(UpdateChain, ApplicationModePanelIsBackedUpThenSentItsLoader) {
  UpdateChain chain(1, true);
  UpdateOutcome end{};
  const auto steps = runThrough(chain, chain.complete(poll(true, false, false)), end);
  EXPECT_EQ(steps, (std::vector{UpdateStep::BackupConfig, UpdateStep::BackupKeys, UpdateStep::StartLoader}));
  EXPECT_EQ(end, UpdateOutcome::Wait) << "the polls find the panel in its loader";
  // Back in application mode (the loader did not start): the loader start
  // again, without a second backup.
  EXPECT_EQ(chain.complete(poll(true, false, false)).step, UpdateStep::StartLoader);
}

TEST(UpdateChain, LoaderModePanelRunsEveryStepToTheRestart) {
  UpdateChain chain(1, true);
  UpdateOutcome end{};
  const auto steps = runThrough(chain, chain.complete(poll(false, true, false)), end);
  EXPECT_EQ(steps, (std::vector{UpdateStep::Erase, UpdateStep::WriteFirmware, UpdateStep::WriteLoader,
                                UpdateStep::VerifyFirmware, UpdateStep::VerifyLoader, UpdateStep::Restart}));
  EXPECT_EQ(end, UpdateOutcome::Succeeded);
}

TEST(UpdateChain, FirstGenerationPanelGetsItsOwnLoaderStartAndNoBackup) {
  UpdateChain chain(2, false);
  const UpdateNext next = chain.complete(poll(true, false, false));
  EXPECT_EQ(next.outcome, UpdateOutcome::Post);
  EXPECT_EQ(next.step, UpdateStep::StartLoaderV1);
}

TEST(UpdateChain, NoBackupWhenNotAsked) {
  UpdateChain chain(1, false);
  EXPECT_EQ(chain.complete(poll(true, false, false)).step, UpdateStep::StartLoader);
}

TEST(UpdateChain, PollsWithoutExactlyOneKindChangeNothing) {
  struct Case {
    bool app, loader, dfu;
  };
  for (const Case& k : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true},
                        Case{false, true, true}, Case{true, true, true}}) {
    UpdateChain chain(1, true);
    const UpdateNext next = chain.complete(poll(k.app, k.loader, k.dfu));
    EXPECT_EQ(next.outcome, UpdateOutcome::Wait) << k.app << k.loader << k.dfu;
    EXPECT_FALSE(chain.anyPosted());
  }
}

TEST(UpdateChain, DfuBootloaderIsWrittenThenLeft) {
  UpdateChain chain(1, true);
  UpdateOutcome end{};
  const auto steps = runThrough(chain, chain.complete(poll(false, false, true)), end);
  EXPECT_EQ(steps, (std::vector{UpdateStep::DfuWrite, UpdateStep::DfuLeave}));
  EXPECT_EQ(end, UpdateOutcome::Succeeded);
}

TEST(UpdateChain, DfuFailuresEndWithTheirStepAndAFailedWriteIsNotLeft) {
  UpdateChain chain(1, true);
  ASSERT_EQ(chain.complete(poll(false, false, true)).step, UpdateStep::DfuWrite);
  const UpdateNext write = chain.complete(done(OpDfuWrite, 0, kDfuDeviceError));
  EXPECT_EQ(write.outcome, UpdateOutcome::DfuFailed);
  EXPECT_EQ(write.step, UpdateStep::DfuWrite);

  UpdateChain again(1, true);
  ASSERT_EQ(again.complete(poll(false, false, true)).step, UpdateStep::DfuWrite);
  ASSERT_EQ(again.complete(done(OpDfuWrite)).step, UpdateStep::DfuLeave);
  const UpdateNext leave = again.complete(done(OpDfuLeave, 0, kDfuNoAnswer));
  EXPECT_EQ(leave.outcome, UpdateOutcome::DfuFailed);
  EXPECT_EQ(leave.step, UpdateStep::DfuLeave);
}

TEST(UpdateChain, EachHidStepFailureEndsWithItsError) {
  struct Case {
    UpdateStep step;
    int error;
  };
  const Case cases[] = {
      {UpdateStep::StartLoader, 1},    {UpdateStep::StartLoaderV1, 1},  {UpdateStep::Erase, 2},
      {UpdateStep::WriteFirmware, 3},  {UpdateStep::WriteLoader, 3},    {UpdateStep::VerifyFirmware, 4},
      {UpdateStep::VerifyLoader, 4},
  };
  for (const Case& k : cases) {
    // Reach the step through successful completions.
    UpdateChain chain(k.step == UpdateStep::StartLoaderV1 ? 2 : 1, false);
    UpdateNext next = chain.complete(poll(k.step == UpdateStep::StartLoader || k.step == UpdateStep::StartLoaderV1,
                                          k.step != UpdateStep::StartLoader && k.step != UpdateStep::StartLoaderV1,
                                          false));
    while (next.outcome == UpdateOutcome::Post && next.step != k.step)
      next = chain.complete(done(updateStepRow(next.step).code));
    ASSERT_EQ(next.step, k.step);
    const UpdateNext failed = chain.complete(done(updateStepRow(k.step).code, 5));
    EXPECT_EQ(failed.outcome, UpdateOutcome::Failed) << int(k.step);
    ASSERT_NE(failed.error, nullptr);
    EXPECT_EQ(failed.error->number, k.error) << int(k.step);
  }
}

TEST(UpdateChain, RestartEndsWithSuccessWhateverItsStatus) {
  UpdateChain chain(1, false);
  EXPECT_EQ(chain.complete(done(OpRestart, 0xFF)).outcome, UpdateOutcome::Succeeded);
}

TEST(UpdateChain, FailedBackupReadsDoNotStopTheUpdate) {
  UpdateChain chain(1, true);
  ASSERT_EQ(chain.complete(poll(true, false, false)).step, UpdateStep::BackupConfig);
  EXPECT_EQ(chain.complete(done(OpReadConfig, 0xFF)).step, UpdateStep::BackupKeys);
  EXPECT_EQ(chain.complete(done(OpReadKeys, 5)).step, UpdateStep::StartLoader);
}

TEST(UpdateChain, CompletionsThatAreNotTheProceduresAreCleared) {
  for (uint8_t code : {OpIdentify, OpReadState, OpReadConfig, OpReadKeys, OpWriteConfig, OpReadImei}) {
    UpdateChain chain(1, true);
    const UpdateNext next = chain.complete(done(code));
    EXPECT_EQ(next.outcome, UpdateOutcome::Wait) << int(code);
    EXPECT_FALSE(chain.anyPosted());
  }
}

TEST(UpdateChain, ErrorAndDfuTextsAreFound) {
  EXPECT_STREQ(updateError(4).prefix, "Ошибка чтения памяти (");
  EXPECT_STREQ(dfuFailureMessage(kDfuNoAnswer), kDfuFailureTexts[0].message);
  EXPECT_STREQ(dfuFailureMessage(0x42), kDfuFailureTexts.back().message) << "an unknown result has a text too";
}

TEST(PlainImage, IsTheDecipheredFirmwareThenTheDecipheredLoader) {
  UpdateFileContents contents;
  contents.loaderParameter = 0x1234ABCD;
  for (int i = 0; i < 60000; ++i) contents.firmware.push_back(static_cast<uint8_t>(i * 7 + i / 256));
  for (int i = 0; i < 6144; ++i) contents.loader.push_back(static_cast<uint8_t>(i * 3 + 1));
  const std::vector<uint8_t> bytes = *makeUpdateFile(contents);
  const UpdateFileResult file = parseUpdateFile(bytes);
  ASSERT_TRUE(file.file);
  const std::vector<uint8_t> plain = makePlainImage(file.file->image, file.file->loaderParameter);
  ASSERT_EQ(plain.size(), 71680u);
  std::vector<uint8_t> expected(71680, 0xFF);
  std::copy(contents.firmware.begin(), contents.firmware.end(), expected.begin());
  std::copy(contents.loader.begin(), contents.loader.end(), expected.begin() + 65536);
  EXPECT_EQ(plain, expected);
}

TEST(PlainImage, StepsHandTheWorkerTheEncipheredImagesAndTheDfuStepThePlainOne) {
  UpdateImage image;
  const std::vector<uint8_t> plain(kPlainImageSize);
  EXPECT_EQ(updateStepData(updateStepRow(UpdateStep::WriteFirmware), image, plain), image.firmware());
  EXPECT_EQ(updateStepData(updateStepRow(UpdateStep::VerifyLoader), image, plain), image.loader());
  EXPECT_EQ(updateStepData(updateStepRow(UpdateStep::StartLoader), image, plain), image.loader());
  EXPECT_EQ(updateStepData(updateStepRow(UpdateStep::DfuWrite), image, plain), plain.data());
  EXPECT_EQ(updateStepData(updateStepRow(UpdateStep::Restart), image, plain), nullptr);
}

}  // namespace
}  // namespace tirm
