// The toolkit's accessibility bridge makes blocking D-Bus calls on the GUI
// thread (its registration with the desktop's accessibility registry, the
// reads of the accessibility status) and leaves their time-out at D-Bus's
// default of 25 s. A registry slow to answer on a busy desktop so froze the
// window, and the panel's presence poll with it, for 24 s. Every call that
// asks for the default time-out gets kDbusCallBoundMs instead; calls that
// name a time-out keep it. A registration that times out only leaves the
// registry's answer unread: the registry still receives it and lists the
// program.
//
// This definition takes the place of libdbus's for the whole process (the
// executable comes first in the dynamic linker's search; the symbol is
// exported by the link option set beside it) and forwards to the library's.
#include "BoundedDbusCalls.h"

#include <atomic>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {
std::atomic<int> boundMs{tirm::kDbusCallBoundMs};
}

namespace tirm {
void setDbusCallBound(int ms) { boundMs = ms; }
}  // namespace tirm

#if defined(__linux__)
extern "C" {
struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;
using SendWithReply = unsigned int (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int);

__attribute__((visibility("default"))) unsigned int dbus_connection_send_with_reply(DBusConnection* connection,
                                                                                    DBusMessage* message,
                                                                                    DBusPendingCall** pending,
                                                                                    int timeoutMs) {
  static const SendWithReply library = [] {
    void* f = dlvsym(RTLD_NEXT, "dbus_connection_send_with_reply", "LIBDBUS_1_3");
    if (!f) f = dlsym(RTLD_NEXT, "dbus_connection_send_with_reply");
    return reinterpret_cast<SendWithReply>(f);
  }();
  if (!library) return 0;  // libdbus's "out of memory": the call is not sent
  constexpr int kUseDefault = -1;  // DBUS_TIMEOUT_USE_DEFAULT
  if (timeoutMs == kUseDefault) timeoutMs = boundMs.load();
  return library(connection, message, pending, timeoutMs);
}
}
#endif
