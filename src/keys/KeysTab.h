#pragma once
// The "Ключи Touch Memory" tab.
#include <QWidget>
#include <array>

#include "KeyRecord.h"

class QPushButton;
class QTreeWidget;

namespace tirm {

class KeysTab : public QWidget {
  Q_OBJECT
 public:
  explicit KeysTab(QWidget* parent = nullptr);

  // Rebuilds the list from the 32 slots and selects `row`.
  void showKeyList(const std::array<KeySlot, 32>& keySlots, int row);
  int selectedRow() const;

  QTreeWidget* keyList = nullptr;
  QPushButton* readDevice = nullptr;
  QPushButton* readFile = nullptr;
  QPushButton* writeDevice = nullptr;
  QPushButton* writeFile = nullptr;
};

}  // namespace tirm
