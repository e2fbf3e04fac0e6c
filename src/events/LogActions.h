#pragma once
// The log tab's actions: reading the event log and the panel clock, journal
// files, the text report and the table of the shown rows.
#include <QString>
#include <QTimer>
#include <functional>

#include "Controller.h"
#include "JournalFile.h"

namespace tirm {

class LogTab;

class LogActions : public FeatureActions {
 public:
  // Opens a written report with the desktop's application for text files,
  // without waiting for it; false when no program took it. Tests put a
  // recorder here.
  using ReportOpener = std::function<bool(const QString& path)>;

  LogActions(Controller& controller, LogTab& tab);

  void setReportOpener(ReportOpener opener) { openReport_ = std::move(opener); }
  // How often the read's progress is brought to the tab.
  void setProgressInterval(int ms) { progressTimer_.setInterval(ms); }

  // The log the tab shows: the panel clock and the records, from the panel
  // or a journal file.
  Journal& log() { return log_; }

 private:
  void readFromDevice();
  void headerRead();
  void eventsRead();
  void showEventList();
  void showProgress();
  void saveJournal();
  void loadJournal();
  void saveReport();
  void saveTable();
  void putCurrentTime();
  void writeClock();

  Controller& controller_;
  LogTab& tab_;
  ReportOpener openReport_;
  QTimer progressTimer_;
  Journal log_;
};

}  // namespace tirm
