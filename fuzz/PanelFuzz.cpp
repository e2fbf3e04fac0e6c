// The device worker against a panel whose answers come from the fuzzer: each
// report the worker fetches takes its fate from the input (no answer, a
// short answer, an answer echoing the request, or bytes as they come) and
// its status and payload from the following bytes. The first bytes choose
// the operation and its parameters. An operation must end (every status
// wait is bounded), report through the mailbox, and never take an answer
// that named another command or block as a success.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AllOperations.h"
#include "DfuLink.h"
#include "OperationMailbox.h"
#include "Operations.h"

namespace {

using namespace tirm;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  void fill(uint8_t* out, size_t n) {
    const size_t k = std::min(n, size_ - std::min(at_, size_));
    if (k) std::memcpy(out, data_ + at_, k);
    std::memset(out + k, 0, n - k);
    at_ += k;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class FuzzPanel : public HidLink {
 public:
  explicit FuzzPanel(Input& in) : in_(in) {}
  int gets = 0;
  int sets = 0;
  int wrongEchoes = 0;  // final status reports and blocks naming another request

  HidHandle open(uint16_t, uint16_t, OpenResult* result) override {
    if (result) *result = OpenResult::Opened;
    return this;
  }
  bool setFeature(HidHandle, const uint8_t* data, std::size_t length) override {
    ++sets;
    if (length >= 4) {
      command_ = data[2];
      index_ = length == kAuxFrameSize ? data[4] : data[3];
    }
    return true;
  }
  bool getFeature(HidHandle, uint8_t* data, std::size_t length) override {
    ++gets;
    if (in_.empty()) return false;  // the panel has gone quiet: waits time out
    const uint8_t fate = in_.byte();
    switch (fate & 3) {
      case 0: return false;  // no answer
      case 1: return false;  // short: the link counts it as none
      case 2:  // a well-formed answer with the status of the next byte
        data[1] = (fate & 4) ? in_.byte() : (fate & 8 ? kStatusBusy : kStatusOk);
        data[2] = command_;
        data[3] = index_;
        in_.fill(data + 4, length - 4);
        return true;
      default:  // whatever comes
        in_.fill(data + 1, length - 1);
        if ((length == kReportLength3 || data[1] != kStatusBusy) && length != kReportLength2 &&
            (data[2] != command_ || data[3] != index_))
          ++wrongEchoes;
        return true;
    }
  }
  void close(HidHandle) override {}

 private:
  Input& in_;
  uint8_t command_ = 0;
  uint8_t index_ = 0;
};

class NoSleep : public Sleeper {
 public:
  void sleep(std::chrono::milliseconds) override {}
};

constexpr std::array<uint8_t, 21> kCodes{OpRestart,     OpIdentify,       OpReadState,      OpReadConfig,
                                         OpWriteConfig, OpReadKeys,       OpWriteKeys,      OpReadKeyAtReader,
                                         OpReadLogHeader, OpReadEvents,   OpSetClock,       OpSoundModeOn,
                                         OpSoundModeOff, OpEraseSoundFile, OpWriteSoundFile, OpStartLoader,
                                         OpLoaderErase, OpLoaderWrite,    OpLoaderVerify,   OpStartLoaderV1,
                                         OpReadImei};

bool loaderMode(uint8_t code) {
  return code == OpLoaderErase || code == OpLoaderWrite || code == OpLoaderVerify;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t code = kCodes[in.byte() % kCodes.size()];
  static std::vector<uint8_t> transfer(0x12000);
  for (std::size_t i = 0; i < transfer.size(); ++i) transfer[i] = static_cast<uint8_t>(i * 7);

  OperationMailbox m;
  m.appPresent = loaderMode(code) ? 0 : 1;
  m.loaderPresent = loaderMode(code) ? 1 : 0;
  m.data<Transfer>().selector = in.byte();
  // Lengths the procedures pass, and odd ones.
  const uint32_t blocks = in.byte();
  m.data<Transfer>().length = (in.byte() & 1) ? blocks * 256u : blocks * 37u;
  if (code == OpLoaderErase) m.data<Transfer>().length = (blocks % 65) * 2048u;
  m.data<Transfer>().data = transfer.data();
  m.data<LogRead>().eventCount = static_cast<uint16_t>(in.byte() | in.byte() << 8);
  m.data<Transfer>().loaderParameter = 0x12345678;

  FuzzPanel panel(in);
  NullDfuLink dfu;
  NoSleep sleeper;
  m.op = code;
  executeOperation(code, m, panel, dfu, sleeper, programOperations());
  if (m.op.load() != 0 || m.done.load() != code) std::abort();
  // Bounded: at most one full status wait per request sent (and per block
  // fetched), so a panel can never keep the worker for good.
  if (panel.gets > (panel.sets + 1) * (kStatusPollCount + 1)) std::abort();
  // A success never rests on an answer for something else (the first
  // generation's loader start cannot tell; a restart reads nothing).
  if (m.frame.status() == kStatusOk && code != OpStartLoaderV1 && panel.wrongEchoes != 0) std::abort();
  return 0;
}
