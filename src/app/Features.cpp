#include "Features.h"

#include <array>

#include "FeatureList.h"
#include "MainWindow.h"

#define TIRM_DECLARE_UI(Name) extern const FeatureUi k##Name##Ui;
#define TIRM_UI_ADDRESS(Name) &k##Name##Ui,

namespace tirm {

TIRM_FEATURES(TIRM_DECLARE_UI)

namespace {
const std::array kUis{TIRM_FEATURES(TIRM_UI_ADDRESS)};
}  // namespace

std::span<const FeatureUi* const> featureUis() { return kUis; }

std::vector<std::unique_ptr<FeatureActions>> installFeatures(Controller& c, MainWindow& w) {
  std::vector<std::unique_ptr<FeatureActions>> f;
  for (const FeatureUi* ui : kUis) f.push_back(ui->makeActions(c, w.featureTabs()));
  return f;
}

}  // namespace tirm
