#pragma once
// The "Обновление ПО прибора" tab.
#include <QWidget>

class QLabel;
class QPushButton;

namespace tirm {

class UpdateTab : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateTab(QWidget* parent = nullptr);

  QLabel* description = nullptr;
  QPushButton* openFile = nullptr;
  QPushButton* update = nullptr;
  QPushButton* writeSounds = nullptr;
};

}  // namespace tirm
