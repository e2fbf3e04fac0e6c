// Finding and filtering on the log tab: the search field, the loop, kind
// and date filters, the count, the time line and the table of the shown
// rows, on a log loaded from a journal file as the user loads one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include "AppFixture.h"
#include "EventCsv.h"
#include "EventListModel.h"
#include "EventTimelineView.h"
#include "JournalFile.h"
#include "LogActions.h"
#include "LogTab.h"
#include "TempFiles.h"

namespace tirm {
namespace {

constexpr BcdDateTime kClock{0x30, 0x20, 0x10, 0x15, 0x03, 0x24};

// year, month, day, hour as decimal numbers; written as BCD.
EventRecord at(int year, int month, int day, int hour, uint8_t code, uint8_t loop = 0) {
  const auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
  return {0x30, 0x20, bcd(hour), bcd(day), bcd(month), bcd(year), static_cast<uint8_t>(loop << 2), code};
}

const EventList kLog = {
    at(24, 3, 14, 22, 12, 1),  // 1 Норма ШС1
    at(24, 3, 15, 2, 17, 1),   // 2 Тревога охранный ШС1
    at(24, 3, 15, 2, 18),      // 3 Запущено оповещение
    at(24, 3, 15, 3, 1),       // 4 Нет сети 220
    at(24, 3, 16, 9, 14, 2),   // 5 Пожар ШС2
    at(24, 3, 16, 9, 0),       // 6 220 норма
    at(24, 3, 17, 9, 10, 12),  // 7 Снят с охраны ШС12
};

struct LogFilterTest : test::AppFixture, test::TempFiles {
  LogTab& tab = *window.logTab;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.tabs->setCurrentWidget(&tab);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    load(kLog);
  }
  // Through "Из файла", as the user shows a saved log.
  void load(const EventList& events) {
    const std::vector<uint8_t> bytes = journalBytes(kClock, events);
    const QString p = path(QStringLiteral("shown.bin"));
    write(p, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    dialogs.fileNames = {p};
    tab.readFile->click();
  }
  // The "№" column of the rows shown, in order.
  std::vector<int> shownNumbers() const {
    std::vector<int> out;
    for (int r = 0; r < tab.events->rowCount(); ++r) out.push_back(tab.events->index(r, 0).data().toInt());
    return out;
  }
  static QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Typed one key at a time, as the user types (QTest takes Latin keys only).
  static void type(QLineEdit* field, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
  static void choose(QComboBox* box, const char* item) {
    const int i = box->findText(QString::fromUtf8(item));
    ASSERT_GE(i, 0) << item;
    box->setCurrentIndex(i);
  }
  int shownInTimeline() const {
    int n = 0;
    for (const TimelineBar& b : tab.timeline->timeline().bars) n += b.count;
    return n;
  }
};

TEST_F(LogFilterTest, ItemsComeFromTheLogAndTheEventTable) {
  EXPECT_EQ(items(tab.loopFilter), QStringList({"Все", "ШС1", "ШС2", "ШС12"}));
  EXPECT_EQ(items(tab.kindFilter),
            QStringList({"Все", "Тревоги", "Неисправности", "Взятие и снятие", "Питание", "Служебные"}));
  EXPECT_EQ(tab.fromDate->date(), QDate(2024, 3, 14));
  EXPECT_EQ(tab.toDate->date(), QDate(2024, 3, 17));
  EXPECT_EQ(tab.shownCount->text(), QStringLiteral("Показано 7 из 7"));
  EXPECT_EQ(tab.search->accessibleName(), QStringLiteral("Поиск событий"));
  EXPECT_EQ(tab.timeline->accessibleName(), QStringLiteral("График событий"));
}

// Each filter alone and together; rows keep their numbers in the whole log.
TEST_F(LogFilterTest, FiltersCombineAndRowsKeepTheirNumbers) {
  struct Case {
    const char* text;
    const char* loop;
    const char* kind;
    QDate from, to;  // null: the field left at the log's limit
    std::vector<int> numbers;
  };
  const QDate none;
  const Case cases[] = {
      {"", "Все", "Все", none, none, {1, 2, 3, 4, 5, 6, 7}},
      {"шс1", "Все", "Все", none, none, {1, 2, 7}},
      {"ПОЖАР", "Все", "Все", none, none, {5}},
      {"2024.03.15 02", "Все", "Все", none, none, {2, 3}},
      {"", "ШС1", "Все", none, none, {1, 2}},
      {"", "Все", "Тревоги", none, none, {2, 3, 5}},
      {"", "Все", "Питание", none, none, {4, 6}},
      {"", "Все", "Все", {2024, 3, 15}, {2024, 3, 15}, {2, 3, 4}},
      {"", "Все", "Все", {2024, 3, 16}, none, {5, 6, 7}},
      {"", "Все", "Все", none, {2024, 3, 15}, {1, 2, 3, 4}},
      {"тревога", "ШС1", "Тревоги", {2024, 3, 15}, {2024, 3, 15}, {2}},
      {"", "ШС2", "Питание", none, none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.loop + " " + c.kind);
    tab.clearFilters->click();
    type(tab.search, QString::fromUtf8(c.text));
    choose(tab.loopFilter, c.loop);
    choose(tab.kindFilter, c.kind);
    if (c.from.isValid()) tab.fromDate->setDate(c.from);
    if (c.to.isValid()) tab.toDate->setDate(c.to);
    EXPECT_EQ(shownNumbers(), c.numbers);
    EXPECT_EQ(tab.shownCount->text(), QStringLiteral("Показано %1 из 7").arg(c.numbers.size()));
    EXPECT_EQ(shownInTimeline(), static_cast<int>(c.numbers.size())) << "the picture follows the filters";
  }
}

TEST_F(LogFilterTest, ClearingAndANewLogShowTheWholeLog) {
  type(tab.search, QStringLiteral("норма"));
  choose(tab.loopFilter, "ШС1");
  tab.fromDate->setDate({2024, 3, 15});
  ASSERT_EQ(shownNumbers(), std::vector<int>{});
  tab.clearFilters->click();
  EXPECT_EQ(shownNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(tab.search->text().isEmpty());
  EXPECT_EQ(tab.loopFilter->currentText(), QStringLiteral("Все"));
  EXPECT_EQ(tab.fromDate->date(), QDate(2024, 3, 14));

  choose(tab.kindFilter, "Питание");
  load({at(25, 1, 2, 3, 0), at(25, 1, 2, 4, 14, 5)});
  EXPECT_EQ(shownNumbers(), (std::vector<int>{1, 2}));
  EXPECT_EQ(tab.kindFilter->currentText(), QStringLiteral("Все"));
  EXPECT_EQ(items(tab.loopFilter), QStringList({"Все", "ШС5"}));
  EXPECT_EQ(tab.shownCount->text(), QStringLiteral("Показано 2 из 2"));
}

// A record whose digits are no date is shown until a date bound is set.
TEST_F(LogFilterTest, UndatedRecordsLeaveOnlyWithADateBound) {
  load({at(24, 3, 15, 1, 0), {0, 0, 0, 0, 0, 0, 0, 1}, at(24, 3, 16, 1, 0)});
  EXPECT_EQ(shownNumbers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tab.timeline->timeline().undated, 1);
  tab.toDate->setDate({2024, 3, 15});
  EXPECT_EQ(shownNumbers(), (std::vector<int>{1}));
  load({{0, 0, 0, 0, 0, 0, 0, 1}});
  EXPECT_FALSE(tab.fromDate->isEnabled()) << "no dates to choose from";
  EXPECT_EQ(shownNumbers(), (std::vector<int>{1}));
}

TEST_F(LogFilterTest, CtrlFPutsTheCursorInTheSearchFieldOfTheShownTab) {
  tab.eventList->setFocus();
  QTest::keyClick(tab.eventList, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), tab.search);
  window.tabs->setCurrentIndex(0);
  QWidget* other = QApplication::focusWidget();
  QTest::keyClick(other ? other : &window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_NE(QApplication::focusWidget(), tab.search) << "only while the log tab is shown";
}

// The table holds the shown rows with their numbers; the journal still holds the whole log.
TEST_F(LogFilterTest, TableSavesTheShownRowsJournalTheWholeLog) {
  choose(tab.kindFilter, "Тревоги");
  dialogs.fileNames = {path(QStringLiteral("alarms"))};
  tab.saveTable->click();
  const std::string expected = eventsCsv(kLog, std::vector<int>{1, 2, 4});
  EXPECT_EQ(read(path(QStringLiteral("alarms.csv"))), QByteArray::fromStdString(expected));
  EXPECT_TRUE(read(path(QStringLiteral("alarms.csv"))).contains("\r\n5,2024.03.16 09:20:30,Пожар ШС2,2\r\n"));
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);  // the load, then the table
  EXPECT_TRUE(dialogs.fileDialogs[1].save);
  EXPECT_EQ(dialogs.fileDialogs[1].title, QStringLiteral("Сохранить журнал"));
  EXPECT_EQ(dialogs.fileDialogs[1].presetName, QStringLiteral("REG"));
  EXPECT_EQ(dialogs.fileDialogs[1].filter, QStringLiteral("CSV (*.csv);;All files (*.*)"));
  EXPECT_EQ(operationText(), QStringLiteral("Таблица успешно сохранена"));

  // An existing table: overwritten only after a "Да".
  choose(tab.kindFilter, "Питание");
  dialogs.answers = {false};
  dialogs.fileNames = {path(QStringLiteral("alarms"))};
  tab.saveTable->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(read(path(QStringLiteral("alarms.csv"))), QByteArray::fromStdString(expected));

  dialogs.fileNames = {path(QStringLiteral("log"))};
  tab.saveFile->click();
  EXPECT_EQ(read(path(QStringLiteral("log.bin"))).size(), 6 + 8 * 7) << "the journal keeps the whole log";

  // Nothing shown: nothing to save, no dialog.
  type(tab.search, QStringLiteral("нет такого"));
  ASSERT_EQ(tab.events->rowCount(), 0);
  const std::size_t dialogsBefore = dialogs.fileDialogs.size();
  tab.saveTable->click();
  EXPECT_EQ(dialogs.fileDialogs.size(), dialogsBefore);
}

// Hovering a bar names its count; a click or Enter on it selects its first event.
TEST_F(LogFilterTest, TimelineBarsNameTheirCountAndSelectTheirFirstEvent) {
  const EventTimelineView* view = tab.timeline;
  const Timeline& t = view->timeline();
  ASSERT_EQ(t.unit, TimelineUnit::Hour);
  ASSERT_EQ(t.bars.size(), 60u) << "14 March 22:00 to 17 March 09:00";
  EXPECT_EQ(view->barText(4), QStringLiteral("2024.03.15 02:00-03:00: 2 события"));

  const QPoint point = view->barRect(4).center();
  QHelpEvent hover(QEvent::ToolTip, point, tab.timeline->mapToGlobal(point));
  QApplication::sendEvent(tab.timeline, &hover);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("2024.03.15 02:00-03:00: 2 события"));
  QToolTip::hideText();

  QTest::mouseClick(tab.timeline, Qt::LeftButton, {}, point);
  EXPECT_EQ(tab.eventList->currentIndex().row(), 1);
  EXPECT_EQ(tab.eventList->currentIndex().siblingAtColumn(0).data().toInt(), 2);
  EXPECT_TRUE(tab.eventList->selectionModel()->isRowSelected(1, {}));

  // Filtered: the bars count the shown rows only and point into them.
  choose(tab.kindFilter, "Питание");
  ASSERT_EQ(shownNumbers(), (std::vector<int>{4, 6}));
  const Timeline& power = view->timeline();
  ASSERT_EQ(power.bars.size(), 31u) << "15 March 03:00 to 16 March 09:00";
  QTest::mouseClick(tab.timeline, Qt::LeftButton, {}, view->barRect(30).center());
  EXPECT_EQ(tab.eventList->currentIndex().siblingAtColumn(0).data().toInt(), 6);

  // From the keyboard: Home, the arrows over the bars with events, Enter.
  tab.timeline->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tab.timeline, Qt::Key_Home);
  QTest::keyClick(tab.timeline, Qt::Key_Right);
  EXPECT_EQ(view->currentBar(), 30);
  EXPECT_EQ(tab.timeline->accessibleDescription(), QStringLiteral("2024.03.16 09:00-10:00: 1 событие"));
  QTest::keyClick(tab.timeline, Qt::Key_Left);
  QTest::keyClick(tab.timeline, Qt::Key_Return);
  EXPECT_EQ(tab.eventList->currentIndex().siblingAtColumn(0).data().toInt(), 4);
  EXPECT_EQ(QApplication::focusWidget(), tab.eventList);
}

TEST_F(LogFilterTest, TabReachesTheNewControlsInReadingOrder) {
  const std::vector<QWidget*> order = {tab.search,   tab.loopFilter, tab.kindFilter, tab.fromDate, tab.toDate,
                                       tab.clearFilters, tab.saveTable, tab.timeline, tab.eventList, tab.readDevice};
  tab.search->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "stop " << i;
  }
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back to stop " << i;
  }
}

