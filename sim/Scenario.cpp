#include "Scenario.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

extern char** environ;

namespace tirm::sim {
namespace {

uint32_t wordSum(const std::array<uint8_t, 256>& c, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4)
    sum += static_cast<uint32_t>(c[i] | (c[i + 1] << 8) | (c[i + 2] << 16)) | (static_cast<uint32_t>(c[i + 3]) << 24);
  return sum;
}

void putWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint8_t bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

bool parseHex(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return true;
}

// Comma-separated entries of colon-separated fields, each entry with
// `fewest` to `most` fields; nullopt when one has another count.
std::optional<std::vector<std::vector<std::string>>> entries(const std::string& text, std::size_t fewest,
                                                             std::size_t most) {
  std::vector<std::vector<std::string>> out;
  std::stringstream list(text);
  std::string entry;
  while (std::getline(list, entry, ',')) {
    std::vector<std::string> parts;
    std::stringstream fields(entry);
    std::string f;
    while (std::getline(fields, f, ':')) parts.push_back(f);
    if (parts.size() < fewest || parts.size() > most) return std::nullopt;
    out.push_back(std::move(parts));
  }
  return out;
}

// A field's number; '*' for any.
int number(const std::string& s) { return s == "*" ? -1 : std::stoi(s, nullptr, 0); }

// "command[:index]:status[:skip]" entries separated by commas; '*' for any.
bool parseFailures(const std::string& text, std::vector<Failure>& out) {
  const auto list = entries(text, 2, 4);
  if (!list) return false;
  for (const auto& parts : *list) {
    Failure failure;
    failure.command = number(parts[0]);
    if (parts.size() == 2) {
      failure.status = static_cast<uint8_t>(number(parts[1]));
    } else {
      failure.index = number(parts[1]);
      failure.status = static_cast<uint8_t>(number(parts[2]));
      if (parts.size() == 4) failure.skip = number(parts[3]);
    }
    out.push_back(failure);
  }
  return true;
}

// "command[:index]:ms" entries separated by commas; '*' for any.
bool parseWorkTimes(const std::string& text, Mode mode, std::vector<WorkTime>& out) {
  const auto list = entries(text, 2, 3);
  if (!list) return false;
  for (const auto& parts : *list) {
    WorkTime work;
    work.mode = mode;
    work.command = number(parts[0]);
    if (parts.size() == 3) work.index = number(parts[1]);
    work.time = std::chrono::milliseconds(std::stoi(parts.back()));
    if (work.time.count() < 0) return false;
    out.push_back(work);
  }
  return true;
}

}  // namespace

Settings parseSettings(const std::string& text) {
  Settings settings;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      const auto b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    settings[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return settings;
}

Settings settingsFromEnvironment() {
  Settings settings;
  if (const char* file = std::getenv("TIRM_SIM_SCENARIO")) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    settings = parseSettings(text.str());
  }
  constexpr const char* kPrefix = "TIRM_SIM_";
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind(kPrefix, 0) != 0) continue;
    const auto eq = entry.find('=');
    const std::string key = entry.substr(std::strlen(kPrefix), eq - std::strlen(kPrefix));
    if (key != "SCENARIO") settings[key] = entry.substr(eq + 1);
  }
  return settings;
}

void fillDemoData(PanelModel& panel, int events) {
  auto& c = panel.config;
  c.fill(0);
  putWord(&c[0x00], 0x00C8A200);
  putWord(&c[0x04], 0x00000905);
  putWord(&c[0x08], 0x00000004);
  putWord(&c[0x0C], 0x1FFF);
  putWord(&c[0x10], 0x0003);
  std::memcpy(&c[0x34], "+79123456789", 13);
  std::memcpy(&c[0x44], "+79001234567", 13);
  std::memcpy(&c[0xD4], "\xD1\xEA\xEB\xE0\xE4", 6);  // "Склад" in Windows-1251
  c[0xDC] = 3;
  std::memcpy(&c[0xE4], "1234", 5);
  std::memcpy(&c[0xEC], "*100#", 6);
  putWord(&c[0xFC], 0u - wordSum(c, 0xFC));

  panel.keys.fill(0xFF);
  const uint8_t key1[8] = {0x01, 0xB6, 0x3C, 0x1E, 0x0D, 0x00, 0x00, 0x00};
  std::memcpy(&panel.keys[0], key1, 8);
  std::memcpy(&panel.keys[8], "\xC8\xE2\xE0\xED\xEE\xE2", 7);  // "Иванов"
  panel.keys[31] = 0x01;

  panel.events.clear();
  for (int i = 0; i < events; ++i) {
    const int minute = i % 60, hour = (i / 60) % 24, day = 1 + (i / 1440) % 28;
    const uint8_t code = static_cast<uint8_t>(i % 38);
    const uint8_t loop = static_cast<uint8_t>(1 + i % 2);
    panel.events.push_back({bcd(i % 60), bcd(minute), bcd(hour), bcd(day), 0x03, 0x24,
                            static_cast<uint8_t>(loop << 2), code});
  }
  panel.state = {0x02, 0, 0, 0, 0x02, 0, 0, 0, 0x36, 0, 0, 0};
}

