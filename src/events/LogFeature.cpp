// The log feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "LogOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> logSubcommands();
}

extern const FeatureCore kLogCore{"log", logOperations, cli::logSubcommands};

}  // namespace tirm
