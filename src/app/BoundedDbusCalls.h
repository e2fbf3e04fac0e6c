#pragma once

namespace tirm {

// The longest a D-Bus call of this program waits for its answer when the
// caller (the toolkit) set no time-out of its own; D-Bus's default is 25 s.
inline constexpr int kDbusCallBoundMs = 3000;

// For tests: another bound for the calls made from now on.
void setDbusCallBound(int ms);

}  // namespace tirm
