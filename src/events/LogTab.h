#pragma once
// The "Регистратор" tab: the event list and its buttons, and the clock field.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tirm {

class LogTab : public QWidget {
  Q_OBJECT
 public:
  explicit LogTab(QWidget* parent = nullptr);

  QTreeWidget* eventList = nullptr;
  QPushButton* readDevice = nullptr;
  QPushButton* readFile = nullptr;
  QPushButton* saveReport = nullptr;
  QPushButton* saveFile = nullptr;
  QLineEdit* clockField = nullptr;
  QPushButton* currentTime = nullptr;
  QPushButton* writeTime = nullptr;
};

}  // namespace tirm
