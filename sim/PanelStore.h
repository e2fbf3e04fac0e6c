#pragma once
// What a virtual panel keeps between processes, as a real panel keeps it
// while unplugged: the configuration, the key table and the clock, each a
// file of its own in a folder (scenario key STORE).
#include <string>

#include "PanelModel.h"

namespace tirm::sim {

class PanelStore {
 public:
  explicit PanelStore(std::string folder) : folder_(std::move(folder)) {}

  // Takes what the folder holds into the panel (files that are missing or
  // of another size are left out); remembers it as saved.
  void load(PanelModel& panel);
  // Writes what changed since the last load or save; false when a file
  // could not be written.
  bool save(const PanelModel& panel);

 private:
  std::string folder_;
  std::array<uint8_t, 256> config_{};
  std::array<uint8_t, 1024> keys_{};
  std::array<uint8_t, 6> clock_{};
};

}  // namespace tirm::sim
