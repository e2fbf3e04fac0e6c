// Finding and filtering the event log, and its time line, without widgets.
#include <gtest/gtest.h>

#include <set>

#include "EventFilter.h"
#include "EventTimeline.h"

namespace tirm {
namespace {

// year, month, day, hour as decimal numbers; written as BCD.
EventRecord at(int year, int month, int day, int hour, uint8_t code, uint8_t loop = 0) {
  const auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
  return {0x30, 0x20, bcd(hour), bcd(day), bcd(month), bcd(year), static_cast<uint8_t>(loop << 2), code};
}

TEST(EventFilter, FoldCaseLowersLatinAndCyrillicOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"ПОЖАР ШС", "пожар шс"},
      {"АБВГДЕЖЗИЙКЛМНОП", "абвгдежзийклмноп"},
      {"РСТУФХЦЧШЩЪЫЬЭЮЯ", "рстуфхцчшщъыьэюя"},
      {"ЁЂЏ", "ёђџ"},
      {"уже строчные", "уже строчные"},
      {"АКБ <+12> Выход <-С>", "акб <+12> выход <-с>"},
      {"2024.03.15 10:20:30", "2024.03.15 10:20:30"},
      {"ABC xyz", "abc xyz"},
      {"\xD0", "\xD0"},  // a cut character stays as it is
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(foldCase(in), out) << in;
}

TEST(EventFilter, DayAndHourOnlyForRealDates) {
  struct Case {
    EventRecord r;
    std::optional<DayNumber> day;
    std::optional<int> hour;
  };
  const Case cases[] = {
      {at(0, 1, 1, 0, 0), 20000101, 0},
      {at(0, 1, 2, 5, 0), 20000102, 29},
      {at(1, 1, 1, 0, 0), 20010101, 366 * 24},  // 2000 is a leap year
      {at(24, 3, 15, 10, 0), 20240315, ((24 * 365 + 6) + 31 + 29 + 14) * 24 + 10},
      {at(24, 2, 29, 23, 0), 20240229, ((24 * 365 + 6) + 31 + 28) * 24 + 23},
      {at(23, 2, 29, 0, 0), std::nullopt, std::nullopt},
      {at(24, 13, 1, 0, 0), std::nullopt, std::nullopt},
      {at(24, 0, 1, 0, 0), std::nullopt, std::nullopt},
      {at(24, 4, 31, 0, 0), std::nullopt, std::nullopt},
      {at(24, 4, 30, 24, 0), 20240430, std::nullopt},  // a real day, no real hour
      {{0, 0, 0x10, 0x1A, 0x03, 0x24, 0, 0}, std::nullopt, std::nullopt},  // a nibble above 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(eventDateText(c.r));
    EXPECT_EQ(eventDay(c.r), c.day);
    EXPECT_EQ(eventHour(c.r), c.hour);
    if (c.hour) {
      EXPECT_EQ(hourDateText(*c.hour), eventDateText(c.r).substr(0, 10));
    }
  }
}

// A small log: every criterion alone and together, numbered from 0 as in the whole log.
TEST(EventFilter, CriteriaAloneAndCombined) {
  const EventList log = {
      at(24, 3, 14, 22, 12, 1),  // 0 Норма ШС1
      at(24, 3, 15, 2, 17, 1),   // 1 Тревога охранный ШС1
      at(24, 3, 15, 2, 18),      // 2 Запущено оповещение
      at(24, 3, 15, 3, 1),       // 3 Нет сети 220
      at(24, 3, 16, 9, 14, 2),   // 4 Пожар ШС2
      at(24, 3, 16, 9, 0),       // 5 220 норма
      at(24, 3, 17, 9, 10, 12),  // 6 Снят с охраны ШС12
      {0, 0, 0, 0, 0, 0, 0, 3},  // 7 АКБ неисправен, no real date
  };
  const EventIndex index(log);
  using G = EventGroup;
  struct Case {
    const char* what;
    EventCriteria c;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"nothing", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"text, either case", {.text = "шс1"}, {0, 1, 6}},  // ШС12 contains ШС1
      {"text in capitals", {.text = "НЕТ СЕТИ"}, {3}},
      {"date text", {.text = "03.15 02"}, {1, 2}},
      {"date and text do not join", {.text = "20:30тревога"}, {}},
      {"nor with a line between", {.text = "20:30\nтревога"}, {}},
      {"nothing found", {.text = "xyz"}, {}},
      {"loop", {.loop = 1}, {0, 1}},
      {"loop of no event", {.loop = 5}, {}},
      {"alarms", {.group = G::Alarm}, {1, 2, 4}},
      {"power", {.group = G::Power}, {3, 5, 7}},
      {"arming", {.group = G::Arming}, {0, 6}},
      {"one day", {.from = 20240315, .to = 20240315}, {1, 2, 3}},
      {"from, inclusive", {.from = 20240316}, {4, 5, 6}},
      {"to, inclusive", {.to = 20240314}, {0}},
      {"empty range", {.from = 20240316, .to = 20240315}, {}},
      {"loop and text", {.text = "тревога", .loop = 1}, {1}},
      {"group and range", {.group = G::Power, .from = 20240316}, {5}},
      {"all four", {.text = "пожар", .loop = 2, .group = G::Alarm, .from = 20240316, .to = 20240316}, {4}},
  };
  for (const Case& c : cases) EXPECT_EQ(index.match(c.c), c.rows) << c.what;
  EXPECT_EQ(index.loops(), (std::vector<uint8_t>{1, 2, 12}));
  EXPECT_EQ(index.firstDay(), 20240314);
  EXPECT_EQ(index.lastDay(), 20240317);
  EXPECT_EQ(index.size(), 8);
}

