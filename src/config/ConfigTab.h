#pragma once
// The "Конфигуратор" tab: the controls of the configuration editor. The
// mapping between these controls and the configuration image lives in the
// form model; this class only builds and exposes the widgets.
#include <QWidget>
#include <array>

#include "PhoneFlags.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tirm {

class ArrowSpinBox;

struct PhoneRowWidgets {
  QLabel* label = nullptr;
  QLineEdit* number = nullptr;
  std::array<QCheckBox*, kPhoneFlagCount> flags{};
};

// A loop row: type list, check boxes A..G, two labelled time lists.
struct LoopRowWidgets {
  QLabel* label = nullptr;
  QComboBox* type = nullptr;
  std::array<QCheckBox*, 7> checks{};
  QLabel* firstTimeLabel = nullptr;
  QComboBox* firstTime = nullptr;
  QLabel* secondTimeLabel = nullptr;
  QComboBox* secondTime = nullptr;
};

class ConfigTab : public QWidget {
  Q_OBJECT
 public:
  explicit ConfigTab(QWidget* parent = nullptr);

  QLineEdit* deviceName = nullptr;
  ArrowSpinBox* ringCount = nullptr;
  QLineEdit* sim1Balance = nullptr;
  QLineEdit* sim2Balance = nullptr;
  QLineEdit* password = nullptr;
  QPushButton* thermo = nullptr;
  std::array<PhoneRowWidgets, kPhoneSlots> phones;
  std::array<LoopRowWidgets, 2> loops;

  QPushButton* readDevice = nullptr;
  QPushButton* readFile = nullptr;
  QPushButton* writeDevice = nullptr;
  QPushButton* writeFile = nullptr;
  std::array<QButtonGroup*, 3> relays{};  // ids: stored mode values
  QButtonGroup* outputT = nullptr;
  QButtonGroup* outputC = nullptr;
  QCheckBox* outputFaultControl = nullptr;
  QCheckBox* faultSoundOff = nullptr;
  QButtonGroup* pollPeriod = nullptr;  // id 0: 0.3 s, 1: 3 s
  QPushButton* factory = nullptr;

 private:
  void buildNotificationRow();
  void buildPhoneBlock();
  void buildLoopRows();
  void buildRightColumn();
};

}  // namespace tirm
