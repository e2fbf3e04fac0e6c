// The Config feature's part in the main window, as the feature list takes it.
#include "ConfigActions.h"
#include "ConfigTab.h"
#include "FeatureUi.h"

namespace tirm {

extern const FeatureUi kConfigUi{"Конфигуратор", []() -> QWidget* { return new ConfigTab; },
                                 [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                   return std::make_unique<ConfigActions>(c, tabs.get<ConfigTab>());
                                 }};

}  // namespace tirm
