#include "SimHidLink.h"

namespace tirm::sim {

HidHandle SimHidLink::open(uint16_t vendorId, uint16_t productId, OpenResult* result) {
  bool refused = false;
  for (PanelModel* panel : devices) {
    if (!panel->listed() || panel->vendorId() != vendorId || panel->productId() != productId) continue;
    if (panel->refuseOpen) {
      refused = true;
      continue;
    }
    ++opens;
    openedAt_[panel] = panel->selfRestarts;
    if (result) *result = OpenResult::Opened;
    return panel;
  }
  if (result) *result = refused ? OpenResult::Refused : OpenResult::Absent;
  return nullptr;
}

bool SimHidLink::usable(HidHandle handle) const {
  const auto* panel = static_cast<const PanelModel*>(handle);
  const auto it = openedAt_.find(panel);
  return handle && (it == openedAt_.end() || it->second == panel->selfRestarts);
}

bool SimHidLink::setFeature(HidHandle handle, const uint8_t* data, std::size_t length) {
  return usable(handle) && static_cast<PanelModel*>(handle)->setFeature(data, length);
}

bool SimHidLink::getFeature(HidHandle handle, uint8_t* data, std::size_t length) {
  if (!usable(handle)) return false;
  auto* panel = static_cast<PanelModel*>(handle);
  // A short answer is no whole report, as the hidapi link counts it.
  return panel->getFeature(data, length) && (panel->shortAnswer == 0 || panel->shortAnswer >= length);
}

void SimHidLink::close(HidHandle handle) {
  if (handle) ++closes;
}

}  // namespace tirm::sim
