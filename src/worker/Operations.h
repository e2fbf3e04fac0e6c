#pragma once
// The device worker's operations: a table of rows, each the exact frame
// sequence of one operation code. The connection's own rows live here; each
// feature adds its rows, and the program builds one table of them all.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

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

  // The operation's own data, of the type its feature names for the code.
  template <class T>
  T& data() {
    return mailbox.data<T>();
  }
};

struct OperationRow {
  uint8_t code;
  Needs needs;
  void (*run)(OperationContext&);
};

class OperationTable {
 public:
  // The connection's rows.
  OperationTable();
  // Adds a feature's rows; a code that appears twice is a programming error
  // and aborts at start-up.
  void add(std::span<const OperationRow> rows);

  // The row of a code, or nullptr for a code without an operation.
  const OperationRow* find(uint8_t code) const;
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<OperationRow> rows_;
};

// Runs one posted operation from precondition to completion: opens the
// device, runs the steps, closes it and reports (or drops the operation).
void executeOperation(uint8_t code, OperationMailbox& mailbox, HidLink& hid, DfuLink& dfu, Sleeper& sleeper,
                      const OperationTable& table);

// The presence poll on its own, for the worker and for tests.
void pollPresence(OperationMailbox& mailbox, HidLink& hid, DfuLink& dfu);

}  // namespace tirm
