/*
 * Checks the embedded set of 33 AMR voice files. They must lie back to back in one block of 51462
 * bytes. Each must have its expected size, the "#!AMR\n" magic and a frame header byte every 32
 * bytes. A real AMR decoder must turn each one into loud enough audio of the expected length.
 */
#include <gtest/gtest.h>

#include <opencore-amrnb/interf_dec.h>

#include <cmath>
#include <cstring>

#include "VoiceFileSet.h"

namespace tirm {
namespace {

// Sizes and frames as the panel's memory is laid out for the 33 files.
constexpr std::array<std::pair<int, int>, kVoiceFileCount> kExpected{{
    {3590, 112}, {3078, 96}, {1126, 35}, {1382, 43}, {1702, 53}, {1702, 53}, {1958, 61}, {1158, 36},
    {1158, 36},  {1318, 41}, {1126, 35}, {1478, 46}, {1606, 50}, {1958, 61}, {2022, 63}, {2822, 88},
    {2182, 68},  {1926, 60}, {1606, 50}, {1478, 46}, {966, 30},  {998, 31},  {1126, 35}, {1510, 47},
    {1062, 33},  {998, 31},  {806, 25},  {774, 24},  {2086, 65}, {1222, 38}, {582, 18},  {1670, 52},
    {1286, 40},
}};

TEST(VoiceFileSet, EveryFileHasItsSizeMagicAndFrames) {
  EXPECT_EQ(voiceFileSet().size(), 51462u);
  std::size_t offset = 0;
  for (int n = 0; n < kVoiceFileCount; ++n) {
    SCOPED_TRACE(n);
    const auto file = voiceFile(n);
    // Each file must start exactly where the previous one ended, so the running offset also ends
    // at the set's total size.
    EXPECT_EQ(file.data(), voiceFileSet().data() + offset) << "back to back";
    offset += file.size();
    ASSERT_EQ(static_cast<int>(file.size()), kExpected[n].first);
    EXPECT_EQ(0, std::memcmp(file.data(), "#!AMR\n", 6));
    int frames = 0;
    // Sizes are 6 + 32 × frames, e.g. 3590 = 6 + 112 × 32, so for file 0 this loop steps through
    // 112 frame headers.
    for (std::size_t at = 6; at < file.size(); at += 32, ++frames) EXPECT_EQ(file[at], 0x3C) << "frame " << frames;
    EXPECT_EQ(frames, kExpected[n].second);
  }
  EXPECT_EQ(offset, voiceFileSet().size());
}

// Each file decodes with a real AMR decoder to its duration, and holds speech.
TEST(VoiceFileSet, EveryFileDecodesToItsDurationAndIsNotSilent) {
  for (int n = 0; n < kVoiceFileCount; ++n) {
    SCOPED_TRACE(n);
    const auto file = voiceFile(n);
    void* decoder = Decoder_Interface_init();
    std::vector<short> pcm;
    // Only whole 32-byte frames are decoded, starting just after the 6-byte magic.
    for (std::size_t at = 6; at + 32 <= file.size(); at += 32) {
      short frame[160];
      Decoder_Interface_Decode(decoder, file.data() + at, frame, 0);
      pcm.insert(pcm.end(), frame, frame + 160);
    }
    Decoder_Interface_exit(decoder);
    // Each frame decodes to 160 samples at 8000 Hz, i.e. 20 ms: 112 frames give 17920 samples,
    // 17920 × 1000 / 8000 = 2240 ms = 112 × 20.
    EXPECT_EQ(pcm.size() * 1000 / 8000, static_cast<std::size_t>(kExpected[n].second * 20)) << "milliseconds";
    double energy = 0;
    short peak = 0;
    for (short s : pcm) {
      energy += double(s) * s;
      peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
    }
    // A root mean square above 500 and a peak above 8000 reject silence and near-silent output.
    EXPECT_GT(std::sqrt(energy / double(pcm.size())), 500.0) << "speech, not silence";
    EXPECT_GT(peak, 8000);
  }
}

}  // namespace
}  // namespace tirm