// At the program's font and at a larger one, every caption and the longest
// texts the controls take are shown whole inside the working area.
TEST_F(LogFilterTest, TextsFitTheirControls) {
  load({at(24, 3, 14, 22, 12, 63), at(24, 3, 14, 22, 12, 1)});
  const QFont original = QApplication::font();
  for (const int pixels : {11, 14}) {
    SCOPED_TRACE(pixels);
    QFont font = original;
    font.setPixelSize(pixels);
    QApplication::setFont(font);
    tab.shownCount->setText(QStringLiteral("Показано 65535 из 65535"));
    for (int round = 0; round < 3; ++round) {
      QApplication::processEvents();
      for (QWidget* w : tab.findChildren<QWidget*>())
        if (w->layout()) w->layout()->activate();
    }
    for (QLabel* label : tab.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&tab) || label->text().isEmpty()) continue;
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{tab.clearFilters, tab.saveTable, tab.loopFilter,
                                                      tab.kindFilter, tab.fromDate, tab.toDate}) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << w->accessibleName().toStdString() << w->objectName().toStdString();
    }
    EXPECT_GE(tab.search->width(), tab.search->fontMetrics().horizontalAdvance(tab.search->placeholderText()));
    const QWidget* left = tab.eventList->parentWidget();
    for (QWidget* w : left->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&tab) || w->parentWidget()->parentWidget() != left) continue;
      EXPECT_LE(w->mapTo(left, QPoint(w->width(), 0)).x(), 684) << "inside the working area";
    }
  }
  QApplication::setFont(original);
}

}  // namespace
}  // namespace tirm
