#pragma once
// The processor's DFU bootloader. The real link comes with the DFU support;
// until then NullDfuLink reports itself unavailable so no DFU device is seen.
#include <cstdint>

namespace tirm {

class DfuLink {
 public:
  virtual ~DfuLink() = default;
  virtual bool available() = 0;
  virtual bool found(uint16_t vendorId, uint16_t productId) = 0;
  virtual bool open(uint16_t vendorId, uint16_t productId) = 0;
  virtual bool close() = 0;
};

class NullDfuLink : public DfuLink {
 public:
  bool available() override { return false; }
  bool found(uint16_t, uint16_t) override { return false; }
  bool open(uint16_t, uint16_t) override { return false; }
  bool close() override { return false; }
};

}  // namespace tirm
