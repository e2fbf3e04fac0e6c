#pragma once
// Runs the firmware update in its own modal window: polls for the panel
// every 300 ms, posts each step of the chain itself and takes the
// completions through the controller's completion sink, with the main
// window disabled beneath it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "Dialogs.h"
#include "KeyRecord.h"
#include "UpdateBackup.h"
#include "UpdateFile.h"
#include "UpdateSteps.h"

namespace tirm {

class Controller;
class UpdateWindow;

struct UpdateTiming {
  int pollMs = kUpdatePollMs;    // presence polls while no step runs
  int checkMs = 1;               // how often the mailbox is looked at
  int limitMs = kUpdateLimitMs;  // the end when no usable panel is seen for this long
};

class UpdateProcedure : public QObject {
  Q_OBJECT
 public:
  // The file is copied: the images a running step reads stay as they are
  // whatever happens to the tab's file. `backupRoot`: where the backup
  // folder of an application-mode panel is made; empty: no backup.
  UpdateProcedure(Controller& controller, const UpdateFile& file, UpdateTiming timing = {},
                  QString backupRoot = {});
  ~UpdateProcedure() override;

  // Runs the window until the update has ended, then shows its last box.
  void run();

  // Where the backup went (for tests): empty when none was made.
  const UpdateBackupResult& backup() const { return backupResult_; }

 signals:
  // The window is up and the first poll is posted (for tests and the benchmark).
  void started(UpdateWindow& window);

 private:
  void pollTick();
  void check();
  void completed(uint8_t code);
  void limitReached();
  void post(UpdateStep step);
  std::any postedData(UpdateStep step, const UpdateStepRow& row) const;
  void keepBackupPart(uint8_t code, uint8_t status);
  void endWith(MessageKind kind, const QString& text);

  Controller& controller_;
  const UpdateFile file_;
  const UpdateTiming timing_;
  const QString backupRoot_;
  UpdateChain chain_;
  QTimer checkTimer_, pollTimer_, limitTimer_;
  std::unique_ptr<UpdateWindow> window_;
  std::vector<uint8_t> plain_;  // the DFU path's image, made anew for each write
  bool stepRunning_ = false;    // a step (not a poll) is posted and not yet completed
  bool ending_ = false;         // the window closes once the mailbox is quiet
  bool succeeded_ = false;
  struct Box {
    MessageKind kind;
    QString text;
  };
  std::optional<Box> box_;  // shown once the window has closed
  UpdateBackupData backupData_;
  UpdateBackupResult backupResult_;
};

}  // namespace tirm
