#include "Operations.h"

#include <array>

#include <cstdlib>

namespace tirm {
namespace {

void opPoll(OperationContext& c) { pollPresence(c.mailbox, c.io.link(), c.dfu); }

void opRestart(OperationContext& c) { c.io.send1(CmdRestart, 0); }

void opIdentify(OperationContext& c) {
  if (c.mailbox.dfuPresent.load()) {
    // The bootloader was opened, which is all its identification asks; a
    // status left by an earlier HID exchange must not fail it.
    c.io.frame().status() = kStatusOk;
    return;
  }
  c.io.send1(CmdIdentify, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  c.mailbox.identification = parseIdentification(c.io.frame().payload());
}

constexpr std::array<OperationRow, 3> kConnectionOperations{{
    {OpPoll, Needs::Nothing, opPoll},
    {OpRestart, Needs::AppOrLoader, opRestart},
    {OpIdentify, Needs::AnyKind, opIdentify},
}};

enum class Kind { None, App, Loader, Dfu };

// The one kind flagged, or None when none or several are flagged.
Kind soleKind(const OperationMailbox& m) {
  const int app = m.appPresent.load(), loader = m.loaderPresent.load(), dfu = m.dfuPresent.load();
  if (app + loader + dfu != 1) return Kind::None;
  return app ? Kind::App : loader ? Kind::Loader : Kind::Dfu;
}

bool admits(Needs needs, Kind kind) {
  switch (needs) {
    case Needs::Nothing: return true;
    case Needs::App: return kind == Kind::App;
    case Needs::Loader: return kind == Kind::Loader;
    case Needs::Dfu: return kind == Kind::Dfu;
    case Needs::AppOrLoader: return kind == Kind::App || kind == Kind::Loader;
    case Needs::AnyKind: return kind != Kind::None;
  }
  return false;
}

}  // namespace

OperationTable::OperationTable() : rows_(kConnectionOperations.begin(), kConnectionOperations.end()) {}

void OperationTable::add(std::span<const OperationRow> rows) {
  for (const OperationRow& row : rows) {
    if (row.code == OpNone || find(row.code)) std::abort();
    rows_.push_back(row);
  }
}

const OperationRow* OperationTable::find(uint8_t code) const {
  for (const auto& row : rows_)
    if (row.code == code) return &row;
  return nullptr;
}

void pollPresence(OperationMailbox& m, HidLink& hid, DfuLink& dfu) {
  bool refused = false;
  auto look = [&](UsbIds ids) {
    const OpenResult r = hid.present(ids.vendor, ids.product);
    refused = refused || r == OpenResult::Refused;
    return static_cast<uint8_t>(r == OpenResult::Opened);
  };
  if (!m.appPresent && !m.dfuPresent) m.loaderPresent = look(kLoaderIds);
  if (!m.loaderPresent && !m.dfuPresent) m.appPresent = look(kAppIds);
  if (!m.appPresent && !m.loaderPresent) {
    // Present means found and opened, as for the panel: a bootloader the
    // system will not open is reported, not offered to the update.
    const bool listed = dfu.available() && dfu.found(kDfuIds.vendor, kDfuIds.product);
    const bool opened = listed && dfu.open(kDfuIds.vendor, kDfuIds.product);
    if (opened) dfu.close();
    m.dfuPresent = static_cast<uint8_t>(opened);
    refused = refused || (listed && !opened);
  }
  m.accessRefused = static_cast<uint8_t>(refused);
}

void executeOperation(uint8_t code, OperationMailbox& m, HidLink& hid, DfuLink& dfu, Sleeper& sleeper,
                      const OperationTable& table) {
  const OperationRow* row = table.find(code);
  if (!row) {
    // A code without an operation would otherwise block the mailbox for good.
    m.finish(code, false);
    return;
  }
  const auto run = [&](HidHandle handle) {
    FrameIo io(hid, handle, m.frame, sleeper, m.rhythm.load(std::memory_order_relaxed));
    OperationContext context{m, io, dfu};
    row->run(context);
  };
  const Kind kind = soleKind(m);
  if (row->needs == Needs::Nothing) {
    run(nullptr);  // the poll opens what it looks for itself
  } else if (!admits(row->needs, kind)) {
    // OpRestart reports completion even without a device.
    m.finish(code, code == OpRestart);
    return;
  } else if (kind == Kind::Dfu) {
    if (!dfu.open(kDfuIds.vendor, kDfuIds.product)) {
      m.finish(code, false);
      return;
    }
    run(nullptr);
    dfu.close();
  } else {
    const UsbIds ids = kind == Kind::App ? kAppIds : kLoaderIds;
    HidHandle handle = hid.open(ids.vendor, ids.product);
    run(handle);
    hid.close(handle);
  }
  m.finish(code, true);
}

}  // namespace tirm
