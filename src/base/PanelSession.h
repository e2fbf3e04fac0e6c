#pragma once
// The command line's hold on the panel: the same links, mailbox and device
// worker as the window, driven synchronously - post an operation, wait for
// the worker, read the typed results, acknowledge.
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Identification.h"
#include "OperationMailbox.h"

namespace tirm {

class DeviceWorker;
class OperationTable;
class HidapiLink;
class LibusbDfuLink;
class RealSleeper;

// What the status strip would show after the last poll and identification.
struct PanelStatus {
  bool present = false;     // a panel, its loader or the DFU bootloader was found
  bool identified = false;  // a supported panel in application mode
  bool identifyFailed = false;
  std::string connectionText = kDisconnectedText;
  std::string deviceTypeText = kNoDeviceTypeText;
  std::string operationText;  // "" when the strip's last-operation text says nothing new
};

class PanelSession {
 public:
  // Every exchange, the identification included, waits in `rhythm`.
  explicit PanelSession(const OperationTable& operations, StatusRhythm rhythm = StatusRhythm::Standard);
  ~PanelSession();
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  OperationMailbox& mailbox() { return mailbox_; }

  // Polls every 300 ms, identifying what it finds, until `done(status)`
  // says so or `timeout` has passed; returns the last status.
  PanelStatus waitFor(std::chrono::milliseconds timeout, const std::function<bool(const PanelStatus&)>& done);

  // Posts `code` (the mailbox must be idle) and waits until the worker has
  // finished it; `tick` runs every few milliseconds meanwhile (progress).
  // Returns false when the worker dropped it because the device it needs
  // was not there; true with the completion left for the caller to read
  // and acknowledge().
  bool run(uint8_t code, std::any data = {}, const std::function<void()>& tick = {});
  // The completed operation's result, of the type its feature names.
  template <class T>
  T& result() {
    return mailbox_.data<T>();
  }
  void acknowledge() { mailbox_.acknowledge(); }
  // The status byte and command byte the operation ended with.
  uint8_t status() const { return mailbox_.frame.status(); }
  uint8_t command() const { return mailbox_.frame.command(); }

 private:
  PanelStatus pollOnce();

  OperationMailbox mailbox_;
  std::unique_ptr<HidapiLink> hid_;
  std::unique_ptr<LibusbDfuLink> dfu_;
  std::unique_ptr<RealSleeper> sleeper_;
  std::unique_ptr<DeviceWorker> worker_;
};

}  // namespace tirm
