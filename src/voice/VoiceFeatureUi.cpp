// The Voice feature's part in the main window, as the feature list takes it.
#include "FeatureUi.h"
#include "UpdateTab.h"
#include "VoiceActions.h"

namespace tirm {

extern const FeatureUi kVoiceUi{nullptr, nullptr,
                                [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                  return std::make_unique<VoiceActions>(c, tabs.get<UpdateTab>());
                                }};

}  // namespace tirm
