#include "SimHidLink.h"

namespace tirm::sim {

HidHandle SimHidLink::open(uint16_t vendorId, uint16_t productId, OpenResult* result) {
  bool refused = false;
  for (PanelModel* panel : devices) {
    if (!panel->plugged || panel->vendorId() != vendorId || panel->productId() != productId) continue;
    if (panel->refuseOpen) {
      refused = true;
      continue;
    }
    ++opens;
    if (result) *result = OpenResult::Opened;
    return panel;
  }
  if (result) *result = refused ? OpenResult::Refused : OpenResult::Absent;
  return nullptr;
}

bool SimHidLink::setFeature(HidHandle handle, const uint8_t* data, std::size_t length) {
  return handle && static_cast<PanelModel*>(handle)->setFeature(data, length);
}

bool SimHidLink::getFeature(HidHandle handle, uint8_t* data, std::size_t length) {
  return handle && static_cast<PanelModel*>(handle)->getFeature(data, length);
}

void SimHidLink::close(HidHandle handle) {
  if (handle) ++closes;
}

}  // namespace tirm::sim
