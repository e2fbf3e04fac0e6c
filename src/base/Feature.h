#pragma once
// What a feature gives the program: its core (operations and command-line
// subcommands, on Qt Core alone) and, in the window, its widgets and actions.
#include <span>

#include "Operations.h"

namespace tirm {

namespace cli {
struct Subcommand;
}

struct FeatureCore {
  const char* name;
  std::span<const OperationRow> (*operations)();
  std::span<const cli::Subcommand> (*subcommands)();
};

}  // namespace tirm
