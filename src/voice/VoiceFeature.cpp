// The voice feature's core, as the program's feature list takes it.
#include "Feature.h"
#include "VoiceOperations.h"

namespace tirm {

namespace cli {
std::span<const Subcommand> voiceSubcommands();
}

extern const FeatureCore kVoiceCore{"voice", voiceOperations, cli::voiceSubcommands};

}  // namespace tirm
