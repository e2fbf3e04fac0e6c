// The config feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "ConfigOperations.h"

namespace tirm {

extern const FeatureCore kConfigCore{"config", configOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
