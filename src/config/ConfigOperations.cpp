// Reading and writing the configuration block.
#include "ConfigOperations.h"

#include <array>
#include <cstring>

namespace tirm {
namespace {

void opReadConfig(OperationContext& c) {
  c.io.send1(CmdConfig, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.send1(CmdReadBlock, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get3()) return;
  ConfigImage& image = c.data<ConfigImage>();
  std::memcpy(image.data(), c.io.frame().payload(), image.size());
}

void opWriteConfig(OperationContext& c) {
  const ConfigImage& image = c.data<ConfigImage>();
  std::memcpy(c.io.frame().payload(), image.data(), image.size());
  c.io.send3(CmdWriteBlock, 0);
  if (c.io.waitStatus() != kStatusOk) return;
  c.io.send1(CmdConfig, 1);
  c.io.waitStatus();
}

constexpr std::array<OperationRow, 2> kRows{{
    {OpReadConfig, Needs::App, opReadConfig},
    {OpWriteConfig, Needs::App, opWriteConfig},
}};

}  // namespace

std::span<const OperationRow> configOperations() { return kRows; }

}  // namespace tirm
