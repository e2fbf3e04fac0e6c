#pragma once
// The "Регистратор" tab: the event list with its search, filters and time
// line above it, its buttons, and the clock field.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace tirm {

class EventListModel;
class EventTimelineView;
class LogFilter;

class LogTab : public QWidget {
  Q_OBJECT
 public:
  explicit LogTab(QWidget* parent = nullptr);

  QTreeView* eventList = nullptr;
  EventListModel* events = nullptr;  // the rows eventList shows
  QPushButton* readDevice = nullptr;
  QPushButton* readFile = nullptr;
  QPushButton* saveReport = nullptr;
  QPushButton* saveFile = nullptr;
  QLineEdit* clockField = nullptr;
  QPushButton* currentTime = nullptr;
  QPushButton* writeTime = nullptr;
  // Records received of the panel's count while a read runs; hidden otherwise.
  QProgressBar* readProgress = nullptr;

  // Finding and filtering: Ctrl+F puts the cursor in the search field.
  QLineEdit* search = nullptr;
  QComboBox* loopFilter = nullptr;  // "Все", then each loop of the log
  QComboBox* kindFilter = nullptr;  // "Все", then the event groups
  QDateEdit* fromDate = nullptr;
  QDateEdit* toDate = nullptr;
  QPushButton* clearFilters = nullptr;
  QLabel* shownCount = nullptr;  // "Показано N из M"
  QPushButton* saveTable = nullptr;  // the shown rows as a CSV table
  EventTimelineView* timeline = nullptr;
  LogFilter* filter = nullptr;  // binds the controls above to the list

 private:
  QWidget* makeFilterBar(QWidget* parent);
};

}  // namespace tirm
