// The state feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "StateOperations.h"

namespace tirm {

extern const FeatureCore kStateCore{"state", stateOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
