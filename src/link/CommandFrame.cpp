#include "CommandFrame.h"

#include <algorithm>

namespace tirm {

namespace {
constexpr std::size_t lengthOf(uint8_t reportId) {
  return reportId == 1 ? kReportLength1 : reportId == 2 ? kReportLength2 : kReportLength3;
}
}  // namespace

void FrameIo::sendAs(uint8_t reportId) {
  frame_.reportId() = reportId;
  link_.setFeature(handle_, frame_.bytes.data(), lengthOf(reportId));
}

void FrameIo::send1(uint8_t command, uint8_t index) {
  frame_.command() = command;
  frame_.index() = index;
  sendAs(1);
}

void FrameIo::send2(uint8_t command, uint8_t index) {
  frame_.command() = command;
  frame_.index() = index;
  sendAs(2);
}

void FrameIo::send3(uint8_t command, uint8_t index) {
  frame_.command() = command;
  frame_.index() = index;
  sendAs(3);
}

bool FrameIo::get(uint8_t reportId, std::size_t length) {
  frame_.reportId() = reportId;
  if (link_.getFeature(handle_, frame_.bytes.data(), length)) return true;
  frame_.status() = kStatusTimeout;
  return false;
}

bool FrameIo::echoes(uint8_t command, uint8_t index) {
  if (frame_.command() == command && frame_.index() == index) return true;
  frame_.command() = command;
  frame_.index() = index;
  frame_.status() = kStatusWrongEcho;
  return false;
}

bool FrameIo::get2() { return get(2, kReportLength2); }

bool FrameIo::get3() {
  const uint8_t command = frame_.command(), index = frame_.index();
  return get(3, kReportLength3) && echoes(command, index);
}

uint8_t FrameIo::waitStatus() { return wait(true); }
uint8_t FrameIo::waitStatusUnchecked() { return wait(false); }

std::chrono::milliseconds statusPause(StatusRhythm rhythm, int read) {
  if (rhythm == StatusRhythm::Standard) return kStatusPollPeriod;
  if (read == 0) return std::chrono::milliseconds{0};
  return kFastPauses[std::min<std::size_t>(static_cast<std::size_t>(read - 1), kFastPauses.size() - 1)];
}

uint8_t FrameIo::wait(bool checkEcho) {
  const uint8_t command = frame_.command(), index = frame_.index();
  frame_.reportId() = 1;
  frame_.status() = kStatusBusy;
  const auto deadline = sleeper_.now() + kStatusWaitLimit;
  std::chrono::milliseconds paused{0};
  for (int i = 0; i == 0 || sleeper_.now() < deadline; ++i) {
    const std::chrono::milliseconds pause = statusPause(rhythm_, i);
    if (paused + pause > kStatusWaitBudget) break;
    paused += pause;
    if (pause.count() > 0) sleeper_.sleep(pause);
    frame_.reportId() = 1;
    // A read that delivers nothing counts as one more busy answer.
    if (!link_.getFeature(handle_, frame_.bytes.data(), kReportLength1)) frame_.status() = kStatusBusy;
    if (frame_.status() == kStatusBusy) continue;
    if (checkEcho) echoes(command, index);
    return frame_.status();
  }
  frame_.status() = kStatusTimeout;
  return kStatusTimeout;
}

}  // namespace tirm