bool applyScenario(const Settings& s, PanelModel& panel, std::string& error) {
  int events = 40;
  try {
    if (s.count("EVENTS")) events = std::stoi(s.at("EVENTS"));
    if (events < 0 || events > 65535) {
      error = "EVENTS must be 0..65535";
      return false;
    }
    fillDemoData(panel, events);
    for (const auto& [key, value] : s) {
      std::vector<uint8_t> bytes;
      if (key == "MODE") {
        if (value == "app") panel.mode = Mode::Application;
        else if (value == "loader") panel.mode = Mode::Loader;
        else if (value == "none" || value == "dfu") panel.plugged = false;
        else { error = "MODE must be app, loader, dfu or none"; return false; }
      } else if (key == "GENERATION") {
        panel.generation = static_cast<uint8_t>(std::stoi(value, nullptr, 0));
      } else if (key == "BOARD") {
        panel.board = static_cast<uint8_t>(std::stoi(value, nullptr, 0));
      } else if (key == "DEVICE_TYPE") {
        panel.deviceType = static_cast<uint16_t>(std::stoi(value, nullptr, 0));
      } else if (key == "BUSY") {
        panel.busyReads = std::stoi(value);
      } else if (key == "READER_BUSY") {
        panel.readerBusyReads = std::stoi(value);
      } else if (key == "SILENT") {
        panel.silent = value == "1";
      } else if (key == "LOADER_ABSENT") {
        panel.loaderAbsent = value == "1";
      } else if (key == "REFUSE") {
        panel.refuseOpen = value == "1";
      } else if (key == "LATENCY") {
        panel.latency = std::chrono::milliseconds(std::stoi(value));
        if (panel.latency.count() < 0) { error = "LATENCY must be 0 or more milliseconds"; return false; }
      } else if (key == "WORK" || key == "LOADER_WORK") {
        if (!parseWorkTimes(value, key == "WORK" ? Mode::Application : Mode::Loader, panel.workTimes)) {
          error = key + ": command[:index]:milliseconds,...";
          return false;
        }
      } else if (key == "FAIL") {
        if (!parseFailures(value, panel.failures)) { error = "FAIL: command[:index]:status[:skip],..."; return false; }
      } else if (key == "CONFIG" || key == "KEYS") {
        const std::size_t size = key == "CONFIG" ? panel.config.size() : panel.keys.size();
        if (!readFile(value, bytes) || bytes.size() != size) {
          error = key + ": needs a file of " + std::to_string(size) + " bytes";
          return false;
        }
        std::copy(bytes.begin(), bytes.end(), key == "CONFIG" ? panel.config.begin() : panel.keys.begin());
      } else if (key == "STATE" || key == "CLOCK" || key == "READER_KEY") {
        if (!parseHex(value, bytes)) { error = key + ": hexadecimal bytes"; return false; }
        auto copyInto = [&](auto& target) {
          if (bytes.size() != target.size()) return false;
          std::copy(bytes.begin(), bytes.end(), target.begin());
          return true;
        };
        const bool ok = key == "STATE" ? copyInto(panel.state) : key == "CLOCK" ? copyInto(panel.clock) : copyInto(panel.readerKey);
        if (!ok) { error = key + ": wrong number of bytes"; return false; }
      } else if (key == "IMEI") {
        panel.imei.fill(0);
        std::memcpy(panel.imei.data(), value.data(), std::min(value.size(), panel.imei.size()));
      }
    }
  } catch (const std::exception&) {
    error = "a number is not readable";
    return false;
  }
  return true;
}

bool applyDfuScenario(const Settings& s, DfuModel& bootloader, std::string& error) {
  const auto mode = s.find("MODE");
  bootloader.plugged = mode != s.end() && mode->second == "dfu";
  const auto faults = s.find("DFU_FAULT");
  if (faults == s.end()) return true;
  std::stringstream list(faults->second);
  std::string fault;
  while (std::getline(list, fault, ',')) {
    if (fault == "absent") bootloader.plugged = false;
    else if (fault == "error") bootloader.startInError();
    else if (fault == "busy") bootloader.stuckBusy = true;
    else if (fault == "unerased") bootloader.eraseIgnored = true;
    else if (fault == "vanish") bootloader.vanishOnLeave = true;
    else if (fault == "strict") bootloader.strictClear = true;
    else {
      error = "DFU_FAULT must list absent, error, busy, unerased, vanish or strict";
      return false;
    }
  }
  return true;
}

}  // namespace tirm::sim
