#include "EventTimeline.h"

#include <algorithm>

namespace tirm {

Timeline eventTimeline(const EventIndex& index, std::span<const int> shown) {
  Timeline t;
  int first = -1, last = -1;
  for (const int row : shown) {
    const int h = index.hour(row);
    if (h < 0) {
      ++t.undated;
      continue;
    }
    if (first < 0 || h < first) first = h;
    last = std::max(last, h);
  }
  if (first < 0) return t;
  t.unit = last - first < kTimelineHourSpan ? TimelineUnit::Hour : TimelineUnit::Day;
  const int width = t.unit == TimelineUnit::Hour ? 1 : 24;
  first -= first % width;
  t.bars.resize(static_cast<std::size_t>((last - first) / width + 1));
  for (std::size_t i = 0; i < t.bars.size(); ++i) t.bars[i].start = first + static_cast<int>(i) * width;
  for (std::size_t position = 0; position < shown.size(); ++position) {
    const int h = index.hour(shown[position]);
    if (h < 0) continue;
    TimelineBar& bar = t.bars[static_cast<std::size_t>((h - first) / width)];
    if (bar.count++ == 0) bar.firstShown = static_cast<int>(position);
    ++bar.byColour[static_cast<std::size_t>(index.colour(shown[position]))];
  }
  for (const TimelineBar& bar : t.bars) t.largest = std::max(t.largest, bar.count);
  return t;
}

std::string eventCountText(int count) {
  const int tens = count % 100, units = count % 10;
  const char* word = "событий";
  if (tens < 11 || tens > 14) {
    if (units == 1) word = "событие";
    else if (units >= 2 && units <= 4) word = "события";
  }
  return std::to_string(count) + " " + word;
}

std::string timelineBarText(const Timeline& timeline, const TimelineBar& bar) {
  std::string when = hourDateText(bar.start);
  if (timeline.unit == TimelineUnit::Hour) {
    when += " " + hourClockText(bar.start) + "-" + hourClockText(bar.start + 1);
    if (bar.start % 24 == 23) when.replace(when.size() - 5, 5, "24:00");
  }
  return when + ": " + eventCountText(bar.count);
}

}  // namespace tirm
