// The log feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "LogOperations.h"

namespace tirm {

extern const FeatureCore kLogCore{"log", logOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
