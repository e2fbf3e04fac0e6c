// The key table and the key reader.
#include "KeyOperations.h"

#include <array>
#include <cstring>

namespace tirm {
namespace {
constexpr std::size_t kKeysPerBlock = 8;
// Sub-commands of CmdKeys.
constexpr uint8_t kKeysPrepareRead = 0;  // copy the table for CmdReadBlock
constexpr uint8_t kKeysCommit = 1;       // take the table sent with CmdWriteBlock
constexpr uint8_t kKeysAtReader = 2;     // wait for a key at the reader

void opReadKeys(OperationContext& c) {
  CommandFrame& f = c.io.frame();
  c.io.send1(CmdKeys, kKeysPrepareRead);
  if (c.io.waitStatus() != kStatusOk) return;
  f.command() = CmdReadBlock;
  f.index() = 0;
  KeyList& keys = c.data<KeyList>();
  auto slot = keys.begin();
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
  const KeyList& keys = c.data<KeyList>();
  auto slot = keys.cbegin();
  for (int block = 0; block < 4; ++block) {
    for (std::size_t k = 0; k < kKeysPerBlock; ++k, ++slot)
      std::memcpy(f.payload() + 32 * k, slot->data(), 32);
    c.io.sendAs(3);
    if (c.io.waitStatus() != kStatusOk) return;  // the commit is not sent
    c.io.nextBlock();
  }
  c.io.send1(CmdKeys, kKeysCommit);
  c.io.waitStatus();
}

void opReadKeyAtReader(OperationContext& c) {
  c.io.send1(CmdKeys, kKeysAtReader);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  std::memcpy(c.data<KeyCode>().data(), c.io.frame().payload(), 8);
}

constexpr std::array<OperationRow, 3> kRows{{
    {OpReadKeys, Needs::App, opReadKeys},
    {OpWriteKeys, Needs::App, opWriteKeys},
    {OpReadKeyAtReader, Needs::App, opReadKeyAtReader},
}};

}  // namespace

std::span<const OperationRow> keyOperations() { return kRows; }

}  // namespace tirm
