#pragma once
// The single 260-byte report buffer shared by requests and answers, and the
// frame exchanges built on it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "HidLink.h"
#include "Sleeper.h"

namespace tirm {

// Application-mode commands.
enum Command : uint8_t {
  CmdIdentify = 0,
  CmdRestart = 1,
  CmdLoader = 2,
  CmdReadBlock = 3,
  CmdWriteBlock = 4,
  CmdReadState = 5,
  CmdConfig = 6,
  CmdKeys = 7,
  CmdLog = 8,
  CmdModule = 9,
};

// Loader-mode commands (0, 1 and 2 are sent as in application mode).
enum LoaderCommand : uint8_t {
  LdrReadFirmware = 3,
  LdrReadLoader = 4,
  LdrWriteFirmware = 5,
  LdrWriteLoader = 6,
  LdrErasePage = 7,
};

inline constexpr uint8_t kStatusOk = 0;
inline constexpr uint8_t kStatusBusy = 1;
inline constexpr uint8_t kStatusDifference = 3;
inline constexpr uint8_t kStatusNoPower = 6;
// The answer named another command or block than the request: whatever it
// carries belongs to something else, so the operation stops as on a failure.
inline constexpr uint8_t kStatusWrongEcho = 0xFE;
inline constexpr uint8_t kStatusTimeout = 0xFF;

inline constexpr std::size_t kReportLength1 = 4;
inline constexpr std::size_t kReportLength2 = 36;
inline constexpr std::size_t kReportLength3 = 260;
inline constexpr std::size_t kPayloadOffset = 4;

struct CommandFrame {
  std::array<uint8_t, kReportLength3> bytes{};

  uint8_t& reportId() { return bytes[0]; }
  uint8_t& status() { return bytes[1]; }
  uint8_t& command() { return bytes[2]; }
  uint8_t& index() { return bytes[3]; }
  uint8_t* payload() { return bytes.data() + kPayloadOffset; }
  uint8_t status() const { return bytes[1]; }
  uint8_t command() const { return bytes[2]; }
  const uint8_t* payload() const { return bytes.data() + kPayloadOffset; }
};

inline constexpr int kStatusPollCount = 500;
inline constexpr std::chrono::milliseconds kStatusPollPeriod{50};
// A status wait also ends once this much time has gone, counting the reads:
// the kernel gives each feature request seconds before it fails, so a panel
// that stalls its requests would otherwise hold the worker for 500 of them.
// Above 500 x 50 ms, so that a panel that answers keeps all its reads.
inline constexpr std::chrono::milliseconds kStatusWaitLimit{30000};

// How a status wait paces its reads. Standard sleeps 50 ms before every read,
// the rhythm every panel is known to accept. Fast reads at once after the
// request and then after growing pauses, for a panel that has done its work
// by the time a control transfer returns; it is the user's choice.
enum class StatusRhythm : uint8_t { Standard, Fast };
// The pauses of the fast rhythm before its second, third... read; the last
// one repeats.
inline constexpr std::array<std::chrono::milliseconds, 6> kFastPauses{
    std::chrono::milliseconds{1}, std::chrono::milliseconds{2},  std::chrono::milliseconds{5},
    std::chrono::milliseconds{10}, std::chrono::milliseconds{20}, std::chrono::milliseconds{50}};
// Both rhythms give a busy panel the same time: the sum of their pauses
// stays within 500 x 50 ms.
inline constexpr std::chrono::milliseconds kStatusWaitBudget = kStatusPollCount * kStatusPollPeriod;
// The pause before read `read` (0 the first) of a status wait.
std::chrono::milliseconds statusPause(StatusRhythm rhythm, int read);

// Frame exchanges of one operation on one open handle. Only the bytes named
// by a request are written; the rest of the buffer keeps what was there.
class FrameIo {
 public:
  FrameIo(HidLink& link, HidHandle handle, CommandFrame& frame, Sleeper& sleeper,
          StatusRhythm rhythm = StatusRhythm::Standard)
      : link_(link), handle_(handle), frame_(frame), sleeper_(sleeper), rhythm_(rhythm) {}

  // Sends the buffer as report 1, 2 or 3 after writing command and index.
  void send1(uint8_t command, uint8_t index);
  void send2(uint8_t command, uint8_t index);
  void send3(uint8_t command, uint8_t index);
  // Sends the buffer as it stands, with the given report ID.
  void sendAs(uint8_t reportId);
  // Fetches report 2 or 3 into the buffer. A fetch that delivers nothing sets
  // the status byte to the time-out code and returns false, so stale bytes
  // are never taken for an answer. A block (report 3) that does not echo the
  // command and block asked for sets kStatusWrongEcho and returns false.
  bool get2();
  bool get3();
  // Polls the status report until it is no longer busy; leaves the status
  // in byte 1 (0xFF once the pauses of the rhythm reach 25 s, after 500 busy
  // or failed reads in the standard rhythm) and returns it. A final
  // answer that does not echo the request's command and index (bytes 2 and
  // 3 as they stood) ends as kStatusWrongEcho, with the request's bytes
  // back in place: the next block index must never come from such a report.
  uint8_t waitStatus();
  // The same wait for a request sent outside the buffer (the first
  // generation's loader start), whose echo the buffer cannot tell.
  uint8_t waitStatusUnchecked();
  // Block index of the next request: one more than the echoed index.
  void nextBlock() { ++frame_.index(); }

  CommandFrame& frame() { return frame_; }
  HidLink& link() { return link_; }
  HidHandle handle() const { return handle_; }
  // The operation's clock, also for the DFU requests it makes.
  Sleeper& sleeper() { return sleeper_; }
  StatusRhythm rhythm() const { return rhythm_; }

 private:
  bool get(uint8_t reportId, std::size_t length);
  uint8_t wait(bool checkEcho);
  // Puts the request's command and index back and reports a wrong echo.
  bool echoes(uint8_t command, uint8_t index);

  HidLink& link_;
  HidHandle handle_;
  CommandFrame& frame_;
  Sleeper& sleeper_;
  StatusRhythm rhythm_;
};

}  // namespace tirm
