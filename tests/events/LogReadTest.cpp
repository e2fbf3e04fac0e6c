#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <atomic>
#include <thread>

#include "AllOperations.h"
#include "AppFixture.h"
#include "Colours.h"
#include "EventListModel.h"
#include "EventTexts.h"
#include "LogActions.h"
#include "LogTab.h"

namespace tirm {
namespace {

// Returns at once, except that the status wait numbered `holdAt` (from 1)
// does not return until `holdAt` changes: the worker stops mid-read.
struct GateSleeper : Sleeper {
  std::atomic<int> sleeps{0};
  std::atomic<int> holdAt{-1};
  std::atomic<bool> holding{false};
  void sleep(std::chrono::milliseconds) override {
    const int n = ++sleeps;
    if (n != holdAt) return;
    holding = true;
    while (holdAt == n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    holding = false;
  }
};

struct LogRead : test::AppFixture {
  LogTab& tab = *window.logTab;
  GateSleeper gate;

  void SetUp() override {
    panel.clock = {0x05, 0x04, 0x03, 0x02, 0x01, 0x25};
    identified();
    worker = std::make_unique<DeviceWorker>(mailbox, link, dfu, gate, programOperations());
    worker->start();
  }
  void TearDown() override {
    gate.holdAt = -1;
    worker->stop();  // before the gate goes
    worker.reset();
  }

  // Distinct records: a running number in the time, every event code in turn.
  void fill(std::size_t n) {
    panel.events.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      panel.events[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x10, 0x15, 0x03, 0x24,
                         static_cast<uint8_t>((i % 64) << 2), static_cast<uint8_t>(i % 40)};
  }

  void read() {
    panel.clearLog();
    tab.readDevice->click();
    ASSERT_TRUE(settle(60000));
  }

  // (first index, batch size) of every batch request, and the page requests.
  std::vector<std::pair<int, int>> batches() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : panel.received())
      if (r[2] == CmdLog && r[3] == 2) out.emplace_back(r[4] | (r[5] << 8), r[6] | (r[7] << 8));
    return out;
  }
  int pages() const {
    int n = 0;
    for (const auto& r : panel.received()) n += r[2] == CmdReadBlock ? 1 : 0;
    return n;
  }
  QString cell(int row, int column) const {
    return tab.events->data(tab.events->index(row, column), Qt::DisplayRole).toString();
  }
};

TEST_F(LogRead, NoEventsShowsTheClockAndRequestsNoRecords) {
  tab.events->setEvents(EventList(3));  // an earlier log
  read();
  EXPECT_EQ(operationText(), QStringLiteral("Регистратор не содержит событий"));
  EXPECT_EQ(operationColor(), kColorInfo);
  EXPECT_EQ(tab.clockField->text(), QStringLiteral("2025.01.02 03:04:05"));
  EXPECT_TRUE(batches().empty());
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(tab.events->rowCount(), 0) << "the earlier log is not left under the message";
}

TEST_F(LogRead, EveryRecordListedInOrder) {
  struct Case {
    std::size_t count;
    std::vector<std::pair<int, int>> batches;
    int pages;
  };
  const Case cases[] = {
      {33, {{0, 33}}, 2},
      {512, {{0, 512}}, 16},
      {513, {{0, 512}, {512, 1}}, 17},
      {1300, {{0, 512}, {512, 512}, {1024, 276}}, 16 + 16 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    fill(c.count);
    read();
    EXPECT_EQ(operationText(), QStringLiteral("Регистратор успешно прочитан"));
    EXPECT_EQ(operationColor(), kColorSuccess);
    EXPECT_EQ(tab.clockField->text(), QStringLiteral("2025.01.02 03:04:05"));
    EXPECT_EQ(batches(), c.batches);
    EXPECT_EQ(pages(), c.pages);
    EXPECT_EQ(controller.feature<LogActions>().log().events, panel.events);
    ASSERT_EQ(tab.events->rowCount(), static_cast<int>(c.count));
    EXPECT_EQ(tab.events->events(), panel.events);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("2024.03.15 10:00:00"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("220 норма"));
    const int last = static_cast<int>(c.count) - 1;
    EXPECT_EQ(cell(last, 0), QString::number(c.count));
    EXPECT_EQ(cell(last, 1).toStdString(), eventDateText(panel.events.back()));
    EXPECT_EQ(cell(last, 2).toStdString(), eventDescription(panel.events.back()));
    EXPECT_EQ(tab.events->data(tab.events->index(last, 2), Qt::BackgroundRole).value<QBrush>().color(),
              rowColour(eventRowColour(panel.events.back())));
    EXPECT_FALSE(tab.readProgress->isVisibleTo(&tab));
  }
}

TEST_F(LogRead, RowTextsAndColours) {
  panel.events = {{0x30, 0x20, 0x10, 0x15, 0x03, 0x24, 0x04, 0x1C},  // thermo relay 2 on
                  {0x00, 0x00, 0x08, 0x01, 0x02, 0x24, 0x31, 0x0E},  // fire, loop 12
                  {0x00, 0x00, 0x08, 0x01, 0x02, 0x24, 0x00, 0x25}};
  read();
  const std::vector<std::array<QString, 3>> rows = {
      {QStringLiteral("1"), QStringLiteral("2024.03.15 10:20:30"), QStringLiteral("Термо Реле2 - Включено")},
      {QStringLiteral("2"), QStringLiteral("2024.02.01 08:00:00"), QStringLiteral("Пожар ШС12")},
      {QStringLiteral("3"), QStringLiteral("2024.02.01 08:00:00"), QStringLiteral("Неизвестное событие")},
  };
  const RowColour colours[] = {RowColour::Green, RowColour::Red, RowColour::Cyan};
  ASSERT_EQ(tab.events->rowCount(), 3);
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ(cell(r, col), rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]);
      EXPECT_EQ(tab.events->data(tab.events->index(r, col), Qt::BackgroundRole).value<QBrush>().color(),
                rowColour(colours[r]));
    }
}

