#include "LogActions.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

#include "BcdDateTime.h"
#include "Colours.h"
#include "EventListModel.h"
#include "LogFiles.h"
#include "LogFilter.h"
#include "LogOperations.h"
#include "LogTexts.h"
#include "LogTab.h"
#include "StatusStrip.h"

namespace tirm {

LogActions::LogActions(Controller& c, LogTab& tab)
    : controller_(c), tab_(tab), openReport_([](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }) {
  const auto eventsHeld = [this] { return !log_.events.empty(); };
  c.bind(tab.readDevice, c.addDispatch({"log.readDevice", kIdle | kIdentified, [this] { readFromDevice(); }}));
  c.bind(tab.readFile, c.addDispatch({"log.readFile", kIdle, [this] { loadJournal(); }}));
  c.bind(tab.saveReport, c.addDispatch({"log.saveReport", kIdle, [this] { saveReport(); }, eventsHeld}));
  c.bind(tab.saveFile, c.addDispatch({"log.saveFile", kIdle, [this] { saveJournal(); }, eventsHeld}));
  const auto eventsShown = [this] { return !tab_.events->shownRows().empty(); };
  c.bind(tab.saveTable, c.addDispatch({"log.saveTable", kIdle, [this] { saveTable(); }, eventsShown}));
  c.bind(tab.currentTime, c.addDispatch({"log.currentTime", kIdle, [this] { putCurrentTime(); }}));
  c.bind(tab.writeTime, c.addDispatch({"log.writeTime", kIdle | kIdentified, [this] { writeClock(); }}));

  c.addCompletion({OpReadLogHeader, nullptr, kLogReadFailure, [this] { headerRead(); }, nullptr});
  // Records that arrived before a failure are shown too.
  c.addCompletion({OpReadEvents, kLogReadText, kLogReadFailure,
                   [this] { eventsRead(); }, [this] { eventsRead(); }});
  c.addCompletion({OpSetClock, kClockSetText, kClockSetFailure, nullptr, nullptr});

  // Twice the ten moves a second a reader expects, so that a late tick on a
  // busy machine still leaves the bar moving ten times a second.
  progressTimer_.setInterval(50);
  QObject::connect(&progressTimer_, &QTimer::timeout, &progressTimer_, [this] { showProgress(); });
}

// ---- reading from the panel

void LogActions::readFromDevice() {
  log_.events.clear();
  controller_.strip().setOperation(QString::fromUtf8(kLogReadingText), kColorSuccess);
  controller_.post(OpReadLogHeader);
}

void LogActions::headerRead() {
  OperationMailbox& m = controller_.mailbox();
  const LogHeader header = m.data<LogHeader>();
  log_.clock = header.clock;
  tab_.clockField->setText(QString::fromStdString(clockText(log_.clock)));
  if (header.eventCount == 0) {
    controller_.strip().setOperation(QString::fromUtf8(kLogEmptyText), kColorInfo);
    showEventList();  // no rows of an earlier log under this message
    return;
  }
  // The records received arrive through the mailbox's progress counter.
  m.progress = 0;
  tab_.readProgress->setRange(0, header.eventCount);
  tab_.readProgress->setValue(0);
  tab_.readProgress->setVisible(true);
  progressTimer_.start();
  m.chain(OpReadEvents, LogRead{header.eventCount, {}});  // the text keeps "Чтение событий прибора..."
}

void LogActions::showProgress() {
  OperationMailbox& m = controller_.mailbox();
  tab_.readProgress->setValue(m.progress.load(std::memory_order_relaxed));
  // A read the worker dropped (the panel went away) never completes.
  if (m.idle()) eventsRead();
}

void LogActions::eventsRead() {
  progressTimer_.stop();
  // Also after a failure, or when the worker dropped the read: what arrived.
  log_.events = std::move(controller_.mailbox().data<LogRead>().events);
  tab_.readProgress->setVisible(false);
  showEventList();
}

void LogActions::showEventList() {
  tab_.filter->setLog(log_.events);
  tab_.eventList->setFocus();
}

// ---- files

void LogActions::saveJournal() {
  if (saveJournalFile(controller_.dialogs(), log_.clock, log_.events))
    controller_.strip().setOperation(QString::fromUtf8(kJournalSavedText), kColorSuccess);
}

void LogActions::loadJournal() {
  std::optional<Journal> journal = loadJournalFile(controller_.dialogs());
  if (!journal) return;
  log_ = std::move(*journal);
  tab_.clockField->setText(QString::fromStdString(clockText(log_.clock)));
  showEventList();
  controller_.strip().setOperation(QString::fromUtf8(kJournalLoadedText), kColorSuccess);
}

void LogActions::saveReport() {
  const std::optional<QString> path = saveReportFile(controller_.dialogs(), log_.clock, log_.events);
  if (!path) return;
  // A success is green here as everywhere, whatever the last message was.
  controller_.strip().setOperation(QString::fromUtf8(kReportSavedText), kColorSuccess);
  // The desktop says nothing when no program takes the file; the window does.
  if (!openReport_(*path))
    controller_.dialogs().message(MessageKind::Information, QStringLiteral("Отчет"),
                                  QStringLiteral("Отчет сохранен в файл %1, но открыть его нечем: в системе нет "
                                                 "программы для текстовых файлов.")
                                      .arg(QFileInfo(*path).fileName()));
}

// The rows shown, as the list shows them; the journal and the report keep
// saving the whole log.
void LogActions::saveTable() {
  if (saveTableFile(controller_.dialogs(), log_.events, tab_.events->shownRows()))
    controller_.strip().setOperation(QString::fromUtf8(kTableSavedText), kColorSuccess);
}

// ---- the clock

void LogActions::putCurrentTime() {
  tab_.clockField->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
}

void LogActions::writeClock() {
  const std::string text = tab_.clockField->text().toStdString();
  // The panel takes any digits it is given; a date it cannot have is refused here.
  if (!validClockText(text)) {
    controller_.dialogs().message(
        MessageKind::Warning, QStringLiteral("Запись времени"),
        QString::fromUtf8(kClockTextRefused));
    return;
  }
  controller_.post(OpSetClock, encodeClockField(text));
}

}  // namespace tirm