// The date searched is the list's: a nibble above 9 takes two characters there too.
TEST(EventFilter, DatesAreSearchedAsTheListWritesThem) {
  const EventList log = {{0x30, 0x20, 0x10, 0x15, 0x03, 0x24, 0, 0}, {0xAB, 0xCD, 0xEF, 0x1A, 0xB0, 0xFF, 0, 0}};
  const EventIndex index(log);
  for (int row = 0; row < 2; ++row) {
    EventCriteria c;
    c.text = eventDateText(log[static_cast<std::size_t>(row)]);
    EXPECT_EQ(index.match(c), std::vector<int>{row}) << c.text;
  }
}

TEST(EventFilter, EmptyLog) {
  const EventIndex index(EventList{});
  EXPECT_TRUE(index.match({}).empty());
  EXPECT_TRUE(index.loops().empty());
  EXPECT_FALSE(index.firstDay());
  EXPECT_TRUE(eventTimeline(index, {}).bars.empty());
}

// Every event code belongs to one group, and each group the filter offers
// is met in the table.
TEST(EventFilter, GroupsCoverTheEventTable) {
  std::set<EventGroup> met;
  for (int code = 0; code < 256; ++code) met.insert(eventGroup(at(24, 1, 1, 0, static_cast<uint8_t>(code))));
  std::vector<std::string> names;
  for (const EventGroupName& g : eventGroups()) {
    EXPECT_TRUE(met.count(g.group)) << g.name;
    names.push_back(g.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Тревоги", "Неисправности", "Взятие и снятие", "Питание", "Служебные"}));
  EXPECT_EQ(met.size(), names.size());
}

TEST(EventTimeline, HourBarsForAWeekDayBarsBeyond) {
  const EventList log = {
      at(24, 3, 15, 10, 17, 1),  // 0
      at(24, 3, 15, 10, 0),      // 1
      at(24, 3, 15, 13, 1),      // 2
      at(24, 3, 15, 10, 14, 2),  // 3
      at(24, 3, 22, 9, 0),       // 4: 167 hours after the first
      at(24, 3, 22, 10, 0),      // 5: 168 hours after it
      {0, 0, 0, 0, 0, 0, 0, 3},  // 6: no real time
  };
  const EventIndex index(log);
  const int first = *eventHour(log[0]);

  const std::vector<int> day = {0, 1, 2, 3, 6};
  const Timeline hours = eventTimeline(index, day);
  EXPECT_EQ(hours.unit, TimelineUnit::Hour);
  ASSERT_EQ(hours.bars.size(), 4u) << "10, 11, 12 and 13 o'clock";
  EXPECT_EQ(hours.bars[0].start, first);
  EXPECT_EQ(hours.bars[0].count, 3);
  EXPECT_EQ(hours.bars[0].firstShown, 0);
  EXPECT_EQ(hours.bars[0].byColour, (std::array<int, 4>{1, 2, 0, 0}));  // green, red, blue, cyan
  EXPECT_EQ(hours.bars[1].count, 0);
  EXPECT_EQ(hours.bars[3].count, 1);
  EXPECT_EQ(hours.bars[3].firstShown, 2);
  EXPECT_EQ(hours.largest, 3);
  EXPECT_EQ(hours.undated, 1);
  EXPECT_EQ(timelineBarText(hours, hours.bars[0]), "2024.03.15 10:00-11:00: 3 события");
  EXPECT_EQ(timelineBarText(hours, hours.bars[3]), "2024.03.15 13:00-14:00: 1 событие");

  EXPECT_EQ(eventTimeline(index, std::vector<int>{0, 4}).unit, TimelineUnit::Hour);
  const Timeline days = eventTimeline(index, std::vector<int>{1, 5, 0});
  EXPECT_EQ(days.unit, TimelineUnit::Day);
  ASSERT_EQ(days.bars.size(), 8u) << "15 to 22 March";
  EXPECT_EQ(days.bars[0].start, first - 10);
  EXPECT_EQ(days.bars[0].count, 2);
  EXPECT_EQ(days.bars[0].firstShown, 0) << "the first of the shown rows, in their order";
  EXPECT_EQ(days.bars[7].firstShown, 1);
  EXPECT_EQ(timelineBarText(days, days.bars[7]), "2024.03.22: 1 событие");
}

TEST(EventTimeline, CountTexts) {
  const std::pair<int, const char*> cases[] = {{0, "0 событий"},   {1, "1 событие"},    {2, "2 события"},
                                               {4, "4 события"},   {5, "5 событий"},    {11, "11 событий"},
                                               {14, "14 событий"}, {21, "21 событие"},  {22, "22 события"},
                                               {111, "111 событий"}, {65535, "65535 событий"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(eventCountText(n), text);
}

TEST(EventTimeline, LastHourOfTheDayEndsAtMidnight) {
  const EventIndex index(EventList{at(24, 3, 15, 23, 0)});
  const Timeline t = eventTimeline(index, std::vector<int>{0});
  EXPECT_EQ(timelineBarText(t, t.bars[0]), "2024.03.15 23:00-24:00: 1 событие");
}

}  // namespace
}  // namespace tirm
