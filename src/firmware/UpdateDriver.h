#pragma once
// The firmware update as one driver for the window and tirm-cli: it runs
// the UpdateChain, posts each step with its data, knows its own step's
// completion from a poll's, keeps the backup, watches the time limit and
// words the end. It is fed completions and the time; it touches no mailbox,
// so tests drive it directly.
#include <QString>
#include <any>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ProcedureDriver.h"
#include "UpdateBackup.h"
#include "UpdateFile.h"
#include "UpdateSteps.h"

namespace tirm {

using UpdateClock = std::chrono::steady_clock;

// A completion as the driver is fed it.
struct UpdateFeed {
  uint8_t code = OpNone;
  uint8_t status = 0;
  uint8_t command = 0;
  bool appPresent = false, loaderPresent = false, dfuPresent = false;  // as the last poll left them
  uint16_t progress = 0;  // where the step's bar ended
  std::any data;          // the completed operation's result: ConfigImage, KeyList or Transfer
};

// Reads the completion of `code` from the mailbox (before it is acknowledged).
UpdateFeed updateFeed(const OperationMailbox& m, uint8_t code);

// The limit rule: the update gives up once no usable panel has been seen for
// `limit`. The count starts with the procedure and starts again at every
// sign of the panel (its own step completed, a poll that recognised it); a
// running step holds it off however long it takes.
// The update gives up when it has made no progress for the limit: counted
// from the start or the last step that took the update further, never from
// a poll alone (a panel that takes its loader start but stays in
// application mode, or a bootloader that is listed but cannot be opened, is
// seen at every poll and would keep the update open for good).
class UpdateLimit {
 public:
  explicit UpdateLimit(std::chrono::milliseconds limit) : limit_(limit) {}
  void progressMade(UpdateClock::time_point now) { lastProgress_ = now; }
  bool reached(UpdateClock::time_point now, bool stepRunning) const {
    return !stepRunning && now - lastProgress_ >= limit_;
  }

 private:
  std::chrono::milliseconds limit_;
  UpdateClock::time_point lastProgress_{};
};

// A panel restarts into its loader after the loader start; until it has
// left the bus, or this long, it is not sent the start again.
inline constexpr std::chrono::milliseconds kLoaderRestartGrace{5000};

class UpdateDriver {
 public:
  // The file is copied: the images a running step reads stay as they are
  // whatever happens to the caller's file, and so stay allocated while the
  // driver lives. `backupRoot`: where the backup folder of an
  // application-mode panel is made; empty: no backup.
  UpdateDriver(const UpdateFile& file, uint8_t updateKind, QString backupRoot,
               std::chrono::milliseconds limit = std::chrono::milliseconds(kUpdateLimitMs));
  UpdateDriver(const UpdateDriver&) = delete;
  UpdateDriver& operator=(const UpdateDriver&) = delete;

  // The first step text; the limit starts counting. Then a poll.
  DriverAnswer start(UpdateClock::time_point now);
  // A completion of any operation: the driver's own step or a poll.
  DriverAnswer completed(const UpdateFeed& c, UpdateClock::time_point now);
  // The step posted was dropped by the worker without a completion (its
  // device was not there): the next poll starts over from the mode found.
  void dropped() { stepRunning_ = false; }
  // The time passes: End once the limit is reached, Wait otherwise.
  DriverAnswer tick(UpdateClock::time_point now);

  // A step (not a poll) is posted and not yet completed.
  bool stepRunning() const { return stepRunning_; }
  bool ended() const { return ended_; }
  // Where the backup went: empty when none was made.
  const UpdateBackupResult& backup() const { return backupResult_; }

 private:
  DriverAnswer post(UpdateStep step);
  std::any postedData(UpdateStep step, const UpdateStepRow& row);
  std::optional<StripText> keepBackupPart(const UpdateFeed& c);
  DriverAnswer end(ProcedureEnd e);

  const UpdateFile file_;
  const QString backupRoot_;
  UpdateChain chain_;
  bool holdsLoaderStart(UpdateStep step, UpdateClock::time_point now) const;

  UpdateLimit limit_;
  std::optional<UpdateStep> furthest_;                      // the furthest step completed
  std::optional<UpdateClock::time_point> loaderStartedAt_;  // the loader start's completion, until the panel left
  std::vector<uint8_t> plain_;  // the DFU path's image, made anew for each write
  bool stepRunning_ = false;
  bool ended_ = false;
  UpdateBackupData backupData_;
  UpdateBackupResult backupResult_;
};

}  // namespace tirm
