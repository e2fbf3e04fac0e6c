// The panel simulator as a drop-in hidapi library (soname
// libhidapi-hidraw.so.0): put its folder first in LD_LIBRARY_PATH and the
// real Configurator talks to a virtual panel. The scenario comes from the
// TIRM_SIM_* variables (see the README).
#include <algorithm>
#include <hidapi/hidapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PanelModel.h"
#include "PanelStore.h"
#include "Scenario.h"

struct hid_device_ {
  tirm::sim::PanelModel* panel;
  int restarts;  // the panel's selfRestarts at the open: after one it is another device
};

namespace {

using tirm::sim::PanelModel;

struct VirtualBus {
  std::mutex mutex;
  bool ready = false;
  std::vector<std::unique_ptr<PanelModel>> panels;
  std::string plugFile;  // while set, the panels are plugged only while this file exists
  std::unique_ptr<tirm::sim::PanelStore> store;  // STORE: what the first panel keeps between processes
  std::FILE* log = nullptr;
};

VirtualBus& bus() {
  static VirtualBus b;
  return b;
}

void prepare(VirtualBus& b) {
  if (b.ready) return;
  b.ready = true;
  auto panel = std::make_unique<PanelModel>();
  std::string error;
  const tirm::sim::Settings settings = tirm::sim::settingsFromEnvironment();
  if (!tirm::sim::applyScenario(settings, *panel, error)) {
    std::fprintf(stderr, "virtual panel: %s; the panel stays unplugged\n", error.c_str());
    panel->plugged = false;
  }
  if (const auto folder = settings.find("STORE"); folder != settings.end() && panel->plugged) {
    b.store = std::make_unique<tirm::sim::PanelStore>(folder->second);
    b.store->load(*panel);
  }
  b.panels.push_back(std::move(panel));
  if (const char* plug = std::getenv("TIRM_SIM_PLUG_FILE")) b.plugFile = plug;
  if (const char* log = std::getenv("TIRM_SIM_LOG")) b.log = std::fopen(log, "a");
}

bool attached(const VirtualBus& b, const PanelModel& panel) {
  struct stat st {};
  return panel.plugged && (b.plugFile.empty() || stat(b.plugFile.c_str(), &st) == 0);
}

void logReport(VirtualBus& b, const char* direction, const unsigned char* data, size_t length) {
  if (!b.log) return;
  std::fprintf(b.log, "%s", direction);
  for (size_t i = 0; i < length && i < 8; ++i) std::fprintf(b.log, " %02X", data[i]);
  std::fprintf(b.log, " (%zu)\n", length);
  std::fflush(b.log);
}

wchar_t* copyWide(const wchar_t* text) {
  const size_t n = std::wcslen(text) + 1;
  auto* out = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  std::wmemcpy(out, text, n);
  return out;
}

}  // namespace

extern "C" {

int hid_init(void) {
  std::lock_guard lock(bus().mutex);
  prepare(bus());
  return 0;
}

int hid_exit(void) { return 0; }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  prepare(b);
  hid_device_info* head = nullptr;
  hid_device_info** tail = &head;
  for (size_t i = 0; i < b.panels.size(); ++i) {
    const PanelModel& p = *b.panels[i];
    if (!attached(b, p) || !p.listed()) continue;
    if ((vendor_id && vendor_id != p.vendorId()) || (product_id && product_id != p.productId())) continue;
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    const std::string path = "virtual-panel:" + std::to_string(i);
    info->path = strdup(path.c_str());
    info->vendor_id = p.vendorId();
    info->product_id = p.productId();
    info->serial_number = copyWide(L"0001");
    info->manufacturer_string = copyWide(L"Virtual panel");
    info->product_string = copyWide(L"TIRM-2 GSM");
    info->interface_number = 0;
    *tail = info;
    tail = &info->next;
  }
  return head;
}

void hid_free_enumeration(hid_device_info* devices) {
  while (devices) {
    hid_device_info* next = devices->next;
    std::free(devices->path);
    std::free(devices->serial_number);
    std::free(devices->manufacturer_string);
    std::free(devices->product_string);
    std::free(devices);
    devices = next;
  }
}

hid_device* hid_open_path(const char* path) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  prepare(b);
  const char* prefix = "virtual-panel:";
  if (!path || std::strncmp(path, prefix, std::strlen(prefix)) != 0) return nullptr;
  const size_t index = std::strtoul(path + std::strlen(prefix), nullptr, 10);
  if (index >= b.panels.size() || !attached(b, *b.panels[index]) || !b.panels[index]->listed() ||
      b.panels[index]->refuseOpen)
    return nullptr;
  return new hid_device{b.panels[index].get(), b.panels[index]->selfRestarts};
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t*) {
  hid_device_info* list = hid_enumerate(vendor_id, product_id);
  hid_device* device = nullptr;
  for (hid_device_info* d = list; d && !device; d = d->next) device = hid_open_path(d->path);
  hid_free_enumeration(list);
  return device;
}

int hid_send_feature_report(hid_device* device, const unsigned char* data, size_t length) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  if (!device || !attached(b, *device->panel) || device->restarts != device->panel->selfRestarts) return -1;
  logReport(b, "set", data, length);
  const bool taken = device->panel->setFeature(data, length);
  if (b.store && device->panel == b.panels.front().get()) b.store->save(*device->panel);
  return taken ? static_cast<int>(length) : -1;
}

int hid_get_feature_report(hid_device* device, unsigned char* data, size_t length) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  if (!device || !attached(b, *device->panel) || device->restarts != device->panel->selfRestarts) return -1;
  if (!device->panel->getFeature(data, length)) return -1;
  const size_t delivered = device->panel->shortAnswer ? std::min(length, device->panel->shortAnswer) : length;
  logReport(b, "got", data, delivered);
  return static_cast<int>(delivered);
}

void hid_close(hid_device* device) { delete device; }

const wchar_t* hid_error(hid_device*) { return L"virtual panel: no answer"; }

// For tests that drive the real link through this library.
tirm::sim::PanelModel* tirm_sim_panel(int index) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  prepare(b);
  return index >= 0 && static_cast<size_t>(index) < b.panels.size() ? b.panels[index].get() : nullptr;
}

int tirm_sim_add_panel(void) {
  VirtualBus& b = bus();
  std::lock_guard lock(b.mutex);
  prepare(b);
  b.panels.push_back(std::make_unique<PanelModel>());
  return static_cast<int>(b.panels.size() - 1);
}

}  // extern "C"
