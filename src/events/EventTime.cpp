#include "EventTime.h"

#include <cstdio>

namespace tirm {
namespace {

std::optional<int> decimal(uint8_t bcd) {
  const int tens = bcd >> 4, units = bcd & 0x0F;
  if (tens > 9 || units > 9) return std::nullopt;
  return tens * 10 + units;
}

bool leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Days from 2000.01.01 of a real date of this century, where every fourth
// year is a leap year, 2000 included.
int dayIndex(int year, int month, int day) {
  int days = (year - 2000) * 365 + (year - 2000 + 3) / 4;
  for (int m = 1; m < month; ++m) days += daysInMonth(year, m);
  return days + day - 1;
}

struct Date {
  int year, month, day;
};

Date dateOfIndex(int days) {
  Date d{2000, 1, 1};
  while (days >= (leap(d.year) ? 366 : 365)) days -= leap(d.year++) ? 366 : 365;
  while (days >= daysInMonth(d.year, d.month)) days -= daysInMonth(d.year, d.month++);
  d.day = days + 1;
  return d;
}

}  // namespace

std::optional<DayNumber> eventDay(const EventRecord& r) {
  const auto year = decimal(r[5]), month = decimal(r[4]), day = decimal(r[3]);
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(2000 + *year, *month))
    return std::nullopt;
  return (2000 + *year) * 10000 + *month * 100 + *day;
}

std::optional<int> eventHour(const EventRecord& r) {
  const auto day = eventDay(r);
  const auto hour = decimal(r[2]);
  if (!day || !hour || *hour > 23) return std::nullopt;
  return dayIndex(*day / 10000, *day / 100 % 100, *day % 100) * 24 + *hour;
}

std::string hourDateText(int hour) {
  const Date d = dateOfIndex(hour / 24);
  char text[40];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d", d.year, d.month, d.day);
  return text;
}

std::string hourClockText(int hour) {
  char text[12];
  std::snprintf(text, sizeof text, "%02d:00", hour % 24);
  return text;
}

}  // namespace tirm
