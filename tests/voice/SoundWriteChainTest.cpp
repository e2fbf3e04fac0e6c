#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "Operations.h"
#include "SimHidLink.h"
#include "SoundWriteChain.h"
#include "VoiceFileSet.h"

namespace tirm {
namespace {

// Drives the chain the way the sound window does, with every operation run
// at once on the simulated panel.
struct ChainRun {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  test::CountingSleeper sleeper;
  OperationMailbox mailbox;
  SoundWriteChain chain;
  struct Posted {
    uint8_t code, file;
  };
  std::vector<Posted> posted;
  std::vector<SoundNext> results;

  ChainRun() {
    link.devices = {&panel};
    mailbox.appPresent = 1;
  }

  void runOne(uint8_t code) {
    const Transfer transfer = chain.transfer();
    posted.push_back({code, transfer.selector});
    ASSERT_TRUE(mailbox.post(code, transfer));
    executeOperation(code, mailbox, link, dfu, sleeper, programOperations());
    ASSERT_EQ(mailbox.done.load(), code);
  }

  void run() {
    SoundNext next = chain.start();
    results.push_back(next);
    while (next.post != OpNone) {
      runOne(next.post);
      next = chain.complete(mailbox.frame.status());
      mailbox.acknowledge();
      results.push_back(next);
    }
  }

  // The module requests the panel received: (sub-command, first payload byte).
  std::vector<std::pair<int, int>> moduleRequests() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : panel.received())
      if (r[2] == 9) out.emplace_back(r[3], r.size() > 4 ? r[4] : -1);
    return out;
  }
};

TEST(SoundWriteChain, FullRunPostsSixtyEightOperationsInOrder) {
  ChainRun r;
  r.run();
  ASSERT_EQ(r.posted.size(), 68u);
  EXPECT_EQ(r.posted.front().code, OpSoundModeOn);
  for (int n = 0; n < 33; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(r.posted[1 + n].code, OpEraseSoundFile);
    EXPECT_EQ(r.posted[1 + n].file, n);
    EXPECT_EQ(r.posted[34 + n].code, OpWriteSoundFile);
    EXPECT_EQ(r.posted[34 + n].file, n);
  }
  EXPECT_EQ(r.posted.back().code, OpSoundModeOff);
  EXPECT_EQ(r.results.back().outcome, SoundOutcome::Succeeded);
  EXPECT_EQ(r.results.back().progress, 66);
  EXPECT_EQ(r.chain.awaited(), OpNone);
}

TEST(SoundWriteChain, PanelHoldsEveryFileByteForByte) {
  ChainRun r;
  for (auto& f : r.panel.voiceFiles) f.assign(10, 0xEE);  // old recordings
  r.run();
  for (int n = 0; n < kVoiceFileCount; ++n) {
    SCOPED_TRACE(n);
    const auto file = voiceFile(n);
    EXPECT_EQ(r.panel.voiceFiles[static_cast<std::size_t>(n)], std::vector<uint8_t>(file.begin(), file.end()));
  }
  EXPECT_FALSE(r.panel.soundMode) << "programming mode is left";
  // Erases 0..32 then stores 0..32, each with its own number.
  const auto requests = r.moduleRequests();
  ASSERT_EQ(requests.size(), 68u);
  for (int n = 0; n < 33; ++n) {
    EXPECT_EQ(requests[static_cast<std::size_t>(1 + n)], std::make_pair(2, n));
    EXPECT_EQ(requests[static_cast<std::size_t>(34 + n)], std::make_pair(3, n));
  }
}

TEST(SoundWriteChain, StepTextsAndProgressCountBothPasses) {
  ChainRun r;
  r.run();
  std::vector<std::string> texts;
  std::vector<int> progress;
  for (const SoundNext& n : r.results) {
    if (n.stepText) texts.push_back(*n.stepText);
    if (n.progress) progress.push_back(*n.progress);
  }
  ASSERT_EQ(texts.size(), 68u);
  EXPECT_EQ(texts[0], "Вход в режим программирования");
  EXPECT_EQ(texts[1], "Удаление звукового файла: 1 из 33");
  EXPECT_EQ(texts[33], "Удаление звукового файла: 33 из 33");
  EXPECT_EQ(texts[34], "Запись звукового файла: 1 из 33");
  EXPECT_EQ(texts[66], "Запись звукового файла: 33 из 33");
  EXPECT_EQ(texts[67], "Запись звукового файла: 33 из 33") << "stays while the mode is left";
  ASSERT_EQ(progress.size(), 69u);
  const std::vector<int> head{0, 0, 1, 2}, tail{64, 65, 65, 66};
  EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 4), head);
  EXPECT_EQ(progress[34], 33) << "first write";
  EXPECT_EQ(std::vector<int>(progress.end() - 4, progress.end()), tail);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
}

