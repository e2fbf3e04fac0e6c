// The panel's state and the GSM module's IMEI.
#include "StateOperations.h"

#include <array>
#include <cstring>

namespace tirm {
namespace {

void opReadState(OperationContext& c) {
  c.io.send1(CmdReadState, 0);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  StateRecord& state = c.data<StateRecord>();
  std::memcpy(state.data(), c.io.frame().payload(), state.size());
}

void opReadImei(OperationContext& c) {
  c.io.send1(CmdModule, 4);
  if (c.io.waitStatus() != kStatusOk || !c.io.get2()) return;
  ImeiBytes& imei = c.data<ImeiBytes>();
  std::memcpy(imei.data(), c.io.frame().payload(), imei.size());
}

constexpr std::array<OperationRow, 2> kRows{{
    {OpReadState, Needs::App, opReadState},
    {OpReadImei, Needs::App, opReadImei},
}};

}  // namespace

std::span<const OperationRow> stateOperations() { return kRows; }

}  // namespace tirm
