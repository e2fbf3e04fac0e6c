#include "PanelStore.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace tirm::sim {
namespace {

template <std::size_t N>
void loadFile(const std::string& path, std::array<uint8_t, N>& into) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() == N) std::copy(bytes.begin(), bytes.end(), into.begin());
}

// Written aside and renamed, so a reader never sees half a file.
template <std::size_t N>
bool saveFile(const std::string& path, const std::array<uint8_t, N>& bytes) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(N));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

void PanelStore::load(PanelModel& panel) {
  loadFile(folder_ + "/config.bin", panel.config);
  loadFile(folder_ + "/keys.bin", panel.keys);
  loadFile(folder_ + "/clock.bin", panel.clock);
  config_ = panel.config;
  keys_ = panel.keys;
  clock_ = panel.clock;
}

bool PanelStore::save(const PanelModel& panel) {
  bool ok = true;
  const auto keep = [&](const char* name, const auto& now, auto& saved) {
    if (now == saved) return;
    if (saveFile(folder_ + name, now))
      saved = now;
    else
      ok = false;
  };
  keep("/config.bin", panel.config, config_);
  keep("/keys.bin", panel.keys, keys_);
  keep("/clock.bin", panel.clock, clock_);
  return ok;
}

}  // namespace tirm::sim