TEST(SoundWriteChain, FileThirtyGoesAsTwoFullBlocksAndASeventyBytePiece) {
  ChainRun r;
  r.run();
  const auto file = voiceFile(30);
  ASSERT_EQ(file.size(), 582u);
  // The reports between the erase of file 32 and the store of file 30.
  const auto all = r.panel.received();
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<uint8_t> store;
  int stores = 0;
  for (const auto& rep : all) {
    if (rep[2] == 9 && rep[3] == 3) {
      if (++stores == 31) {
        store = rep;
        break;
      }
      blocks.clear();
    } else if (rep[0] == 3 && rep[2] == 4) {
      blocks.push_back(rep);
    }
  }
  ASSERT_EQ(blocks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].size(), 260u);
    EXPECT_EQ(blocks[i][3], i) << "block index";
  }
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 256, blocks[0].begin() + 4));
  EXPECT_TRUE(std::equal(file.begin() + 256, file.begin() + 512, blocks[1].begin() + 4));
  EXPECT_TRUE(std::equal(file.begin() + 512, file.end(), blocks[2].begin() + 4));
  // Behind the 70 bytes the payload keeps the previous block's bytes.
  EXPECT_TRUE(std::equal(blocks[1].begin() + 4 + 70, blocks[1].end(), blocks[2].begin() + 4 + 70));
  ASSERT_EQ(store.size(), 36u);
  EXPECT_EQ(store[4], 30);
  EXPECT_EQ(store[5] | (store[6] << 8), 582);
}

struct FailureCase {
  const char* name;
  sim::Failure failure;
  SoundStage stage;
  std::size_t posted;  // operations posted, the mode-off after a failure included
  bool modeOffAfter;
};

class ChainFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ChainFailure, EndsAtTheFailedStepAndLeavesProgrammingModeOnce) {
  const FailureCase& c = GetParam();
  ChainRun r;
  r.panel.failures = {c.failure};
  r.run();
  const auto failed = std::find_if(r.results.begin(), r.results.end(),
                                   [](const SoundNext& n) { return n.outcome == SoundOutcome::Failed; });
  ASSERT_NE(failed, r.results.end());
  EXPECT_EQ(failed->failedStage, c.stage);
  EXPECT_EQ(r.posted.size(), c.posted);
  EXPECT_EQ(failed->post, c.modeOffAfter ? OpSoundModeOff : OpNone);
  EXPECT_FALSE(failed->stepText) << "the failed step's text stays";
  EXPECT_EQ(r.results.back().outcome, c.modeOffAfter ? SoundOutcome::Left : SoundOutcome::Failed);
  int modeOffs = 0;
  for (const auto& p : r.posted) modeOffs += p.code == OpSoundModeOff;
  EXPECT_LE(modeOffs, 1) << "never a retry";
  if (c.modeOffAfter) {
    EXPECT_FALSE(r.panel.soundMode);
  }
  EXPECT_EQ(r.chain.awaited(), OpNone);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ChainFailure,
    ::testing::Values(FailureCase{"ModeOnNoPower", {9, 0, 6}, SoundStage::ModeOn, 1, false},
                      FailureCase{"EraseOfFileFive", {9, 2, 5, 5}, SoundStage::Erase, 1 + 6 + 1, true},
                      // files 0..7 all have a block 3
                      FailureCase{"WriteBlockOfFileSeven", {4, 3, 5, 7}, SoundStage::Write, 1 + 33 + 8 + 1, true},
                      // no answer at all: the panel is gone, no mode-off
                      FailureCase{"WriteBlockOfFileSevenTimedOut", {4, 3, 0xFF, 7}, SoundStage::Write, 1 + 33 + 8,
                                  false},
                      FailureCase{"StoreOfFileSeven", {9, 3, 5, 7}, SoundStage::Write, 1 + 33 + 8 + 1, true},
                      FailureCase{"ModeOff", {9, 1, 5}, SoundStage::ModeOff, 68, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tirm
