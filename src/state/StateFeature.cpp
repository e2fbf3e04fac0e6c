// The state feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "StateOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> stateSubcommands();
}

extern const FeatureCore kStateCore{"state", stateOperations, cli::stateSubcommands};

}  // namespace tirm
