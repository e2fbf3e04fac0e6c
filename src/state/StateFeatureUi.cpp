// The State feature's part in the main window, as the feature list takes it.
#include "FeatureUi.h"
#include "StateActions.h"
#include "StateTab.h"

namespace tirm {

extern const FeatureUi kStateUi{"Состояние прибора", []() -> QWidget* { return new StateTab; },
                                [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                  return std::make_unique<StateActions>(c, tabs.get<StateTab>());
                                }};

}  // namespace tirm
