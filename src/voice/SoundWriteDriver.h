#pragma once
// The voice-message write as one driver for the sound window and tirm-cli:
// it runs the SoundWriteChain, posts each operation with its file, and
// words the end (the failure text, the power box, a panel gone midway). It
// is fed completions and drops; it touches no mailbox, so tests drive it
// directly.
#include <cstdint>
#include <optional>

#include "ProcedureDriver.h"
#include "SoundWriteChain.h"

namespace tirm {

// A panel gone before an operation could start: the strip says so as it
// does for any post that fails.
inline constexpr const char* kSoundWriteDroppedText = "Операция не выполнена: прибор не подключен";

// A completion as the driver is fed it.
struct SoundFeed {
  uint8_t code = OpNone;
  uint8_t status = 0;
  uint8_t command = 0;
};

// Reads the completion of `code` from the mailbox (before it is acknowledged).
SoundFeed soundFeed(const OperationMailbox& m, uint8_t code);

class SoundWriteDriver {
 public:
  // Programming mode on, with the step text and the bar from 0 to 66.
  DriverAnswer start();
  // A completion; one that is not the awaited operation's is only cleared (Wait).
  DriverAnswer completed(const SoundFeed& c);
  // The awaited operation was dropped by the worker without a completion.
  DriverAnswer dropped();

  // The operation posted and not yet completed; OpNone when none is.
  uint8_t awaited() const { return chain_.awaited(); }
  // The outcome is known (its strip text and box were answered).
  bool decided() const { return decided_; }
  // Decided, and nothing posted is left running: the window may close.
  bool over() const { return decided_ && awaited() == OpNone; }

 private:
  DriverAnswer post(const SoundNext& next);
  DriverAnswer end(std::optional<ProcedureEnd> e);

  SoundWriteChain chain_;
  bool decided_ = false;
};

}  // namespace tirm
