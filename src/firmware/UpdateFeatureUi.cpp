// The Update feature's part in the main window, as the feature list takes it.
#include "FeatureUi.h"
#include "UpdateActions.h"
#include "UpdateTab.h"

namespace tirm {

extern const FeatureUi kUpdateUi{"Обновление ПО прибора", []() -> QWidget* { return new UpdateTab; },
                                 [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                   return std::make_unique<UpdateActions>(c, tabs.get<UpdateTab>());
                                 }};

}  // namespace tirm
