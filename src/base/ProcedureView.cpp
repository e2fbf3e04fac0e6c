/*
 * Turns a procedure driver's answer into what the window shows: the procedure window's bar and
 * step text, the strip's coloured operation text, and the box's icon.
 */
#include "ProcedureView.h"

#include "Colours.h"
#include "ProcedureWindow.h"
#include "StatusStrip.h"

namespace tirm {

// Steps follow DriverAnswer's order: endedAt stops the finished step's bar before progressMax
// starts a new one, and progress comes last so it lands on the new bar.
void showAnswer(ProcedureWindow& window, StatusStrip& strip, const DriverAnswer& a) {
  if (a.endedAt) window.setProgress(*a.endedAt);
  if (a.notice) showOnStrip(strip, *a.notice);
  if (a.progressMax > 0) window.startProgress(a.progressMax);
  if (a.stepText) window.setStep(QString::fromStdString(*a.stepText));
  if (a.progress) window.setProgress(*a.progress);
}

void showOnStrip(StatusStrip& strip, const StripText& text) {
  const QColor& colour = text.kind == StripKind::Success ? kColorSuccess
                         : text.kind == StripKind::Error ? kColorError
                                                         : kColorInfo;
  strip.setOperation(QString::fromStdString(text.text), colour);
}

MessageKind messageKindOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::Information: return MessageKind::Information;
    case BoxKind::Warning: return MessageKind::Warning;
    case BoxKind::Error: return MessageKind::Error;
  }
  // Reached only for a value outside the three enumerators; it gets the error icon.
  return MessageKind::Error;
}

}  // namespace tirm
