// The Keys feature's part in the main window, as the feature list takes it.
#include "FeatureUi.h"
#include "KeyActions.h"
#include "KeysTab.h"

namespace tirm {

extern const FeatureUi kKeysUi{"Ключи Touch Memory", []() -> QWidget* { return new KeysTab; },
                               [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                 return std::make_unique<KeyActions>(c, tabs.get<KeysTab>());
                               }};

}  // namespace tirm
