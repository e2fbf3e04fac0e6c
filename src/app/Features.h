#pragma once
// The feature list in the window: every feature's tab and actions.
#include <memory>
#include <span>
#include <vector>

#include "Controller.h"
#include "FeatureUi.h"

namespace tirm {

class MainWindow;

// Every feature's part in the window, in the list's order (the tabs' order).
std::span<const FeatureUi* const> featureUis();

std::vector<std::unique_ptr<FeatureActions>> installFeatures(Controller& controller, MainWindow& window);

}  // namespace tirm
