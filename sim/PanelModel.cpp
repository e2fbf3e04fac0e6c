#include "PanelModel.h"

#include <algorithm>
#include <cstring>

namespace tirm::sim {
namespace {
constexpr std::size_t kFlashSize = 128 * 1024;
constexpr std::size_t kLoaderSize = 6144;
constexpr std::size_t kBlock = 256;
constexpr std::size_t kPage = 2048;
}  // namespace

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

std::optional<uint8_t> PanelModel::injectedFailure(uint8_t command, uint8_t index) {
  failureHits_.resize(failures.size(), 0);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const Failure& f = failures[i];
    if ((f.command >= 0 && f.command != command) || (f.index >= 0 && f.index != index)) continue;
    const int hit = failureHits_[i]++;
    if (hit < f.skip) continue;
    if (f.once && hit > f.skip) continue;
    return f.status;
  }
  return std::nullopt;
}

bool PanelModel::setFeature(const uint8_t* data, std::size_t length) {
  if (!plugged || length == 0) return false;
  log.push_back({true, std::vector<uint8_t>(data, data + length)});
  handleCommand(data[0], data, length);
  return true;
}

bool PanelModel::getFeature(uint8_t* data, std::size_t length) {
  if (!plugged || silent || length == 0) return false;
  const uint8_t reportId = data[0];
  std::memset(data, 0, length);
  data[0] = reportId;
  data[2] = lastCommand_;
  data[3] = lastIndex_;
  if (reportId == 1) {
    if (busyLeft_ > 0) {
      --busyLeft_;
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
  if (auto status = injectedFailure(command, index)) {
    lastStatus_ = *status;
    return;
  }
  lastStatus_ = execute(command, index, payload, payloadLength);
}

uint8_t PanelModel::execute(uint8_t command, uint8_t index, const uint8_t* payload, std::size_t payloadLength) {
  auto u16 = [&](std::size_t at) { return static_cast<uint16_t>(payload[at] | (payload[at + 1] << 8)); };
  auto writeTransfer = [&](std::size_t at) {
    if (transfer_.size() < at + kBlock) transfer_.resize(at + kBlock, 0);
    std::memcpy(transfer_.data() + at, payload, std::min(payloadLength, kBlock));
  };
  answer2_.fill(0);
  if (command == 0) {  // identification, both modes
    answer2_[0] = generation;
    answer2_[1] = board;
    answer2_[2] = static_cast<uint8_t>(deviceType);
    answer2_[3] = static_cast<uint8_t>(deviceType >> 8);
    return 0;
  }
  if (command == 1) {  // restart: a loader-mode panel comes back in application mode
    mode = Mode::Application;
    return 0;
  }
  if (mode == Mode::Loader) {
    switch (command) {
      case 2:
        loaderParameter = static_cast<uint32_t>(u16(0) | (u16(2) << 16));
        return 0;
      case 3:
        prepared_ = firmware;
        return 0;
      case 4:
        prepared_ = loader;
        return 0;
      case 5:
        std::memcpy(firmware.data() + std::size_t{index} * kBlock, payload, kBlock);
        return 0;
      case 6:
        if (std::size_t{index} * kBlock + kBlock > loader.size()) return 7;
        std::memcpy(loader.data() + std::size_t{index} * kBlock, payload, kBlock);
        return 0;
      case 7:
        if (std::size_t{index} * kPage + kPage > firmware.size()) return 7;
        std::fill_n(firmware.begin() + static_cast<long>(index * kPage), kPage, uint8_t{0xFF});
        return 0;
      default:
        return 2;
    }
  }
  switch (command) {
    case 2:  // start the loader from the stored loader image
      loaderParameter = static_cast<uint32_t>(u16(0) | (u16(2) << 16));
      storedLoaderImage = transfer_;
      mode = Mode::Loader;
      return 0;
    case 3:
      return 0;  // the block comes with the next report 3
    case 4:
      writeTransfer(std::size_t{index} * kBlock);
      return 0;
    case 5:
      std::memcpy(answer2_.data(), state.data(), state.size());
      return 0;
    case 6:
      if (index == 0) {
        prepared_.assign(config.begin(), config.end());
      } else {
        if (transfer_.size() < config.size()) return 4;
        std::memcpy(config.data(), transfer_.data(), config.size());
      }
      return 0;
    case 7:
      if (index == 0) {
        prepared_.assign(keys.begin(), keys.end());
      } else if (index == 1) {
        if (transfer_.size() < keys.size()) return 4;
        std::memcpy(keys.data(), transfer_.data(), keys.size());
      } else {
        busyLeft_ += readerBusyReads;
        std::memcpy(answer2_.data(), readerKey.data(), readerKey.size());
      }
      return 0;
    case 8:
      if (index == 0) {
        const auto count = static_cast<uint16_t>(std::min<std::size_t>(events.size(), 65535));
        answer2_[0] = static_cast<uint8_t>(count);
        answer2_[1] = static_cast<uint8_t>(count >> 8);
        std::memcpy(answer2_.data() + 2, clock.data(), 6);
      } else if (index == 1) {
        std::memcpy(clock.data(), payload, 6);
      } else {
        const std::size_t first = u16(0), n = u16(2);
        if (n > 512) return 4;
        prepared_.clear();
        for (std::size_t i = first; i < first + n && i < events.size(); ++i)
          prepared_.insert(prepared_.end(), events[i].begin(), events[i].end());
      }
      return 0;
    case 9:
      switch (index) {
        case 0: soundMode = true; return 0;
        case 1: soundMode = false; return 0;
        case 2:
          if (!soundMode || payload[0] >= voiceFiles.size()) return 4;
          voiceFiles[payload[0]].clear();
          return 0;
        case 3: {
          if (!soundMode || payload[0] >= voiceFiles.size()) return 4;
          const std::size_t length = static_cast<std::size_t>(payload[1] | (payload[2] << 8));
          if (transfer_.size() < length) return 4;
          voiceFiles[payload[0]].assign(transfer_.begin(), transfer_.begin() + static_cast<long>(length));
          return 0;
        }
        case 4:
          std::memcpy(answer2_.data(), imei.data(), imei.size());
          return 0;
        default:
          return 2;
      }
    default:
      return 2;
  }
}

}  // namespace tirm::sim
