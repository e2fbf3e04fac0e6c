#pragma once
// The main window: the features' tabs over the status strip, fixed size, centred.
#include <QPixmap>
#include <QWidget>

#include "FeatureUi.h"

class QCheckBox;
class QTabWidget;

namespace tirm {

class ConfigTab;
class KeysTab;
class LogTab;
class StateTab;
class StatusStrip;
class UpdateTab;

inline constexpr const char* kWindowTitle = "ТИРМ-2 GSM Vero v2.0";

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  void bringToFront();
  const FeatureTabs& featureTabs() const { return featureTabs_; }

  QTabWidget* tabs = nullptr;
  ConfigTab* configTab = nullptr;
  LogTab* logTab = nullptr;
  KeysTab* keysTab = nullptr;
  StateTab* stateTab = nullptr;
  UpdateTab* updateTab = nullptr;
  StatusStrip* statusStrip = nullptr;
  // "Быстрый обмен", beside the tab headers: seen from every tab.
  QCheckBox* fastExchange = nullptr;
  // The key editor's example picture, decoded while the window is built.
  QPixmap keyPicture;

 private:
  FeatureTabs featureTabs_;
};

}  // namespace tirm
