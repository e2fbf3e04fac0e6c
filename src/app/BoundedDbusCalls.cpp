// The toolkit's accessibility bridge registers with the desktop's
// accessibility registry, and asks it which events are listened to, by
// blocking D-Bus calls on the GUI thread that leave the time-out at D-Bus's
// default of 25 s. A registry slow to answer on a busy desktop so froze the
// window, and the panel's presence poll with it, for 24 s. Calls to the
// registry that ask for the default time-out get kRegistryCallBoundMs
// instead. Losing such an answer costs little: the registry still receives
// the registration and lists the program (only the program's record of its
// parent, the registry, stays empty), and the events asked for are asked
// again whenever a listener registers. Every other call keeps its time-out:
// the reads of whether accessibility is on happen once, and a lost answer
// there would leave the program inaccessible for the whole run.
//
// This definition takes the place of libdbus's for the whole process (the
// executable comes first in the dynamic linker's search; the symbol is
// exported by the link option set beside it) and forwards to the library's.
#include "BoundedDbusCalls.h"

#include <atomic>

#if defined(__GLIBC__)
#include <dlfcn.h>

#include <cstring>
#endif

namespace {
std::atomic<int> boundMs{tirm::kRegistryCallBoundMs};
}

namespace tirm {
void setRegistryCallBound(int ms) { boundMs = ms; }
}  // namespace tirm

#if defined(__GLIBC__)
namespace {

// libdbus's own entry point: the next definition after this one, or the one
// in a libdbus loaded privately. A failed look-up is tried again next time.
void* libdbus(const char* name) {
  if (void* f = dlvsym(RTLD_NEXT, name, "LIBDBUS_1_3")) return f;
  if (void* f = dlsym(RTLD_NEXT, name)) return f;
  void* library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return nullptr;
  void* f = dlvsym(library, name, "LIBDBUS_1_3");
  if (!f) f = dlsym(library, name);
  dlclose(library);  // only drops the reference taken by the look-up
  return f;
}

template <typename Function>
Function resolved(std::atomic<Function>& slot, const char* name) {
  Function f = slot.load();
  if (!f) {
    f = reinterpret_cast<Function>(libdbus(name));
    slot = f;
  }
  return f;
}

}  // namespace

extern "C" {
struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;
using dbus_bool_t = unsigned int;  // 32 bits, as libdbus has it
using SendWithReply = dbus_bool_t (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int);
using GetDestination = const char* (*)(DBusMessage*);

__attribute__((visibility("default"))) dbus_bool_t dbus_connection_send_with_reply(DBusConnection* connection,
                                                                                   DBusMessage* message,
                                                                                   DBusPendingCall** pending,
                                                                                   int timeoutMs) {
  static std::atomic<SendWithReply> send{nullptr};
  static std::atomic<GetDestination> destinationOf{nullptr};
  const SendWithReply library = resolved(send, "dbus_connection_send_with_reply");
  if (!library) return 0;  // libdbus's "out of memory": the call is not sent
  constexpr int kUseDefault = -1;  // DBUS_TIMEOUT_USE_DEFAULT
  if (timeoutMs == kUseDefault) {
    const GetDestination destination = resolved(destinationOf, "dbus_message_get_destination");
    const char* to = destination ? destination(message) : nullptr;
    if (to && std::strcmp(to, tirm::kAccessibilityRegistry) == 0) timeoutMs = boundMs.load();
  }
  return library(connection, message, pending, timeoutMs);
}
}
#endif
