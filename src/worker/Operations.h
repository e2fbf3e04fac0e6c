#pragma once
// Every operation of the device worker as its exact frame sequence.
#include <cstdint>

#include "DfuLink.h"
#include "HidLink.h"
#include "OperationMailbox.h"
#include "Sleeper.h"

namespace tirm {

// Which device an operation needs, judged from the presence flags.
enum class Needs { Nothing, App, Loader, Dfu, AppOrLoader, AnyKind };

struct OperationContext {
  OperationMailbox& mailbox;
  FrameIo& io;
  DfuLink& dfu;
};

struct OperationRow {
  uint8_t code;
  Needs needs;
  void (*run)(OperationContext&);
};

// The row of a code, or nullptr for a code without an operation.
const OperationRow* findOperation(uint8_t code);

// Runs one posted operation from precondition to completion: opens the
// device, runs the steps, closes it and reports (or drops the operation).
void executeOperation(uint8_t code, OperationMailbox& mailbox, HidLink& hid, DfuLink& dfu,
                      Sleeper& sleeper);

// The presence poll on its own, for the worker and for tests.
void pollPresence(OperationMailbox& mailbox, HidLink& hid, DfuLink& dfu);

}  // namespace tirm
