#pragma once
#include "HidLink.h"

namespace tirm {

// A link that finds nothing: the program's state when no HID layer loads.
class NullHidLink : public HidLink {
 public:
  HidHandle open(uint16_t, uint16_t, OpenResult* result = nullptr) override {
    if (result) *result = OpenResult::Absent;
    return nullptr;
  }
  bool setFeature(HidHandle, const uint8_t*, std::size_t) override { return false; }
  bool getFeature(HidHandle, uint8_t*, std::size_t) override { return false; }
  void close(HidHandle) override {}
};

}  // namespace tirm
