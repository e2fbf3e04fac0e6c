#include "PanelModel.h"

#include "CommandFrame.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace tirm::sim {

PanelModel::PanelModel()
    : voiceFiles(33), firmware(kFlashSize, 0xFF), loader(kLoaderSize, 0xFF) {
  keys.fill(0xFF);
  const char* digits = "356938035643809";
  std::memcpy(imei.data(), digits, 15);
  clock = {0x30, 0x20, 0x10, 0x15, 0x03, 0x24};
}

std::vector<std::vector<uint8_t>> PanelModel::received() const {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& e : log)
    if (e.set) out.push_back(e.bytes);
  return out;
}

int PanelModel::busyAnswers() const {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [](const Exchange& e) {
    return !e.set && e.bytes.size() == kReportLength1 && e.bytes[0] == 1 && e.bytes[1] == kStatusBusy;
  }));
}

std::chrono::steady_clock::time_point PanelModel::now() const {
  return timeSource ? timeSource->now() : std::chrono::steady_clock::now();
}

void PanelModel::spend(std::chrono::milliseconds time) const {
  if (time.count() <= 0) return;
  if (timeSource) timeSource->sleep(time);
  else std::this_thread::sleep_for(time);
}

std::chrono::milliseconds PanelModel::workTime(uint8_t command, uint8_t index) const {
  for (const WorkTime& w : workTimes)
    if (w.mode == mode && (w.command < 0 || w.command == command) && (w.index < 0 || w.index == index)) return w.time;
  return std::chrono::milliseconds{0};
}

bool PanelModel::matches(Failure& f, uint8_t command, uint8_t index) {
  if ((f.command >= 0 && f.command != command) || (f.index >= 0 && f.index != index)) return false;
  const int hit = f.hits++;
  return hit >= f.skip && !(f.once && hit > f.skip);
}

std::optional<uint8_t> PanelModel::injectedFailure(uint8_t command, uint8_t index) {
  for (Failure& f : failures)
    if (matches(f, command, index)) return f.status;
  return std::nullopt;
}

bool PanelModel::setFeature(const uint8_t* data, std::size_t length) {
  if (!plugged || length == 0) return false;
  if (unplugAfter >= 0 && unplugAfter-- == 0) {
    plugged = false;
    return false;
  }
  if (modeChangeAfter >= 0 && modeChangeAfter-- == 0) {
    mode = mode == Mode::Application ? Mode::Loader : Mode::Application;
    ++selfRestarts;
    return false;
  }
  spend(latency);  // the panel takes the request at the end of its transfer
  log.push_back({true, std::vector<uint8_t>(data, data + length)});
  handleCommand(data[0], data, length);
  return true;
}

bool PanelModel::getFeature(uint8_t* data, std::size_t length) {
  if (!plugged || silent || length == 0) return false;
  const uint8_t reportId = data[0];
  std::memset(data, 0, length);
  data[0] = reportId;
  data[2] = static_cast<uint8_t>(lastCommand_ ^ echoCommandXor_);
  data[3] = static_cast<uint8_t>(lastIndex_ ^ echoIndexXor_);
  if (reportId == 1) {
    if (readyAt_ && now() >= *readyAt_) readyAt_.reset();
    if (busyLeft_ > 0) {
      --busyLeft_;
      data[1] = 1;
    } else if (readyAt_) {
      data[1] = 1;
    } else {
      data[1] = lastStatus_;
    }
  } else if (reportId == 2) {
    data[1] = lastStatus_;
    std::memcpy(data + 4, answer2_.data(), std::min<std::size_t>(32, length > 4 ? length - 4 : 0));
  } else {
    data[1] = lastStatus_;
    const std::size_t offset = std::size_t{lastIndex_} * kBlock;
    for (std::size_t i = 0; i + 4 < length && i < kBlock; ++i)
      data[4 + i] = offset + i < prepared_.size() ? prepared_[offset + i] : 0;
  }
  log.push_back({false, std::vector<uint8_t>(data, data + length)});
  spend(latency);
  return true;
}

void PanelModel::handleCommand(uint8_t reportId, const uint8_t* data, std::size_t length) {
  if (length < 4) return;
  uint8_t command = data[2];
  uint8_t index = data[3];
  const uint8_t* payload = data + 4;
  std::size_t payloadLength = length - 4;
  // The first-generation loader start carries a 16-bit command and the block
  // number in the first payload byte.
  if (length == 292) {
    command = data[2];
    index = data[4];
    payload = data + 5;
    payloadLength = 256;
  }
  (void)reportId;
  lastCommand_ = command;
  lastIndex_ = index;
  busyLeft_ = busyReads;
  readyAt_.reset();
  if (const auto work = workTime(command, index); work.count() > 0) {
    readyAt_ = now() + work;
    worked += work;
  }
  echoCommandXor_ = echoIndexXor_ = 0;
  for (EchoFault& e : echoFaults)
    if (matches(e.match, command, index)) {
      echoCommandXor_ = e.commandXor;
      echoIndexXor_ = e.indexXor;
    }
  if (auto status = injectedFailure(command, index)) {
    lastStatus_ = *status;
    return;
  }
  lastStatus_ = execute(command, index, payload, payloadLength);
}

// Answers one command; the handlers of the command families follow in
// their own files.
uint8_t PanelModel::execute(uint8_t command, uint8_t index, const uint8_t* payload, std::size_t payloadLength) {
  answer2_.fill(0);
  Request r{index, payload, payloadLength};
  if (command == CmdIdentify) {  // both modes
    answer2_[0] = generation;
    answer2_[1] = board;
    answer2_[2] = static_cast<uint8_t>(deviceType);
    answer2_[3] = static_cast<uint8_t>(deviceType >> 8);
    return kOk;
  }
  if (command == CmdRestart) {  // a loader-mode panel comes back in application mode
    mode = Mode::Application;
    return kOk;
  }
  if (mode == Mode::Loader) return handleLoader(command, r);
  switch (command) {
    case CmdLoader: return startLoader(r);
    case CmdReadBlock: return kOk;  // the block comes with the next report 3
    case CmdWriteBlock:
      if (transfer_.size() < std::size_t{index} * kBlock + kBlock) transfer_.resize(std::size_t{index} * kBlock + kBlock, 0);
      std::memcpy(transfer_.data() + std::size_t{index} * kBlock, payload, std::min(payloadLength, kBlock));
      return kOk;
    case CmdReadState:
      std::memcpy(answer2_.data(), state.data(), state.size());
      return kOk;
    case CmdConfig: return handleConfig(r);
    case CmdKeys: return handleKeys(r);
    case CmdLog: return handleLog(r);
    case CmdModule: return handleModule(r);
    default: return kUnknownCommand;
  }
}

}  // namespace tirm::sim
