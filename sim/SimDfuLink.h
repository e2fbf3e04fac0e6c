#pragma once
// The bootloader simulator behind the same interface as the real DFU link.
#include "DfuLink.h"
#include "DfuModel.h"

namespace tirm::sim {

class SimDfuLink : public DfuLink {
 public:
  DfuModel* device = nullptr;  // on the bus while plugged
  bool libraryAvailable = true;
  bool refuseOpen = false;  // listed, but the system will not open it (permissions)
  int opens = 0;
  int closes = 0;

  bool available() override { return libraryAvailable; }
  bool found(uint16_t vendorId, uint16_t productId) override;
  bool open(uint16_t vendorId, uint16_t productId) override;
  bool close() override;
  void reset() override;
  int controlRequest(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                     uint16_t length) override;
  bool isOpen() const { return open_ != nullptr; }

 private:
  DfuModel* open_ = nullptr;
};

}  // namespace tirm::sim
