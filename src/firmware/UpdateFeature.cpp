// The update feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "LoaderOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> updateSubcommands();
}

extern const FeatureCore kUpdateCore{"update", loaderOperations, cli::updateSubcommands};

}  // namespace tirm
