#pragma once
// A subcommand of tirm-cli as a feature declares it: its name, synopsis,
// help text, options and the function that runs it.
#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tirm::cli {

// Exit statuses.
enum Exit : int {
  kExitOk = 0,
  kExitPanelFailure = 1,  // the panel reported a failure (or diff-config found differences)
  kExitUsage = 2,         // bad usage or a bad file
  kExitNoPanel = 3,       // no panel, or the window or another tirm-cli holds it
};

struct Arguments {
  std::map<std::string, std::string> values;  // "--wait" → "10"
  std::set<std::string> flags;                // "--json"
  std::vector<std::string> positional;
  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  const std::string* value(const std::string& option) const {
    const auto it = values.find(option);
    return it == values.end() ? nullptr : &it->second;
  }
};

struct Subcommand {
  const char* name;
  const char* synopsis;
  const char* help;
  std::set<std::string> valued;  // options that take a value
  std::set<std::string> flags;
  std::size_t minPositional, maxPositional;
  int (*run)(const Arguments&);
};

}  // namespace tirm::cli
