// The event log's and the clock's subcommands of tirm-cli.
#include <QDateTime>
#include <cstdio>
#include "CliPanel.h"
#include "EventCsv.h"
#include "JournalFile.h"
#include "LogOperations.h"
#include "LogTexts.h"
#include "ReportFile.h"

namespace tirm::cli {
namespace {

int readLogCommand(const Arguments& a) {
  const std::string* journal = a.value("--journal");
  const std::string* report = a.value("--report");
  const std::string* csv = a.value("--csv");
  Panel p;
  if (const int e = p.openIdentified()) return e;
  OperationMailbox& m = p.session->mailbox();
  if (const int e = p.run(OpReadLogHeader, kLogReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  const BcdDateTime clock = p.session->result<LogHeader>().clock;
  const uint16_t total = p.session->result<LogHeader>().eventCount;
  EventList events;
  p.session->acknowledge();
  say(kReportClockLabel + clockText(clock));
  if (total == 0) {
    say(kLogEmptyText);
  } else {
    m.progress = 0;
    StepProgress shown;
    shown.step(kLogReadingText, total);
    const int e = p.run(OpReadEvents, kLogReadFailure, LogRead{total, {}},
                        [&] { shown.at(m.progress.load(std::memory_order_relaxed)); });
    shown.at(m.progress.load());
    shown.end();
    events = std::move(p.session->result<LogRead>().events);
    p.session->acknowledge();
    // Records read before a failure are not saved: a part of a log in a
    // file would pass for the whole of it.
    if (e) return e;
    say(kLogReadText);
  }
  // A journal holds one record at least: the window refuses a clock alone,
  // so an empty log writes none (the strip's text has said why).
  if (journal && !events.empty()) {
    if (!writeFile(*journal, journalBytes(clock, events), false, logCreateErrorText)) return kExitUsage;
    say(kJournalSavedText);
  }
  if (report) {
    if (!writeFile(*report, reportBytes(clock, events), false, logCreateErrorText)) return kExitUsage;
    say(kReportSavedText);
  }
  if (csv && *csv != "-") {
    if (!writeFile(*csv, eventsCsv(events), false, logCreateErrorText)) return kExitUsage;
  } else if (csv || (!journal && !report)) {
    const std::string table = eventsCsv(events).substr(3);  // no byte-order mark in a stream
    std::fwrite(table.data(), 1, table.size(), stdout);
  }
  return kExitOk;
}

int setClockCommand(const Arguments& a) {
  const bool now = a.has("--now");
  if (now == !a.positional.empty()) {
    say("set-clock: укажите либо --now, либо время \"ГГГГ.ММ.ДД чч:мм:сс\"");
    return kExitUsage;
  }
  const std::string text = now ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toStdString()
                               : a.positional[0];
  // The panel takes any digits it is given; a date it cannot have is refused here.
  if (!validClockText(text)) {
    say(kClockTextRefused);
    return kExitUsage;
  }
  Panel p;
  if (const int e = p.openIdentified()) return e;
  const int e = p.run(OpSetClock, kClockSetFailure, encodeClockField(text));
  p.session->acknowledge();
  if (e == kExitOk) {
    say(kClockSetText);
    out(text);
  }
  return e;
}

}  // namespace

std::span<const Subcommand> logSubcommands() {
  static const std::vector<Subcommand> table{
      {"read-log", "read-log [--journal ФАЙЛ] [--report ФАЙЛ] [--csv ФАЙЛ]",
       "Читает регистратор событий прибора.\n"
       "  --journal ФАЙЛ  журнал в формате окна (часы прибора и записи по 8 байт)\n"
       "  --report ФАЙЛ   текстовый отчёт окна (UTF-16LE)\n"
       "  --csv ФАЙЛ      таблица CSV в UTF-8: номер, дата и время, событие, ШС (\"-\": стандартный вывод)\n"
       "Без параметров таблица CSV печатается на стандартный вывод. При ошибке чтения файлы не пишутся;\n"
       "журнал пустого регистратора не пишется.",
       {"--journal", "--report", "--csv"}, {}, 0, 0, readLogCommand},
      {"set-clock", "set-clock (--now | \"ГГГГ.ММ.ДД чч:мм:сс\")",
       "Устанавливает часы прибора: текущее время компьютера (--now) или заданное.\n"
       "Несуществующая дата отвергается (статус 2) до обращения к прибору.",
       {}, {"--now"}, 0, 1, setClockCommand},
  };
  return table;
}

}  // namespace tirm::cli
