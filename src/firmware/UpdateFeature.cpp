// The update feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "LoaderOperations.h"

namespace tirm {

extern const FeatureCore kUpdateCore{"update", loaderOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
