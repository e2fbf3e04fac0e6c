#pragma once
// The dialogs and boxes of journal files, text reports and CSV tables.
#include <QString>
#include <optional>
#include <span>

#include "Dialogs.h"
#include "JournalFile.h"

namespace tirm {

// True once the journal is written.
bool saveJournalFile(Dialogs& dialogs, const BcdDateTime& clock, const EventList& events);
// The journal read, or nullopt after a cancel or a box.
std::optional<Journal> loadJournalFile(Dialogs& dialogs);
// The path written, or nullopt after a cancel, a "No" or a box.
std::optional<QString> saveReportFile(Dialogs& dialogs, const BcdDateTime& clock, const EventList& events);
// The given rows of `events` as a CSV table (EventCsv); true once written.
bool saveTableFile(Dialogs& dialogs, const EventList& events, std::span<const int> rows);

}  // namespace tirm
