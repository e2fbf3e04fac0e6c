#pragma once
// The HID link on hidapi's hidraw backend, loaded at run time: without the
// library (or one of its functions) nothing can be opened, no panel is ever
// present, and the rest of the program works.
#include <memory>
#include <string>

#include "HidLink.h"

namespace tirm {

class HidapiLink : public HidLink {
 public:
  static constexpr const char* kSoname = "libhidapi-hidraw.so.0";

  // Loads the library by soname or path, fills the function table and calls
  // hid_init once. Runs on the GUI thread before the worker starts.
  explicit HidapiLink(const std::string& library = kSoname);
  ~HidapiLink() override;
  HidapiLink(const HidapiLink&) = delete;
  HidapiLink& operator=(const HidapiLink&) = delete;

  bool loaded() const { return loaded_; }

  HidHandle open(uint16_t vendorId, uint16_t productId, OpenResult* result = nullptr) override;
  bool setFeature(HidHandle handle, const uint8_t* data, std::size_t length) override;
  bool getFeature(HidHandle handle, uint8_t* data, std::size_t length) override;
  void close(HidHandle handle) override;

  static constexpr int kMaxInterfaces = 256;

 private:
  struct Functions;
  void* library_ = nullptr;
  std::unique_ptr<Functions> fn_;
  bool loaded_ = false;
};

}  // namespace tirm
