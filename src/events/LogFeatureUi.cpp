// The Log feature's part in the main window, as the feature list takes it.
#include "FeatureUi.h"
#include "LogActions.h"
#include "LogTab.h"

namespace tirm {

extern const FeatureUi kLogUi{"Регистратор", []() -> QWidget* { return new LogTab; },
                              [](Controller& c, const FeatureTabs& tabs) -> std::unique_ptr<FeatureActions> {
                                return std::make_unique<LogActions>(c, tabs.get<LogTab>());
                              }};

}  // namespace tirm
