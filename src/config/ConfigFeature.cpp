// The config feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "ConfigOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> configSubcommands();
}

extern const FeatureCore kConfigCore{"config", configOperations, cli::configSubcommands};

}  // namespace tirm
