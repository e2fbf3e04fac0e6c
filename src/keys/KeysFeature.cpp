// The keys feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "KeyOperations.h"

namespace tirm {

extern const FeatureCore kKeysCore{"keys", keyOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
