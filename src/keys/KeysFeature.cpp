// The keys feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "KeyOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> keySubcommands();
}

extern const FeatureCore kKeysCore{"keys", keyOperations, cli::keySubcommands};

}  // namespace tirm
