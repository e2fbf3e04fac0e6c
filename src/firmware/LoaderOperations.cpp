// Firmware update: the HID loader of both generations and the DFU bootloader.
#include "LoaderOperations.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "DfuSequences.h"

namespace tirm {
namespace {

using steps::blockSend;
using steps::putU32;
using steps::sendLoaderPass;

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
  for (std::size_t page = 0; page < c.data<Transfer>().length / kPage; ++page) {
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
  if (!blockSend(c, c.data<Transfer>().selector ? LdrWriteLoader : LdrWriteFirmware, true)) return;
  sendLoaderPass(c, 0);
  c.io.waitStatus();
}

void opLoaderVerify(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  sendLoaderPass(c, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  f.index() = 0;
  const Transfer& t = c.data<Transfer>();
  const uint8_t command = t.selector ? LdrReadLoader : LdrReadFirmware;
  c.mailbox.progress = 0;
  const uint8_t* expected = t.data;
  std::size_t remaining = t.length;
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
  const Transfer& t = c.data<Transfer>();
  std::array<uint8_t, kAuxFrameSize> a{};
  HidLink& link = c.io.link();
  a[0] = 2;
  a[2] = 2;
  a[3] = 0;
  putU32(&a[4], t.loaderParameter);
  link.setFeature(c.io.handle(), a.data(), kReportLength2);
  // The buffer's command and index bytes are not this request's.
  if (c.io.waitStatusUnchecked() != kStatusOk) return;
  a[2] = 3;
  a[3] = 0;
  m.progress = 0;
  const uint8_t* data = t.data;
  uint8_t block = 0;
  for (std::size_t done = 0; done + kBlock <= t.length; done += kBlock, data += kBlock) {
    a[4] = block;
    std::memcpy(&a[5], data, kBlock);
    m.progress.fetch_add(1, std::memory_order_relaxed);
    a[0] = 3;
    link.setFeature(c.io.handle(), a.data(), kAuxFrameSize);
    if (c.io.waitStatusUnchecked() != kStatusOk) return;
    ++block;
  }
  a[0] = 1;
  a[2] = 4;
  a[3] = 0;
  link.setFeature(c.io.handle(), a.data(), kReportLength1);
}

void opDfuWrite(OperationContext& c) {
  OperationMailbox& m = c.mailbox;
  Transfer& t = c.data<Transfer>();
  m.progress = 0;
  // Whole blocks only: a remainder below 2048 bytes is not sent.
  const std::size_t blocks = t.data ? t.length / kDfuBlockSize : 0;
  t.dfuResult = DfuSequences(c.dfu, c.io.sleeper())
                    .blockWrite(t.data, kDfuFlashStart, kDfuBlockSize, blocks,
                                [&m] { m.progress.fetch_add(1, std::memory_order_relaxed); });
}

void opDfuLeave(OperationContext& c) { c.data<Transfer>().dfuResult = DfuSequences(c.dfu, c.io.sleeper()).leave(); }

constexpr std::array<OperationRow, 7> kRows{{
    {OpStartLoader, Needs::App, opStartLoader},
    {OpLoaderErase, Needs::Loader, opLoaderErase},
    {OpLoaderWrite, Needs::Loader, opLoaderWrite},
    {OpLoaderVerify, Needs::Loader, opLoaderVerify},
    {OpStartLoaderV1, Needs::App, opStartLoaderV1},
    {OpDfuWrite, Needs::Dfu, opDfuWrite},
    {OpDfuLeave, Needs::Dfu, opDfuLeave},
}};

}  // namespace

std::span<const OperationRow> loaderOperations() { return kRows; }

}  // namespace tirm
