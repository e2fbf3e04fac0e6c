#pragma once

namespace tirm {
// Background colour of a list row: RowGreen, RowRed, RowBlue, RowCyan.
enum class RowColour { Green, Red, Blue, Cyan };
}  // namespace tirm
