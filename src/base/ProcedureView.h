#pragma once
// A procedure driver's answers in the window: the procedure window's step
// text and bar, the status strip's colours, the boxes' icons.
#include "Dialogs.h"
#include "ProcedureDriver.h"

namespace tirm {

class ProcedureWindow;
class StatusStrip;

// Everything of `a` but its action and its end: the bar, the notice, the step text.
void showAnswer(ProcedureWindow& window, StatusStrip& strip, const DriverAnswer& a);
void showOnStrip(StatusStrip& strip, const StripText& text);
MessageKind messageKindOf(BoxKind kind);

}  // namespace tirm
