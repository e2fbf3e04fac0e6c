#include "SimDfuLink.h"

namespace tirm::sim {

bool SimDfuLink::found(uint16_t vendorId, uint16_t productId) {
  return libraryAvailable && device && device->attached() && vendorId == DfuModel::kVendorId &&
         productId == DfuModel::kProductId;
}

bool SimDfuLink::open(uint16_t vendorId, uint16_t productId) {
  if (open_ || refuseOpen || !found(vendorId, productId)) return false;
  open_ = device;
  ++opens;
  return true;
}

bool SimDfuLink::close() {
  if (!open_) return false;
  open_ = nullptr;
  ++closes;
  return true;
}

void SimDfuLink::reset() {
  if (open_) open_->reset();
}

int SimDfuLink::controlRequest(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                               uint16_t length) {
  return open_ ? open_->control(requestType, request, value, index, data, length) : -1;
}

}  // namespace tirm::sim
