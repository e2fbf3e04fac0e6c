#include "PanelSession.h"

#include <thread>

#include "DeviceWorker.h"
#include "FailureText.h"
#include "HidapiLink.h"
#include "LibusbDfuLink.h"
#include "Sleeper.h"

namespace tirm {

namespace {
constexpr std::chrono::milliseconds kPollPeriod{300};
constexpr std::chrono::milliseconds kWaitStep{2};
}  // namespace

PanelSession::PanelSession(const OperationTable& operations, StatusRhythm rhythm)
    : hid_(std::make_unique<HidapiLink>()),
      dfu_(std::make_unique<LibusbDfuLink>()),
      sleeper_(std::make_unique<RealSleeper>()),
      worker_(std::make_unique<DeviceWorker>(mailbox_, *hid_, *dfu_, *sleeper_, operations)) {
  mailbox_.rhythm = rhythm;
  worker_->start();
}

PanelSession::~PanelSession() { worker_->stop(); }

bool PanelSession::run(uint8_t code, std::any data, const std::function<void()>& tick) {
  if (!mailbox_.post(code, std::move(data))) return false;
  // The worker clears `op` in the same step as it sets `done` (or drops the
  // operation without setting it).
  while (mailbox_.op.load(std::memory_order_acquire) != 0) {
    if (tick) tick();
    std::this_thread::sleep_for(kWaitStep);
  }
  return mailbox_.done.load(std::memory_order_acquire) == code;
}

// One poll and, when something is there, one identification: what the
// window's completion step does for OpPoll and OpIdentify.
PanelStatus PanelSession::pollOnce() {
  PanelStatus s;
  OperationMailbox& m = mailbox_;
  if (run(OpPoll)) acknowledge();
  s.present = m.appPresent || m.loaderPresent || m.dfuPresent;
  if (!s.present) {
    m.identified = 0;
    return s;
  }
  if (!run(OpIdentify)) {
    s.present = false;  // gone between the poll and the identification
    return s;
  }
  if (status() != kStatusOk) {
    s.identifyFailed = true;
    s.operationText = failureMessage(kIdentifyFailurePrefix, status(), command());
    acknowledge();
    return s;
  }
  const IdentifyOutcome o = evaluateIdentification(m.dfuPresent != 0, m.identification);
  acknowledge();
  if (o.identified) m.identified = *o.identified;
  if (o.updateKind) m.updateKind = *o.updateKind;
  s.identified = m.identified != 0 && m.appPresent;
  s.connectionText = o.connectionText;
  if (o.deviceTypeText) s.deviceTypeText = *o.deviceTypeText;
  s.operationText = o.operationText;
  return s;
}

PanelStatus PanelSession::waitFor(std::chrono::milliseconds timeout,
                                  const std::function<bool(const PanelStatus&)>& done) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const PanelStatus s = pollOnce();
    if (done(s) || std::chrono::steady_clock::now() + kPollPeriod > end) return s;
    std::this_thread::sleep_for(kPollPeriod);
  }
}

}  // namespace tirm