TEST_F(LogRead, FailureOnTheThirdPageListsWhatArrived) {
  fill(600);
  panel.failures = {{CmdReadBlock, 2, 5}};
  read();
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка чтения регистратора (0503)"));
  EXPECT_EQ(operationColor(), kColorError);
  ASSERT_EQ(tab.events->rowCount(), 64);
  EXPECT_EQ(cell(63, 0), QStringLiteral("64"));
  EXPECT_EQ(tab.events->events(), EventList(panel.events.begin(), panel.events.begin() + 64));
  EXPECT_EQ(batches(), (std::vector<std::pair<int, int>>{{0, 512}})) << "no further batch";
}

TEST_F(LogRead, HeaderFailureChangesNothingElse) {
  tab.events->setEvents(EventList(3));
  panel.failures = {{CmdLog, 0, 7}};
  read();
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка чтения регистратора (0708)"));
  EXPECT_EQ(tab.clockField->text(), QStringLiteral("00.00.0000 00:00:00"));
  EXPECT_EQ(tab.events->rowCount(), 3);
  EXPECT_TRUE(batches().empty());
}

TEST_F(LogRead, ProgressShownWhileTheRecordsArrive) {
  controller.feature<LogActions>().setProgressInterval(1);
  fill(5000);
  // Status waits: the header, the first batch, 16 pages, the second batch,
  // then its pages: hold the worker at the 25th, 6 pages into that batch.
  gate.holdAt = 1;
  tab.readDevice->click();
  while (!gate.holding) QThread::msleep(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tab.readProgress->isVisibleTo(&tab)) << "not before the count is known";
  gate.holdAt = 25;
  while (!gate.holding || gate.sleeps < 25) {
    QCoreApplication::processEvents();
    controller.completionStep();
  }
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_TRUE(tab.readProgress->isVisibleTo(&tab));
  EXPECT_EQ(tab.readProgress->maximum(), 5000);
  EXPECT_EQ(tab.readProgress->value(), (16 + 5) * 32);
  EXPECT_EQ(tab.readProgress->value(), mailbox.progress.load());
  EXPECT_EQ(operationText(), QStringLiteral("Чтение событий прибора...")) << "the texts stay as they are";
  gate.holdAt = -1;
  ASSERT_TRUE(settle(60000));
  EXPECT_FALSE(tab.readProgress->isVisibleTo(&tab));
  EXPECT_EQ(tab.events->rowCount(), 5000);
}

}  // namespace
}  // namespace tirm
