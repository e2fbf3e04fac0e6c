#pragma once
// The time line of the shown events: how many fell in each hour or day,
// by row colour, from the first to the last.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "EventFilter.h"

namespace tirm {

enum class TimelineUnit { Hour, Day };

struct TimelineBar {
  int start = 0;  // hours since 2000.01.01 00:00
  int count = 0;
  std::array<int, 4> byColour{};  // indexed by RowColour
  int firstShown = -1;            // position among the shown rows of the bar's first event
};

struct Timeline {
  TimelineUnit unit = TimelineUnit::Day;
  // From the bar of the earliest event to that of the latest; bars without
  // events included, so that the line keeps its time scale.
  std::vector<TimelineBar> bars;
  int largest = 0;  // the highest count of a bar
  int undated = 0;  // shown rows whose digits are no real time: on no bar
};

// Hour bars while the events span at most kTimelineHourSpan hours, day
// bars beyond: a week is 168 bars at most, a few pixels each.
inline constexpr int kTimelineHourSpan = 168;

// `shown`: positions in the whole log, as EventIndex::match gives them.
Timeline eventTimeline(const EventIndex& index, std::span<const int> shown);

// "1 событие", "3 события", "12 событий".
std::string eventCountText(int count);
// "2024.03.15 10:00-11:00: 12 событий", "2024.03.15: 1 событие".
std::string timelineBarText(const Timeline& timeline, const TimelineBar& bar);

}  // namespace tirm
