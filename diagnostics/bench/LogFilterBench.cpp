// Finding in the event log at its largest, 65535 records: the time from a
// keystroke in the search field (or a change of a filter) to the list, the
// "Показано N из M" line and the time line shown again, all on the GUI
// thread: the text typed, the rows worked out, the model reset, the view
// laid out and painted, the picture painted. Target: 50 ms a keystroke.
// Prints figures; never fails.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Controller.h"
#include "Dialogs.h"
#include "EventFilter.h"
#include "EventListModel.h"
#include "EventTimelineView.h"
#include "Features.h"
#include "LogActions.h"
#include "LogFilter.h"
#include "LogOperations.h"
#include "LogTab.h"
#include "MainWindow.h"
#include "StatusStrip.h"

using namespace tirm;

namespace {

constexpr std::size_t kRecords = 65535;

// A quarter of a year, one record every two minutes, every event code and
// loops 1 to 8 in turn.
EventList bigLog() {
  const auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
  static constexpr int kDays[] = {31, 29, 31, 30, 31};
  EventList events(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) {
    const int minutes = static_cast<int>(i) * 2;
    int day = minutes / 1440, month = 1;
    while (day >= kDays[month - 1]) day -= kDays[month++ - 1];
    events[i] = {bcd(static_cast<int>(i % 60)), bcd(minutes % 60), bcd(minutes / 60 % 24), bcd(day + 1), bcd(month),
                 0x24, static_cast<uint8_t>((1 + i % 8) << 2), static_cast<uint8_t>(i * 7 % 40)};
  }
  return events;
}

struct SilentDialogs : Dialogs {
  bool message(MessageKind, const QString&, const QString&) override { return true; }
  std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// Everything the change shows, painted now.
void shown(LogTab& tab) {
  QApplication::processEvents();
  tab.eventList->viewport()->repaint();
  tab.timeline->repaint();
  tab.shownCount->repaint();
}

struct Figures {
  double worst = 0, total = 0;
  int count = 0;
  void add(double ms) {
    worst = std::max(worst, ms);
    total += ms;
    ++count;
  }
};

template <typename Change>
double timed(LogTab& tab, Change change) {
  QElapsedTimer t;
  t.start();
  change();
  shown(tab);
  return double(t.nsecsElapsed()) / 1e6;
}

void key(QLineEdit* field, int code, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QFont font = QApplication::font();
  font.setPixelSize(11);  // as the program sets it
  QApplication::setFont(font);
  MainWindow window;
  OperationMailbox mailbox;
  SilentDialogs dialogs;
  Controller controller(window, *window.statusStrip, mailbox, dialogs);
  controller.adopt(installFeatures(controller, window));
  LogTab& tab = *window.logTab;
  window.tabs->setCurrentWidget(&tab);
  window.show();
  QApplication::processEvents();

  const EventList log = bigLog();
  QElapsedTimer t;
  t.start();
  const EventIndex index(log);
  std::printf("index of %zu records built in %.2f ms (once per log read or loaded)\n", kRecords,
              double(t.nsecsElapsed()) / 1e6);

  mailbox.data<LogRead>().events = log;  // as the worker leaves them
  mailbox.frame.status() = 0;
  mailbox.frame.command() = 3;
  const double listed = timed(tab, [&] {
    mailbox.done = OpReadEvents;
    controller.completionStep();
  });
  std::printf("completion of the read to list, count and time line shown: %.2f ms (%s)\n", listed,
              tab.shownCount->text().toStdString().c_str());

  // Typed one key at a time, then taken back with Backspace.
  const std::vector<QString> words = {QStringLiteral("пожар шс3"), QStringLiteral("2024.03.1"),
                                      QStringLiteral("норма"), QStringLiteral("ы")};
  Figures typing;
  for (const QString& word : words) {
    std::printf("typing \"%s\":", word.toStdString().c_str());
    for (const QChar c : word) {
      const double ms = timed(tab, [&] { key(tab.search, 0, QString(c)); });
      typing.add(ms);
      std::printf(" %.1f", ms);
    }
    std::printf(" ms, %s; Backspace:", tab.shownCount->text().toStdString().c_str());
    for (qsizetype i = 0; i < word.size(); ++i) {
      const double ms = timed(tab, [&] { key(tab.search, Qt::Key_Backspace, {}); });
      typing.add(ms);
      std::printf(" %.1f", ms);
    }
    std::printf(" ms\n");
  }
  std::printf("keystrokes: %d, mean %.2f ms, worst %.2f ms (target at most 50 ms)\n", typing.count,
              typing.total / typing.count, typing.worst);

  Figures filters;
  for (int i = 1; i < tab.loopFilter->count(); ++i)
    filters.add(timed(tab, [&] { tab.loopFilter->setCurrentIndex(i); }));
  filters.add(timed(tab, [&] { tab.loopFilter->setCurrentIndex(0); }));
  for (int i = 1; i < tab.kindFilter->count(); ++i)
    filters.add(timed(tab, [&] { tab.kindFilter->setCurrentIndex(i); }));
  filters.add(timed(tab, [&] { tab.fromDate->setDate(tab.fromDate->date().addDays(30)); }));
  filters.add(timed(tab, [&] { tab.toDate->setDate(tab.toDate->date().addDays(-30)); }));
  std::printf("filter changes: %d, mean %.2f ms, worst %.2f ms (%s)\n", filters.count, filters.total / filters.count,
              filters.worst, tab.shownCount->text().toStdString().c_str());
  const double cleared = timed(tab, [&] { tab.filter->clear(); });
  std::printf("cleared to the whole log: %.2f ms (%s)\n", cleared, tab.shownCount->text().toStdString().c_str());
  return 0;
}
