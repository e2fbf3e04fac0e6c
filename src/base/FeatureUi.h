#pragma once
// A feature's part in the window: its tab, if it has one, and its actions,
// which bind the tabs' controls to the controller.
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tirm {

class Controller;
class FeatureActions;

// The features' tabs, found by their type: a feature may act on another's
// tab (the voice write has its button on the update tab).
class FeatureTabs {
 public:
  void add(QWidget* tab) { tabs_.push_back(tab); }
  template <class Tab>
  Tab* find() const {
    for (QWidget* w : tabs_)
      if (auto* t = dynamic_cast<Tab*>(w)) return t;
    return nullptr;
  }
  template <class Tab>
  Tab& get() const {
    if (Tab* t = find<Tab>()) return *t;
    std::abort();  // a feature list without the tab its actions need
  }

 private:
  std::vector<QWidget*> tabs_;
};

struct FeatureUi {
  const char* tabTitle;     // nullptr: no tab of its own
  QWidget* (*makeTab)();    // nullptr: no tab of its own
  std::unique_ptr<FeatureActions> (*makeActions)(Controller&, const FeatureTabs&);
};

}  // namespace tirm
