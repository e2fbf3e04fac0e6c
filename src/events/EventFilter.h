#pragma once
// Finding and filtering the event log: the rows of the whole log that a
// search text, a loop, an event group and a date range keep. The window
// shows them, numbered as in the whole log, and saves them as a table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EventRecord.h"
#include "EventTexts.h"
#include "EventTime.h"

namespace tirm {

struct EventCriteria {
  // UTF-8 as typed; kept when the date text or the event text contains it,
  // letters of either case alike.
  std::string text{};
  std::optional<uint8_t> loop{};  // loop events of this loop only
  std::optional<EventGroup> group{};
  // Inclusive. With a bound set, a record whose digits are no real date is
  // left out.
  std::optional<DayNumber> from{}, to{};
};

// Lower case of the Latin and Cyrillic letters of a UTF-8 text; every other
// byte as it is.
std::string foldCase(std::string_view utf8);

// What the filter asks of each record, worked out once per log: the texts
// of 65535 records are not built again on every keystroke.
class EventIndex {
 public:
  EventIndex() = default;
  explicit EventIndex(const EventList& events);

  int size() const { return static_cast<int>(rows_.size()); }
  // The rows kept, ascending positions in the whole log (from 0).
  std::vector<int> match(const EventCriteria& criteria) const;
  // The loops that the log's loop events name, ascending.
  std::vector<uint8_t> loops() const;
  // The earliest and the latest real date of the log.
  std::optional<DayNumber> firstDay() const;
  std::optional<DayNumber> lastDay() const;
  // Hours since 2000.01.01 00:00, or -1 when the digits are no real time.
  int hour(int row) const { return rows_[static_cast<std::size_t>(row)].hour; }
  RowColour colour(int row) const { return static_cast<RowColour>(rows_[static_cast<std::size_t>(row)].colour); }

 private:
  static constexpr uint8_t kNoLoop = 0xFF;
  struct Row {
    int32_t day;   // DayNumber, or -1
    int32_t hour;  // or -1
    uint8_t loop;  // kNoLoop for events of no loop
    uint8_t group;
    uint8_t colour;
  };
  bool keeps(const Row& row, const EventCriteria& c) const;

  std::vector<Row> rows_;
  // Every row's date text and folded event text, one after the other: row
  // i's date from starts_[i] to splits_[i], its text from there to
  // starts_[i + 1]. Each part is searched alone, so what is typed never
  // matches across the two.
  std::string text_;
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> splits_;
};

}  // namespace tirm
