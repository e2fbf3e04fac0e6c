#pragma once
// An event's time as numbers to compare and to count by: the day for the
// date range and the hour for the time line. A record's digits need not
// make a real date (the panel's clock may hold anything), so each is
// optional.
#include <optional>
#include <string>

#include "EventRecord.h"

namespace tirm {

// A date as one comparable number, yyyymmdd: 20240315.
using DayNumber = int;

std::optional<DayNumber> eventDay(const EventRecord& r);
// Hours since 2000.01.01 00:00 (the panel's years are 2000 to 2099).
std::optional<int> eventHour(const EventRecord& r);

// Hours since 2000.01.01 00:00 back to "YYYY.MM.DD" and "hh:00".
std::string hourDateText(int hour);
std::string hourClockText(int hour);

}  // namespace tirm
