#pragma once
// The 12-byte state record and the seven rows it is shown as.
#include <array>
#include <cstdint>
#include <string>

#include "RowColour.h"

namespace tirm {

struct StateRow {
  std::string parameter;
  std::string state;
  RowColour colour;
};

std::array<StateRow, 7> stateRows(const std::array<uint8_t, 12>& record);

}  // namespace tirm
