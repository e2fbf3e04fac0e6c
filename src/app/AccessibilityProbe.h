#pragma once
// The toolkit's accessibility bridge registers with the desktop's
// accessibility registry by D-Bus calls that block the GUI thread for up to
// 25 s each, so a registry that does not answer froze the window at
// start-up. Before the application object is made, the program asks the
// registry itself with a short time-out and, when it gets no answer, starts
// that run without the bridge.

#include <QString>

namespace tirm {

// The longest start-up waits for the registry. A registry answers within
// milliseconds; one that takes seconds would also stall every other
// accessible program on the desktop.
inline constexpr int kAccessibilityProbeMs = 2000;

enum class RegistryAnswer {
  NoAccessibilityBus,  // nothing to ask: the bridge finds no registry either
  Answered,            // answered, or refused at once: the bridge will not wait
  Silent,              // no answer within the time-out
};

// Asks the registry, on the accessibility bus named by AT_SPI_BUS_ADDRESS or
// else by org.a11y.Bus on the session bus, and returns after timeoutMs at
// most, whatever the buses do. An empty sessionBusAddress means the user's
// session bus.
RegistryAnswer askAccessibilityRegistry(int timeoutMs, const QString& sessionBusAddress = {});

// For main, before QApplication: when the registry is silent, turns the
// bridge off for this run and says so on standard error. Returns whether it
// did.
bool startWithoutSilentRegistry(int timeoutMs = kAccessibilityProbeMs);

}  // namespace tirm
