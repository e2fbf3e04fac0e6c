#include "Operations.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tirm {
namespace {

constexpr std::size_t kBlock = 256;
constexpr std::size_t kPage = 2048;
constexpr std::size_t kEventBatch = 512;
constexpr std::size_t kRecordsPerBlock = 32;
constexpr std::size_t kKeysPerBlock = 8;

void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// S2(CmdLoader, sub, LoaderParameter)
void sendLoaderPass(OperationContext& c, uint8_t sub) {
  putU32(c.io.frame().payload(), c.mailbox.loaderParameter);
  c.io.send2(CmdLoader, sub);
}

// Sends TransferLength bytes from TransferData as 256-byte blocks of report 3;
// a short last piece overwrites only the front of the payload. Returns false
// when a block's status wait failed.
bool blockSend(OperationContext& c, uint8_t command, bool countProgress) {
  CommandFrame& f = c.io.frame();
  f.command() = command;
  f.index() = 0;
  const uint8_t* data = c.mailbox.transferData;
  std::size_t remaining = c.mailbox.transferLength;
  while (remaining > 0) {
    const std::size_t n = std::min(remaining, kBlock);
    std::memcpy(f.payload(), data, n);
    data += n;
    remaining -= n;
    if (countProgress) c.mailbox.progress.fetch_add(1, std::memory_order_relaxed);
    c.io.sendAs(3);
    if (c.io.waitStatus() != kStatusOk) return false;
    c.io.nextBlock();
  }
  return true;
}

void opPoll(OperationContext& c) { pollPresence(c.mailbox, c.io.link(), c.dfu); }

void opRestart(OperationContext& c) { c.io.send1(CmdRestart, 0); }

void opIdentify(OperationContext& c) {
  if (c.mailbox.dfuPresent.load()) return;  // the DFU device was opened and closed, nothing sent
  c.io.send1(CmdIdentify, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.get2();
}

void opReadState(OperationContext& c) {
  c.io.send1(CmdReadState, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  std::memcpy(c.mailbox.stateRecord.data(), c.io.frame().payload(), kStateSize);
}

void opReadConfig(OperationContext& c) {
  c.io.send1(CmdConfig, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.send1(CmdReadBlock, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.get3();
}

void opWriteConfig(OperationContext& c) {
  std::memcpy(c.io.frame().payload(), c.mailbox.configToWrite.data(), kConfigSize);
  c.io.send3(CmdWriteBlock, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.send1(CmdConfig, 1);
  c.io.waitStatus();
}

void opReadKeys(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  c.io.send1(CmdKeys, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  f.command() = CmdReadBlock;
  f.index() = 0;
  auto slot = c.mailbox.keyList.begin();
  for (int block = 0; block < 4; ++block) {
    c.io.sendAs(1);
    if (c.io.waitStatus() != kStatusOk || !c.io.get3()) return;
    for (std::size_t k = 0; k < kKeysPerBlock; ++k, ++slot)
      std::memcpy(slot->data(), f.payload() + 32 * k, 32);
    c.io.nextBlock();
  }
}

void opWriteKeys(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  f.command() = CmdWriteBlock;
  f.index() = 0;
  auto slot = c.mailbox.keyList.cbegin();
  for (int block = 0; block < 4; ++block) {
    for (std::size_t k = 0; k < kKeysPerBlock; ++k, ++slot)
      std::memcpy(f.payload() + 32 * k, slot->data(), 32);
    c.io.sendAs(3);
    if (c.io.waitStatus() != kStatusOk) return;  // the commit is not sent
    c.io.nextBlock();
  }
  c.io.send1(CmdKeys, 1);
  c.io.waitStatus();
}

void opReadKeyAtReader(OperationContext& c) {
  c.io.send1(CmdKeys, 2);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  std::memcpy(c.mailbox.readerKeyCode.data(), c.io.frame().payload(), 8);
}

void opReadLogHeader(OperationContext& c) {
  c.io.send1(CmdLog, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  const uint8_t* p = c.io.frame().payload();
  c.mailbox.eventCount = static_cast<uint16_t>(p[0] | (p[1] << 8));
  std::memcpy(c.mailbox.logClock.data(), p + 2, 6);
}

void opReadEvents(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  OperationMailbox& m = c.mailbox;
  uint16_t first = 0;
  while (m.eventCount != 0) {
    std::size_t n = m.eventCount;
    if (n > kEventBatch) {
      n = kEventBatch;
      m.eventCount = static_cast<uint16_t>(m.eventCount - kEventBatch);
    } else {
      m.eventCount = 0;
    }
    uint8_t* p = f.payload();
    p[0] = static_cast<uint8_t>(first);
    p[1] = static_cast<uint8_t>(first >> 8);
    p[2] = static_cast<uint8_t>(n);
    p[3] = static_cast<uint8_t>(n >> 8);
    first = static_cast<uint16_t>(first + n);
    c.io.send2(CmdLog, 2);
    if (c.io.waitStatus() != kStatusOk) {
      m.eventCount = 0;
      return;
    }
    f.command() = CmdReadBlock;
    f.index() = 0;
    while (n != 0) {
      c.io.sendAs(1);
      if (c.io.waitStatus() != kStatusOk || !c.io.get3()) {
        m.eventCount = 0;
        return;
      }
      for (std::size_t r = 0; r < kRecordsPerBlock && n != 0; ++r, --n) {
        EventBytes record;
        std::memcpy(record.data(), f.payload() + 8 * r, 8);
        m.eventList.push_back(record);
      }
      c.io.nextBlock();
    }
  }
}

void opSetClock(OperationContext& c) {
  c.io.send2(CmdLog, 1);  // payload bytes 0-5 were written by the GUI
  c.io.waitStatus();
}

void opSoundModeOn(OperationContext& c) {
  c.io.send1(CmdModule, 0);
  c.io.waitStatus();
}

void opSoundModeOff(OperationContext& c) {
  c.io.send1(CmdModule, 1);
  c.io.waitStatus();
}

void opEraseSoundFile(OperationContext& c) {
  c.io.frame().payload()[0] = c.mailbox.imageSelector;
  c.io.send2(CmdModule, 2);
  c.io.waitStatus();
}

void opWriteSoundFile(OperationContext& c) {
  if (!blockSend(c, CmdWriteBlock, false)) return;
  uint8_t* p = c.io.frame().payload();
  p[0] = c.mailbox.imageSelector;
  p[1] = static_cast<uint8_t>(c.mailbox.transferLength);
  p[2] = static_cast<uint8_t>(c.mailbox.transferLength >> 8);
  c.io.send2(CmdModule, 3);
  c.io.waitStatus();
}

void opStartLoader(OperationContext& c) {
  c.mailbox.progress = 0;
  if (!blockSend(c, CmdWriteBlock, true)) return;
  sendLoaderPass(c, 0);  // the panel restarts into its loader: no status wait
}

void opLoaderErase(OperationContext& c) {
  sendLoaderPass(c, 1);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.frame().index() = 0;
  c.mailbox.progress = 0;
  for (std::size_t page = 0; page < c.mailbox.transferLength / kPage; ++page) {
    c.mailbox.progress.fetch_add(1, std::memory_order_relaxed);
    c.io.send1(LdrErasePage, c.io.frame().index());
    if (c.io.waitStatus() != kStatusOk) return;
    c.io.nextBlock();
  }
  sendLoaderPass(c, 0);
  c.io.waitStatus();
}

void opLoaderWrite(OperationContext& c) {
  sendLoaderPass(c, 1);
  if (c.io.waitStatus() != kStatusOk) return;
  c.mailbox.progress = 0;
  if (!blockSend(c, c.mailbox.imageSelector ? LdrWriteLoader : LdrWriteFirmware, true)) return;
  sendLoaderPass(c, 0);
  c.io.waitStatus();
}

void opLoaderVerify(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  sendLoaderPass(c, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  f.index() = 0;
  const uint8_t command = c.mailbox.imageSelector ? LdrReadLoader : LdrReadFirmware;
  c.mailbox.progress = 0;
  const uint8_t* expected = c.mailbox.transferData;
  std::size_t remaining = c.mailbox.transferLength;
  while (remaining > 0) {
    const std::size_t n = std::min(remaining, kBlock);
    c.mailbox.progress.fetch_add(1, std::memory_order_relaxed);
    c.io.send1(command, f.index());
    if (c.io.waitStatus() != kStatusOk || !c.io.get3() || f.status() != kStatusOk) return;
    c.io.nextBlock();
    if (std::memcmp(f.payload(), expected, n) != 0) {
      f.status() = kStatusDifference;
      return;
    }
    expected += n;
    remaining -= n;
  }
}

// First-generation loader start, through the 292-byte auxiliary frame.
void opStartLoaderV1(OperationContext& c) {
  OperationMailbox& m = c.mailbox;
  auto& a = m.auxFrame;
  HidLink& link = c.io.link();
  a[0] = 2;
  a[2] = 2;
  a[3] = 0;
  putU32(&a[4], m.loaderParameter);
  link.setFeature(c.io.handle(), a.data(), kReportLength2);
  if (c.io.waitStatus() != kStatusOk) return;
  a[2] = 3;
  a[3] = 0;
  m.progress = 0;
  const uint8_t* data = m.transferData;
  uint8_t block = 0;
  for (std::size_t done = 0; done + kBlock <= m.transferLength; done += kBlock, data += kBlock) {
    a[4] = block;
    std::memcpy(&a[5], data, kBlock);
    m.progress.fetch_add(1, std::memory_order_relaxed);
    a[0] = 3;
    link.setFeature(c.io.handle(), a.data(), kAuxFrameSize);
    if (c.io.waitStatus() != kStatusOk) return;
    ++block;
  }
  a[0] = 1;
  a[2] = 4;
  a[3] = 0;
  link.setFeature(c.io.handle(), a.data(), kReportLength1);
}

void opDfuWrite(OperationContext& c) { c.mailbox.progress = 0; }
void opDfuLeave(OperationContext&) {}

void opReadImei(OperationContext& c) {
  c.io.send1(CmdModule, 4);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.get2();
}

constexpr std::array<OperationRow, 24> kOperations{{
    {OpPoll, Needs::Nothing, opPoll},
    {OpRestart, Needs::AppOrLoader, opRestart},
    {OpIdentify, Needs::AnyKind, opIdentify},
    {OpReadState, Needs::App, opReadState},
    {OpReadConfig, Needs::App, opReadConfig},
    {OpWriteConfig, Needs::App, opWriteConfig},
    {OpReadKeys, Needs::App, opReadKeys},
    {OpWriteKeys, Needs::App, opWriteKeys},
    {OpReadKeyAtReader, Needs::App, opReadKeyAtReader},
    {OpReadLogHeader, Needs::App, opReadLogHeader},
    {OpReadEvents, Needs::App, opReadEvents},
    {OpSetClock, Needs::App, opSetClock},
    {OpSoundModeOn, Needs::App, opSoundModeOn},
    {OpSoundModeOff, Needs::App, opSoundModeOff},
    {OpEraseSoundFile, Needs::App, opEraseSoundFile},
    {OpWriteSoundFile, Needs::App, opWriteSoundFile},
    {OpStartLoader, Needs::App, opStartLoader},
    {OpLoaderErase, Needs::Loader, opLoaderErase},
    {OpLoaderWrite, Needs::Loader, opLoaderWrite},
    {OpLoaderVerify, Needs::Loader, opLoaderVerify},
    {OpStartLoaderV1, Needs::App, opStartLoaderV1},
    {OpDfuWrite, Needs::Dfu, opDfuWrite},
    {OpDfuLeave, Needs::Dfu, opDfuLeave},
    {OpReadImei, Needs::App, opReadImei},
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

const OperationRow* findOperation(uint8_t code) {
  for (const auto& row : kOperations)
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
  if (!m.appPresent && !m.loaderPresent)
    m.dfuPresent = static_cast<uint8_t>(dfu.available() && dfu.found(kDfuIds.vendor, kDfuIds.product));
  m.accessRefused = static_cast<uint8_t>(refused);
}

void executeOperation(uint8_t code, OperationMailbox& m, HidLink& hid, DfuLink& dfu, Sleeper& sleeper) {
  const OperationRow* row = findOperation(code);
  if (!row) {
    // A code without an operation would otherwise block the mailbox for good.
    m.finish(code, false);
    return;
  }
  const auto run = [&](HidHandle handle) {
    FrameIo io(hid, handle, m.frame, sleeper);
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
