#pragma once
// An event log as a spreadsheet table: UTF-8 with a byte-order mark (so
// that spreadsheet programs take it as UTF-8), comma-separated, CR LF line
// ends, fields quoted where they hold a comma, a quote or a line break.
// Columns: number (from 1), date and time, event text (as the window shows
// it), loop number (loop events only).
#include <span>
#include <string>

#include "EventRecord.h"

namespace tirm {

inline constexpr const char* kEventCsvHeader = "№,Дата и время,Событие,ШС";

std::string eventsCsv(const EventList& events);
// Only the given rows of `events` (positions from 0, in the order given),
// each numbered as in the whole log.
std::string eventsCsv(const EventList& events, std::span<const int> rows);

}  // namespace tirm
