/*
 * Runs each worker operation against the simulated panel. It checks the exact sequence of frame
 * headers sent and the results left in the mailbox. A table of OperationCase rows drives one
 * parameterised test: each row may switch the panel to loader mode and prepare fixture state. It
 * then runs its code through the fixture's run(), compares sent() with its expected frames and
 * ends with its own check. The Worker tests use the same fixture for batching, failures, dropped
 * operations, status pacing and wrong echoes, some through links that alter getFeature.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <cstring>
#include <functional>
#include <numeric>

#include "AllOperations.h"
#include "WorkerFixture.h"

namespace tirm {
namespace {

using test::header;
using Frames = std::vector<std::string>;

// Builds count headers with the same id, command and length, with the index running 0 to count −
// 1. For example, repeat(1, 3, 4, 4) gives four block reads.
Frames repeat(unsigned id, unsigned command, unsigned count, std::size_t length) {
  Frames out;
  for (unsigned i = 0; i < count; ++i) out.push_back(header(id, command, i, length));
  return out;
}

// Takes the left list by value, so expected frame lists can be written in send order as a + b.
Frames operator+(Frames a, const Frames& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Deterministic bytes that depend on the seed. The i >> 8 term changes with each 256-byte block,
// so a block written to the wrong place differs from the image.
std::vector<uint8_t> pattern(std::size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return v;
}

// One table row: the code to run and whether the panel must first be in loader mode. It also holds
// optional setUp and check callbacks and the exact frames expected.
struct OperationCase {
  const char* name;
  uint8_t code;
  bool loaderMode;
  std::function<void(test::WorkerFixture&)> setUp;
  Frames frames;
  std::function<void(test::WorkerFixture&)> check;
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class Operations : public test::WorkerFixture, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(Operations, SendExactFramesAndLeaveResults) {
  const OperationCase& c = GetParam();
  if (c.loaderMode) inLoaderMode();
  if (c.setUp) c.setUp(*this);
  EXPECT_EQ(run(c.code), c.code);
  EXPECT_EQ(sent(), c.frames);
  EXPECT_EQ(mailbox.frame.status(), kStatusOk);
  if (c.check) c.check(*this);
  // Each operation must close every handle it opened.
  EXPECT_EQ(link.opens, link.closes) << "one handle per operation, closed at its end";
}

// Transfer.data is set to point into these vectors, so they must outlive every row that uses them.
std::vector<uint8_t> gFirmware = pattern(65536, 3);
std::vector<uint8_t> gLoader = pattern(6144, 5);
std::vector<uint8_t> gSound = pattern(582, 9);

const OperationCase kCases[] = {
    {"ReadConfig", OpReadConfig, false,
     [](auto& f) { f.panel.config = {}; f.panel.config[0] = 0x12; f.panel.config[255] = 0x34; },
     {header(1, 6, 0, 4), header(1, 3, 0, 4)},
     [](auto& f) { EXPECT_EQ(f.mailbox.template data<ConfigImage>(), f.panel.config); }},
    {"WriteConfig", OpWriteConfig, false,
     [](auto& f) { for (int i = 0; i < 256; ++i) f.mailbox.template data<ConfigImage>()[i] = static_cast<uint8_t>(i); },
     {header(3, 4, 0, 260), header(1, 6, 1, 4)},
     [](auto& f) { EXPECT_EQ(f.panel.config, f.mailbox.template data<ConfigImage>()); }},
    {"ReadState", OpReadState, false,
     [](auto& f) { f.panel.state = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; },
     {header(1, 5, 0, 4)},
     [](auto& f) { EXPECT_EQ(f.mailbox.template data<StateRecord>(), f.panel.state); }},
    {"ReadKeys", OpReadKeys, false,
     [](auto& f) { for (int i = 0; i < 1024; ++i) f.panel.keys[i] = static_cast<uint8_t>(i / 3); },
     Frames{header(1, 7, 0, 4)} + repeat(1, 3, 4, 4),
     [](auto& f) {
       // The 1024 key bytes arrive in four block reads and are checked as 32 slots of 32 bytes.
       for (int s = 0; s < 32; ++s)
         EXPECT_EQ(0, std::memcmp(f.mailbox.template data<KeyList>()[s].data(), f.panel.keys.data() + 32 * s, 32)) << s;
     }},
    {"WriteKeys", OpWriteKeys, false,
     [](auto& f) {
       // Every slot starts empty, which the check sees as 0xFF in slot 0, and only slot 31
       // changes. Four 260-byte block writes are sent, then one commit.
       f.mailbox.template data<KeyList>() = emptyKeyList();
       f.mailbox.template data<KeyList>()[31][0] = 0x01;
     },
     repeat(3, 4, 4, 260) + Frames{header(1, 7, 1, 4)},
     [](auto& f) { EXPECT_EQ(f.panel.keys[31 * 32], 0x01); EXPECT_EQ(f.panel.keys[0], 0xFF); }},
    {"ReadKeyAtReader", OpReadKeyAtReader, false,
     [](auto& f) { f.panel.readerKey = {1, 2, 3, 4, 5, 6, 7, 8}; },
     {header(1, 7, 2, 4)},
     [](auto& f) { EXPECT_EQ(f.mailbox.template data<KeyCode>(), f.panel.readerKey); }},
    {"ReadLogHeader", OpReadLogHeader, false,
     [](auto& f) { f.panel.events.resize(300); },
     {header(1, 8, 0, 4)},
     [](auto& f) {
       EXPECT_EQ(f.mailbox.template data<LogHeader>().eventCount, 300);
       EXPECT_EQ(f.mailbox.template data<LogHeader>().clock, f.panel.clock);
     }},
    {"SetClock", OpSetClock, false,
     [](auto& f) { f.mailbox.template data<BcdDateTime>() = {0x30, 0x20, 0x10, 0x15, 0x03, 0x24}; },
     {header(2, 8, 1, 36)},
     [](auto& f) { EXPECT_EQ(f.panel.clock, (std::array<uint8_t, 6>{0x30, 0x20, 0x10, 0x15, 0x03, 0x24})); }},
    {"SoundModeOn", OpSoundModeOn, false, nullptr, {header(1, 9, 0, 4)},
     [](auto& f) { EXPECT_TRUE(f.panel.soundMode); }},
    {"SoundModeOff", OpSoundModeOff, false, [](auto& f) { f.panel.soundMode = true; }, {header(1, 9, 1, 4)},
     [](auto& f) { EXPECT_FALSE(f.panel.soundMode); }},
    {"EraseSoundFile", OpEraseSoundFile, false,
     [](auto& f) { f.panel.soundMode = true; f.panel.voiceFiles[7] = {1, 2}; f.mailbox.template data<Transfer>().selector = 7; },
     {header(2, 9, 2, 36)},
     [](auto& f) { EXPECT_TRUE(f.panel.voiceFiles[7].empty()); EXPECT_EQ(f.panel.received()[0][4], 7); }},
    {"WriteSoundFileWithShortLastPiece", OpWriteSoundFile, false,
     [](auto& f) {
       f.panel.soundMode = true;
       f.mailbox.template data<Transfer>().selector = 30;
       f.mailbox.template data<Transfer>().data = gSound.data();
       f.mailbox.template data<Transfer>().length = 582;
     },
     repeat(3, 4, 3, 260) + Frames{header(2, 9, 3, 36)},
     [](auto& f) {
       // 582 bytes go as pieces of 256, 256 and 70. The third frame's payload keeps the 186 bytes
       // of the second piece that follow offset 70.
       const auto frames = f.panel.received();
       // The last piece overwrites only the front of the payload.
       EXPECT_EQ(0, std::memcmp(frames[2].data() + 4, gSound.data() + 512, 70));
       EXPECT_EQ(0, std::memcmp(frames[2].data() + 4 + 70, gSound.data() + 256 + 70, 186));
       EXPECT_EQ(frames[3][4], 30);
       // The closing frame carries selector 30 at byte 4 and the length 582 little-endian in bytes
       // 5 and 6.
       EXPECT_EQ(frames[3][5] | (frames[3][6] << 8), 582);
       EXPECT_EQ(f.panel.voiceFiles[30], gSound);
     }},
    {"ReadImei", OpReadImei, false, nullptr, {header(1, 9, 4, 4)},
     [](auto& f) { EXPECT_EQ(f.mailbox.template data<ImeiBytes>(), f.panel.imei); }},
    {"Identify", OpIdentify, false, [](auto& f) { f.panel.board = 2; }, {header(1, 0, 0, 4)},
     [](auto& f) { EXPECT_EQ(f.mailbox.identification.board, 2); }},
    {"Restart", OpRestart, false, nullptr, {header(1, 1, 0, 4)}, nullptr},
    {"StartLoader", OpStartLoader, false,
     [](auto& f) {
       f.mailbox.template data<Transfer>().data = gLoader.data();
       f.mailbox.template data<Transfer>().length = 6144;
       f.mailbox.template data<Transfer>().loaderParameter = 0xA1B2C3D4;
     },
     repeat(3, 4, 24, 260) + Frames{header(2, 2, 0, 36)},
     [](auto& f) {
       // 6144 loader bytes are 24 blocks of 256, one progress step each, after which the panel
       // runs the loader with the given parameter.
       EXPECT_EQ(f.mailbox.progress.load(), 24);
       EXPECT_EQ(f.panel.mode, sim::Mode::Loader);
       EXPECT_EQ(f.panel.loaderParameter, 0xA1B2C3D4u);
     }},
    {"LoaderErase", OpLoaderErase, true,
     [](auto& f) { f.mailbox.template data<Transfer>().length = 131072; std::fill(f.panel.firmware.begin(), f.panel.firmware.end(), 0); },
     Frames{header(2, 2, 1, 36)} + repeat(1, 7, 64, 4) + Frames{header(2, 2, 0, 36)},
     [](auto& f) {
       // The 131072 bytes give 64 status reads, one per 2048 bytes. Progress ends at 64 and every
       // firmware byte must read 0xFF.
       EXPECT_EQ(f.mailbox.progress.load(), 64);
       EXPECT_TRUE(std::all_of(f.panel.firmware.begin(), f.panel.firmware.end(), [](uint8_t b) { return b == 0xFF; }));
     }},
    {"LoaderWriteFirmware", OpLoaderWrite, true,
     [](auto& f) { f.mailbox.template data<Transfer>().data = gFirmware.data(); f.mailbox.template data<Transfer>().length = 65536; f.mailbox.template data<Transfer>().selector = 0; },
     Frames{header(2, 2, 1, 36)} + repeat(3, 5, 256, 260) + Frames{header(2, 2, 0, 36)},
     [](auto& f) {
       // 65536 bytes in 256-byte blocks give 256 writes and a progress of 256.
       EXPECT_EQ(f.mailbox.progress.load(), 256);
       EXPECT_TRUE(std::equal(gFirmware.begin(), gFirmware.end(), f.panel.firmware.begin()));
     }},
    {"LoaderWriteLoader", OpLoaderWrite, true,
     [](auto& f) { f.mailbox.template data<Transfer>().data = gLoader.data(); f.mailbox.template data<Transfer>().length = 6144; f.mailbox.template data<Transfer>().selector = 1; },
     Frames{header(2, 2, 1, 36)} + repeat(3, 6, 24, 260) + Frames{header(2, 2, 0, 36)},
     [](auto& f) { EXPECT_TRUE(std::equal(gLoader.begin(), gLoader.end(), f.panel.loader.begin())); }},
    {"LoaderVerifyLoader", OpLoaderVerify, true,
     [](auto& f) {
       // The loader area already equals the image, so all 24 reads match and the verify completes
       // with progress 24.
       std::copy(gLoader.begin(), gLoader.end(), f.panel.loader.begin());
       f.mailbox.template data<Transfer>().data = gLoader.data();
       f.mailbox.template data<Transfer>().length = 6144;
       f.mailbox.template data<Transfer>().selector = 1;
     },
     Frames{header(2, 2, 0, 36)} + repeat(1, 4, 24, 4),
     [](auto& f) { EXPECT_EQ(f.mailbox.progress.load(), 24); }},
    {"StartLoaderV1", OpStartLoaderV1, false,
     [](auto& f) { f.mailbox.template data<Transfer>().data = gLoader.data(); f.mailbox.template data<Transfer>().length = 6144; f.mailbox.template data<Transfer>().loaderParameter = 0x01020304; },
     Frames{header(2, 2, 0, 36)} + repeat(3, 3, 24, 292) + Frames{header(1, 4, 0, 4)},
     [](auto& f) {
       const auto frames = f.panel.received();
       EXPECT_EQ(frames[0][3], 0) << "16-bit command 2";
       EXPECT_EQ(frames[0][4], 4);
       EXPECT_EQ(frames[0][7], 1);
       // Frame 5 is block 4, because frame 0 is the start command. In these 292-byte frames the
       // payload starts at byte 5.
       EXPECT_EQ(0, std::memcmp(frames[5].data() + 5, gLoader.data() + 4 * 256, 256));
       EXPECT_EQ(f.mailbox.progress.load(), 24);
     }},
};

// Names each instance after its row's name field.
INSTANTIATE_TEST_SUITE_P(All, Operations, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

using Worker = test::WorkerFixture;

TEST_F(Worker, EventsAreReadInBatchesOf512AndBlocksOf32) {
  // 1300 events go in batches of 512, 512 and 276. Each batch has one request followed by 16, 16
  // and 9 block reads, since 276 / 32 rounds up to 9.
  panel.events.resize(1300);
  for (std::size_t i = 0; i < panel.events.size(); ++i)
    panel.events[i] = {uint8_t(i), uint8_t(i >> 8), 0, 0, 0, 0, 0, uint8_t(i % 38)};
  mailbox.data<LogRead>().eventCount = 1300;
  EXPECT_EQ(run(OpReadEvents), OpReadEvents);
  EXPECT_EQ(sent(), Frames{header(2, 8, 2, 36)} + repeat(1, 3, 16, 4) + Frames{header(2, 8, 2, 36)} +
                        repeat(1, 3, 16, 4) + Frames{header(2, 8, 2, 36)} + repeat(1, 3, 9, 4));
  const auto frames = panel.received();
  const auto batch = [](const std::vector<uint8_t>& r) {
    return std::pair<int, int>(r[4] | (r[5] << 8), r[6] | (r[7] << 8));
  };
  // Frames 0, 17 and 34 are the three batch requests, each 16 block reads apart. Bytes 4–7 of each
  // hold start and count, little-endian.
  EXPECT_EQ(batch(frames[0]), (std::pair<int, int>(0, 512)));
  EXPECT_EQ(batch(frames[17]), (std::pair<int, int>(512, 512)));
  EXPECT_EQ(batch(frames[34]), (std::pair<int, int>(1024, 276)));
  ASSERT_EQ(mailbox.data<LogRead>().events.size(), 1300u);
  EXPECT_TRUE(std::equal(panel.events.begin(), panel.events.end(), mailbox.data<LogRead>().events.begin()));
}

TEST_F(Worker, EventFailureOnThirdPageKeepsWhatArrived) {
  panel.events.resize(100);
  // Block read index 2 fails with status 5. Blocks 0 and 1, 2 × 32 = 64 events, are kept, and the
  // failing command is reported.
  panel.failures = {{CmdReadBlock, 2, 5}};
  mailbox.data<LogRead>().eventCount = 100;
  run(OpReadEvents);
  EXPECT_EQ(mailbox.data<LogRead>().events.size(), 64u);
  EXPECT_EQ(mailbox.frame.status(), 5);
  EXPECT_EQ(mailbox.frame.command(), CmdReadBlock);
}

TEST_F(Worker, FailingKeyBlockSkipsTheCommit) {
  // The third block write fails, so only three frames go out and no commit follows.
  panel.failures = {{CmdWriteBlock, 2, 5}};
  run(OpWriteKeys);
  EXPECT_EQ(sent(), repeat(3, 4, 3, 260));
  EXPECT_EQ(mailbox.frame.status(), 5);
  EXPECT_EQ(mailbox.frame.command(), CmdWriteBlock);
}

TEST_F(Worker, VerifyDifferenceStopsWithStatus3) {
  inLoaderMode();
  const auto image = pattern(65536, 1);
  std::copy(image.begin(), image.end(), panel.firmware.begin());
  // Corrupts one byte in block 5, so blocks 0–5 are read (6 frames, progress 6) before the verify
  // stops with kStatusDifference.
  panel.firmware[5 * 256 + 17] ^= 0xFF;
  mailbox.data<Transfer>().data = image.data();
  mailbox.data<Transfer>().length = 65536;
  mailbox.data<Transfer>().selector = 0;
  run(OpLoaderVerify);
  EXPECT_EQ(sent(), Frames{header(2, 2, 0, 36)} + repeat(1, 3, 6, 4));
  EXPECT_EQ(mailbox.frame.status(), kStatusDifference);
  EXPECT_EQ(mailbox.frame.command(), LdrReadFirmware);
  EXPECT_EQ(mailbox.progress.load(), 6);
}

TEST_F(Worker, FirstStatusFailureStopsTheOperation) {
  // Status 5 on the first command stops the read before the block request is sent.
  panel.failures = {{CmdConfig, 0, 5}};
  run(OpReadConfig);
  EXPECT_EQ(sent(), Frames{header(1, 6, 0, 4)});
  EXPECT_EQ(mailbox.frame.status(), 5);
  EXPECT_EQ(mailbox.frame.command(), 6);
}

TEST_F(Worker, SilentBlockReadIsNeverASuccess) {
  // The status waits pass, then the data report is not delivered.
  panel.failures = {};
  panel.busyReads = 0;
  mailbox.frame.status() = 0;
  // Fails only the 260-byte data read, so the status waits pass. The operation must still
  // complete, with kStatusTimeout rather than success.
  struct SilentAfterStatus : sim::SimHidLink {
    bool getFeature(HidHandle h, uint8_t* d, std::size_t n) override {
      return n == 260 ? false : sim::SimHidLink::getFeature(h, d, n);
    }
  } silentLink;
  silentLink.devices = {&panel};
  mailbox.op = OpReadConfig;
  executeOperation(OpReadConfig, mailbox, silentLink, dfu, sleeper, programOperations());
  EXPECT_EQ(mailbox.done.load(), OpReadConfig);
  EXPECT_EQ(mailbox.frame.status(), kStatusTimeout);
}

// Presence flags that do not fit the code drop the operation, as do several kinds flagged at once.
// done stays 0 and nothing reaches the panel.
TEST_F(Worker, OperationWithoutItsDeviceIsDropped) {
  struct Case {
    const char* name;
    uint8_t app, loader, dfuFlag;
    uint8_t code;
  };
  const Case cases[] = {
      {"config without panel", 0, 0, 0, OpReadConfig},
      {"config with loader", 0, 1, 0, OpReadConfig},
      {"erase in application mode", 1, 0, 0, OpLoaderErase},
      {"two kinds flagged", 1, 1, 0, OpIdentify},
      {"identify without anything", 0, 0, 0, OpIdentify},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.clearLog();
    mailbox.appPresent = c.app;
    mailbox.loaderPresent = c.loader;
    mailbox.dfuPresent = c.dfuFlag;
    EXPECT_EQ(run(c.code), 0) << "no completion";
    EXPECT_TRUE(panel.received().empty());
  }
}

// Restart completes even with no panel flagged and sends nothing.
TEST_F(Worker, RestartCompletesWithoutAPanel) {
  mailbox.appPresent = 0;
  EXPECT_EQ(run(OpRestart), OpRestart);
  EXPECT_TRUE(panel.received().empty());
}

TEST_F(Worker, UnpluggedSincePollEndsWithOneTimeOut) {
  // The unplugged panel exhausts one status wait of 500 sleeps, ending in kStatusTimeout on
  // CmdConfig.
  panel.plugged = false;
  run(OpReadConfig);
  EXPECT_EQ(mailbox.frame.status(), kStatusTimeout);
  EXPECT_EQ(mailbox.frame.command(), CmdConfig);
  EXPECT_EQ(sleeper.sleeps, 500);
}

// The mailbox's rhythm reaches the status waits of the next operation, the
// identification included; the frames sent stay the same.
TEST_F(Worker, TheMailboxRhythmPacesTheNextOperation) {
  struct Case {
    StatusRhythm rhythm;
    int busyReads;
    int sleepsPerWait;
  };
  // Standard costs one sleep per status wait and Fast none. Two busy reads add two sleeps per wait
  // in either rhythm, e.g. ReadConfig's two waits give 2 × 3 = 6 sleeps under Standard.
  const Case cases[] = {{StatusRhythm::Standard, 0, 1}, {StatusRhythm::Fast, 0, 0},
                        {StatusRhythm::Standard, 2, 3}, {StatusRhythm::Fast, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.rhythm)) + "/" + std::to_string(c.busyReads));
    panel.busyReads = c.busyReads;
    mailbox.rhythm = c.rhythm;
    for (const auto& [code, waits, frames] :
         {std::tuple{OpReadConfig, 2, Frames{header(1, 6, 0, 4), header(1, 3, 0, 4)}},
          std::tuple{OpIdentify, 1, Frames{header(1, 0, 0, 4)}}}) {
      panel.clearLog();
      sleeper.sleeps = 0;
      EXPECT_EQ(run(code), code);
      EXPECT_EQ(mailbox.frame.status(), kStatusOk);
      EXPECT_EQ(sleeper.sleeps, waits * c.sleepsPerWait);
      EXPECT_EQ(sent(), frames);
      // Acknowledges the completion before the next operation of the loop runs.
      mailbox.acknowledge();
    }
  }
}

TEST_F(Worker, UnknownCodeDoesNotBlockTheMailbox) {
  // Code 5 is not an operation: it completes with 0 and leaves the mailbox idle, so later posts
  // are not blocked.
  EXPECT_EQ(run(5), 0);
  EXPECT_TRUE(mailbox.idle());
}

TEST_F(Worker, WrongBlockEchoStopsTheTransfer) {
  // A panel that answers block 1 as block 2 would have the transfer skip a
  // block and fill the last slots from beyond the table: the read stops at
  // that answer instead, naming the command and block that were asked for.
  struct SkippingPanel : sim::SimHidLink {
    bool getFeature(HidHandle h, uint8_t* d, std::size_t n) override {
      const bool ok = sim::SimHidLink::getFeature(h, d, n);
      // Rewrites the echoed index of block 1's answer to 2, on both the 4-byte status read and the
      // 260-byte data read.
      if (ok && (n == 4 || n == 260) && d[2] == CmdReadBlock && d[3] == 1) d[3] = 2;
      return ok;
    }
  } skipping;
  skipping.devices = {&panel};
  panel.keys.fill(0x11);
  mailbox.data<KeyList>() = emptyKeyList();
  mailbox.op = OpReadKeys;
  executeOperation(OpReadKeys, mailbox, skipping, dfu, sleeper, programOperations());
  EXPECT_EQ(sent(), (Frames{header(1, 7, 0, 4), header(1, 3, 0, 4), header(1, 3, 1, 4)}));
  EXPECT_EQ(mailbox.frame.status(), kStatusWrongEcho);
  EXPECT_EQ(mailbox.frame.command(), CmdReadBlock);
  EXPECT_EQ(mailbox.frame.index(), 1);
  // Slots 0–7 come from block 0 (8 slots × 32 bytes = 256). Slot 8, the first of block 1, keeps
  // its empty 0xFF.
  EXPECT_EQ(mailbox.data<KeyList>()[7][0], 0x11) << "block 0 arrived";
  EXPECT_EQ(mailbox.data<KeyList>()[8][0], 0xFF) << "nothing of the block that answered wrongly";
}

}  // namespace
}  // namespace tirm
