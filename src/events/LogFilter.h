#pragma once
// Binds the log tab's search field, filters and time line to its list: each
// change works out the rows kept (EventIndex) and shows them, their count
// and their time line at once.
#include <QObject>

#include "EventFilter.h"

namespace tirm {

class LogTab;

class LogFilter : public QObject {
 public:
  explicit LogFilter(LogTab& tab);

  // A new log: its loops in "Шлейф", its dates as the range's limits, every
  // filter cleared and every row shown.
  void setLog(const EventList& events);
  // Every filter off: the whole log again.
  void clear();
  // What the controls ask for. A date field at its limit (the log's first or
  // last day) sets no bound, so records without a real date stay shown.
  EventCriteria criteria() const;

 private:
  void apply();

  LogTab& tab_;
  EventIndex index_;
  bool holding_ = false;  // while the controls are set together
};

}  // namespace tirm
