// The spreadsheet table of an event log.
#include <gtest/gtest.h>

#include "EventCsv.h"

namespace tirm {
namespace {

TEST(EventCsv, HeaderRowsAndLoopColumn) {
  const EventList events{
      {0x00, 0x05, 0x10, 0x15, 0x03, 0x24, 0x00, 1},          // mains failure, no loop
      {0x30, 0x20, 0x10, 0x15, 0x03, 0x24, 2 << 2, 14},       // fire on loop 2
      {0x59, 0x59, 0x23, 0x31, 0x12, 0x99, 0x00, 200},        // unknown code
  };
  EXPECT_EQ(eventsCsv(events),
            "\xEF\xBB\xBF№,Дата и время,Событие,ШС\r\n"
            "1,2024.03.15 10:05:00,Нет сети 220,\r\n"
            "2,2024.03.15 10:20:30,Пожар ШС2,2\r\n"
            "3,2099.12.31 23:59:59,Неизвестное событие,\r\n");
}

// The window's "В таблицу" saves the shown rows: the same columns, each row
// with its number in the whole log.
TEST(EventCsv, ChosenRowsKeepTheirNumbers) {
  const EventList events{
      {0x00, 0x05, 0x10, 0x15, 0x03, 0x24, 0x00, 1},
      {0x30, 0x20, 0x10, 0x15, 0x03, 0x24, 2 << 2, 14},
      {0x59, 0x59, 0x23, 0x31, 0x12, 0x99, 0x00, 200},
  };
  const int rows[] = {1, 2};
  EXPECT_EQ(eventsCsv(events, rows),
            "\xEF\xBB\xBF№,Дата и время,Событие,ШС\r\n"
            "2,2024.03.15 10:20:30,Пожар ШС2,2\r\n"
            "3,2099.12.31 23:59:59,Неизвестное событие,\r\n");
  const int all[] = {0, 1, 2};
  EXPECT_EQ(eventsCsv(events, all), eventsCsv(events));
  EXPECT_EQ(eventsCsv(events, std::span<const int>{}), eventsCsv({}));
}

TEST(EventCsv, EmptyLogIsTheHeaderOnly) {
  EXPECT_EQ(eventsCsv({}), "\xEF\xBB\xBF№,Дата и время,Событие,ШС\r\n");
}

}  // namespace
}  // namespace tirm
