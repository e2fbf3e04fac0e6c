#pragma once
// Binds the configuration tab to the image through the form model, and
// handles the tab's editing controls (loop rows, relays, outputs).
#include <QObject>

#include "ConfigForm.h"
#include "ConfigImage.h"

namespace tirm {

class ConfigTab;

class ConfigEditor : public QObject {
  Q_OBJECT
 public:
  ConfigEditor(ConfigTab& tab, ConfigImage& image, QObject* parent = nullptr);

  void showConfig(bool withTexts);
  void collectConfig(bool withTexts);
  void loadFactory();

  // The form as the widgets show it now.
  ConfigForm readForm() const;

 private:
  void applyForm(bool withTexts);
  void loopTypeChosen(int loop, int type);
  void optionChanged();

  ConfigTab& tab_;
  ConfigImage& image_;
  ConfigForm form_;
};

}  // namespace tirm
