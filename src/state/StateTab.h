#pragma once
// The "Состояние прибора" tab: the state list and the IMEI box.
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tirm {

class StateTab : public QWidget {
  Q_OBJECT
 public:
  explicit StateTab(QWidget* parent = nullptr);

  void showState(const std::array<uint8_t, 12>& record);

  QTreeWidget* stateList = nullptr;
  QPushButton* readDevice = nullptr;
  QPushButton* readImei = nullptr;
  QLabel* imeiText = nullptr;
};

}  // namespace tirm
