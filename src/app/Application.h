#pragma once
// Start-up of the program in its fixed order, shared by main() and the tests
// that start the whole program in-process.
#include <functional>
#include <memory>

#include "DfuLink.h"
#include "HidLink.h"
#include "OperationMailbox.h"
#include "Sleeper.h"

class QSettings;

namespace tirm {

class Controller;
class DeviceWorker;
class ExchangeSetting;
class MainWindow;
class QtDialogs;

// How the program reaches the panel. The links are made at their places in
// the start-up order: the HID functions after the window is built, the DFU
// library after the factory configuration is shown.
struct ApplicationParts {
  std::function<std::unique_ptr<HidLink>()> makeHid;
  std::function<std::unique_ptr<DfuLink>()> makeDfu;
  std::unique_ptr<Sleeper> sleeper;
  // Where the window's settings are kept; none: in memory for this run only,
  // so a test never reads or changes the user's.
  std::function<std::unique_ptr<QSettings>()> makeSettings;
};

class Application {
 public:
  // Builds the window, loads the links, shows the factory configuration,
  // starts the worker, shows the key list and starts the poll timer.
  explicit Application(ApplicationParts parts, int pollIntervalMs = 300);
  ~Application();

  MainWindow& window() { return *window_; }
  Controller& controller() { return *controller_; }
  OperationMailbox& mailbox() { return mailbox_; }
  // True while the worker runs an operation that closing would abandon.
  bool busy() const { return mailbox_.op.load() != 0; }

 private:
  OperationMailbox mailbox_;
  ApplicationParts parts_;
  std::unique_ptr<HidLink> hid_;
  std::unique_ptr<DfuLink> dfu_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QtDialogs> dialogs_;
  std::unique_ptr<Controller> controller_;
  std::unique_ptr<ExchangeSetting> exchange_;
  std::unique_ptr<DeviceWorker> worker_;
};

// Loads Qt's Russian texts for its own dialogs and buttons.
void installRussianTranslation();

}  // namespace tirm
