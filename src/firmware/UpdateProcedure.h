#pragma once
// Runs the firmware update in its own modal window over the UpdateDriver:
// polls for the panel every 300 ms, posts the steps the driver answers and
// feeds it the completions (taken through the controller's completion
// sink) and the time, with the main window disabled beneath it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "UpdateDriver.h"

namespace tirm {

class Controller;
class UpdateWindow;

struct UpdateTiming {
  int pollMs = kUpdatePollMs;    // presence polls while no step runs
  int checkMs = 1;               // how often the mailbox and the limit are looked at
  int limitMs = kUpdateLimitMs;  // the end when no usable panel is seen for this long
};

class UpdateProcedure : public QObject {
  Q_OBJECT
 public:
  // The file is copied (by the driver). `backupRoot`: where the backup
  // folder of an application-mode panel is made; empty: no backup.
  UpdateProcedure(Controller& controller, const UpdateFile& file, UpdateTiming timing = {},
                  QString backupRoot = {});
  ~UpdateProcedure() override;

  // Runs the window until the update has ended, then shows its last box.
  void run();

  // Where the backup went (for tests): empty when none was made.
  const UpdateBackupResult& backup() const { return driver_.backup(); }

 signals:
  // The window is up and the first poll is posted (for tests and the benchmark).
  void started(UpdateWindow& window);

 private:
  void pollTick();
  void check();
  void completed(uint8_t code);
  void answer(DriverAnswer a);

  Controller& controller_;
  UpdateDriver driver_;
  QTimer checkTimer_, pollTimer_;
  std::unique_ptr<UpdateWindow> window_;
  std::optional<ProcedureEnd> end_;  // its box is shown once the window has closed
};

}  // namespace tirm
