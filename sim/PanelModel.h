#pragma once
// A model of the panel, written from its USB protocol: application mode and
// HID loader mode, every command of both command sets, busy answers, failure
// statuses, silence and unplugging. It records every report it is given.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Sleeper.h"

namespace tirm::sim {

enum class Mode { Application, Loader };

struct Failure {
  int command = -1;   // -1: any
  int index = -1;     // sub-command or block index; -1: any
  uint8_t status = 5;
  int skip = 0;       // matching requests to let through first
  bool once = false;  // fail only the first matching request (after `skip`)
  int hits = 0;       // matching requests seen so far; a new list starts afresh
};

// A misbehaving panel: the matching requests (matched as a Failure, whose
// status is unused) are carried out, but their answers name another command
// or block: bytes 2 and 3 come back XOR these masks.
struct EchoFault {
  Failure match;
  uint8_t commandXor = 0;
  uint8_t indexXor = 0;
};

// How long the panel works on the matching requests (matched as a Failure,
// in the mode the panel was in when it took the request) before its status
// report stops answering busy.
struct WorkTime {
  Mode mode = Mode::Application;
  int command = -1;  // -1: any
  int index = -1;    // -1: any
  std::chrono::milliseconds time{0};
};

struct Exchange {
  bool set = true;  // true: set feature (received), false: get feature (answered)
  std::vector<uint8_t> bytes;
};

// Status bytes the model answers with.
inline constexpr uint8_t kOk = 0;
inline constexpr uint8_t kUnknownCommand = 2;
inline constexpr uint8_t kBadParameter = 4;
inline constexpr uint8_t kOutOfRange = 7;

inline constexpr std::size_t kFlashSize = 128 * 1024;
inline constexpr std::size_t kLoaderSize = 6144;
inline constexpr std::size_t kBlock = 256;
inline constexpr std::size_t kPage = 2048;

class PanelModel {
 public:
  PanelModel();

  // --- identity and mode
  Mode mode = Mode::Application;
  uint8_t generation = 2;
  uint8_t board = 1;
  uint16_t deviceType = 1;
  uint16_t vendorId() const { return mode == Mode::Application ? 0x5449 : 0x524D; }
  uint16_t productId() const { return mode == Mode::Application ? 0x524D : 0x5449; }

  // --- behaviour
  bool plugged = true;
  // The loader start is taken, but the panel never shows up on the bus in
  // loader mode, as with a loader that does not run.
  bool loaderAbsent = false;
  // Whether the bus lists the panel: plugged, and not in a loader that never shows.
  bool listed() const { return plugged && !(loaderAbsent && mode == Mode::Loader); }
  bool refuseOpen = false;  // enumerated, but opening it fails (permissions)
  bool silent = false;      // every get feature fails
  int busyReads = 0;        // busy status answers before each final status
  int readerBusyReads = 0;  // extra busy answers while waiting for a key at the reader
  std::size_t shortAnswer = 0;  // non-zero: get-feature answers deliver only this many bytes
  std::vector<Failure> failures;
  std::vector<EchoFault> echoFaults;
  // >= 0: the panel is pulled out after taking this many more requests.
  int unplugAfter = -1;
  // >= 0: after this many more requests the panel restarts by itself into
  // the other mode, a new USB device: handles opened before get no answers.
  int modeChangeAfter = -1;
  int selfRestarts = 0;  // how often that happened; the links compare it

  // --- time
  // Every report crosses the bus in `latency`; a request keeps the panel
  // busy for the first matching entry of `workTimes`. A status report is
  // answered as things stand when it is asked for, before its transfer. Both
  // are spent and measured on `timeSource` (nullptr: real time), so a test runs
  // them on a fake one; without them the panel answers at once, as before.
  std::chrono::milliseconds latency{0};
  std::vector<WorkTime> workTimes;
  Sleeper* timeSource = nullptr;
  std::chrono::milliseconds worked{0};  // the working time of the requests taken so far

  // --- data
  std::array<uint8_t, 256> config{};
  std::array<uint8_t, 1024> keys{};
  std::vector<std::array<uint8_t, 8>> events;
  std::array<uint8_t, 6> clock{};
  std::array<uint8_t, 12> state{};
  std::array<uint8_t, 15> imei{};
  std::array<uint8_t, 8> readerKey{};
  std::vector<std::vector<uint8_t>> voiceFiles;  // 33 slots
  bool soundMode = false;
  std::vector<uint8_t> firmware;  // 128 KiB flash area
  std::vector<uint8_t> loader;    // 6 KiB loader area
  uint32_t loaderParameter = 0;
  std::vector<uint8_t> storedLoaderImage;  // loader image sent before CmdLoader

  // --- record of the conversation
  std::vector<Exchange> log;
  std::vector<std::vector<uint8_t>> received() const;  // set-feature reports only
  // Status reports answered busy: the reads a panel that had done its work
  // would not have needed.
  int busyAnswers() const;
  void clearLog() { log.clear(); }

  // --- the transport side
  bool setFeature(const uint8_t* data, std::size_t length);
  bool getFeature(uint8_t* data, std::size_t length);

 private:
  void handleCommand(uint8_t reportId, const uint8_t* data, std::size_t length);
  uint8_t execute(uint8_t command, uint8_t index, const uint8_t* payload, std::size_t payloadLength);

  // One request as the handlers see it.
  struct Request {
    uint8_t index;
    const uint8_t* payload;
    std::size_t length;
    uint16_t u16(std::size_t at) const { return static_cast<uint16_t>(payload[at] | (payload[at + 1] << 8)); }
  };
  // One handler per command family.
  uint8_t handleConfig(const Request& r);
  uint8_t handleKeys(const Request& r);
  uint8_t handleLog(const Request& r);
  uint8_t handleModule(const Request& r);
  uint8_t startLoader(const Request& r);
  uint8_t handleLoader(uint8_t command, const Request& r);
  std::optional<uint8_t> injectedFailure(uint8_t command, uint8_t index);
  std::chrono::milliseconds workTime(uint8_t command, uint8_t index) const;
  std::chrono::steady_clock::time_point now() const;
  void spend(std::chrono::milliseconds time) const;
  static bool matches(Failure& f, uint8_t command, uint8_t index);

  uint8_t lastCommand_ = 0;
  uint8_t lastIndex_ = 0;
  uint8_t lastStatus_ = 0;
  int busyLeft_ = 0;
  std::optional<std::chrono::steady_clock::time_point> readyAt_;  // while working
  std::array<uint8_t, 32> answer2_{};
  std::vector<uint8_t> prepared_;   // data for CmdReadBlock
  std::vector<uint8_t> transfer_;   // blocks written with CmdWriteBlock
  uint8_t echoCommandXor_ = 0;
  uint8_t echoIndexXor_ = 0;
};

}  // namespace tirm::sim
