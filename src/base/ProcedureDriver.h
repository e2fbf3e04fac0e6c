#pragma once
// What a procedure's driver (the firmware update, the voice-message write)
// answers the window and tirm-cli at each completion: post the next step,
// wait for the next presence poll, or end. The window binds it to its
// timers, bar, strip and boxes; tirm-cli to its loop, progress lines and
// exit status. Neither decides anything of its own.
#include <any>
#include <cstdint>
#include <optional>
#include <string>

namespace tirm {

// The strip's colour of a text: dark green, dark red, dark blue.
enum class StripKind : uint8_t { Success, Error, Info };

struct StripText {
  std::string text;
  StripKind kind = StripKind::Info;
};

// The icon of the last box.
enum class BoxKind : uint8_t { Information, Warning, Error };

// Why the procedure ended; tirm-cli's exit status follows from it.
enum class EndReason : uint8_t {
  Succeeded,
  PanelFailed,  // a step failed
  NoPanel,      // the panel was not there (or not for long enough)
};

// How the procedure ended: the strip's text, if any, then the box.
struct ProcedureEnd {
  EndReason reason = EndReason::Succeeded;
  std::optional<StripText> strip;
  BoxKind boxKind = BoxKind::Information;
  std::string box;
};

enum class DriverAction : uint8_t {
  Post,  // post `code` with `data`
  Wait,  // nothing to post: the next presence poll (or completion) decides
  End,   // the procedure is over once nothing it posted is running
};

// Applied in this order: `endedAt`, `notice`, a new bar of `progressMax`,
// `stepText`, `progress`, then the action. `end` is the outcome the moment
// it is known: it may come with the post of a last step (the voice write
// leaves programming mode after a failure), and an End after it carries none.
struct DriverAnswer {
  DriverAction action = DriverAction::Wait;
  uint8_t code = 0;
  std::any data;
  std::optional<int> endedAt;           // where the bar of the step that completed stops
  std::optional<StripText> notice;      // a strip text on the way (the update's backup)
  int progressMax = 0;                  // > 0: the bar starts again, from 0 to this
  std::optional<std::string> stepText;  // nullopt: the text stays
  std::optional<int> progress;          // the bar's value under the step text
  std::optional<ProcedureEnd> end;
};

}  // namespace tirm
