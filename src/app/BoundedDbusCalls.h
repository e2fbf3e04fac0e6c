#pragma once

namespace tirm {

// The desktop's accessibility registry, whose answers the toolkit waits for
// on the GUI thread.
inline constexpr const char* kAccessibilityRegistry = "org.a11y.atspi.Registry";

// The longest a D-Bus call to that registry waits for its answer when the
// caller (the toolkit) set no time-out of its own; D-Bus's default is 25 s.
inline constexpr int kRegistryCallBoundMs = 3000;

// For tests: another bound for the calls made from now on.
void setRegistryCallBound(int ms);

}  // namespace tirm
