// The voice feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "VoiceOperations.h"

namespace tirm {

extern const FeatureCore kVoiceCore{"voice", voiceOperations, [] { return std::span<const cli::Subcommand>(); }};

}  // namespace tirm
