// What a screen reader says through Qt's accessibility interface (the one
// AT-SPI reads): lists named by their captions, check boxes by what they
// show, buttons with their shortcuts, list rows read whole.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "AppFixture.h"
#include "ConfigEditor.h"
#include "ConfigTab.h"
#include "EventListModel.h"
#include "KeyActions.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "UpdateTab.h"

namespace tirm {
namespace {

struct AccessibleNames : test::AppFixture {
  void SetUp() override { controller.startup(StartupStep::FactoryConfiguration); }

  // Shows loop `loop` as type `type` (0 fire, 1 security, 2 not offered).
  void showLoopType(int loop, int type) {
    setLoopType(config().image, loop, type);
    config().editor().showConfig(false);
  }
};

QAccessibleInterface* accessible(QObject* o) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
  EXPECT_NE(a, nullptr);
  return a;
}

// The names of the labels a screen reader reads for `widget`, in order.
QStringList labelledBy(QWidget* widget) {
  QStringList names;
  for (const auto& [target, relation] : accessible(widget)->relations(QAccessible::Label))
    names << target->text(QAccessible::Name);
  return names;
}

// The shown label whose buddy `widget` is: its visible caption.
QLabel* shownCaptionOf(QWidget* window, QWidget* widget) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy() == widget && l->isVisibleTo(window)) return l;
  return nullptr;
}

TEST_F(AccessibleNames, EveryComboBoxIsLabelledByItsVisibleCaption) {
  for (int type : {1, 0, 2}) {
    showLoopType(0, type);
    showLoopType(1, 1 - type % 2);
    // A list's caption is shown with the list's tab.
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
      for (QWidget* page = list; page; page = page->parentWidget())
        if (window.tabs->indexOf(page) >= 0) window.tabs->setCurrentWidget(page);
      QLabel* caption = shownCaptionOf(&window, list);
      ASSERT_NE(caption, nullptr) << "a list without a caption";
      const QStringList names = labelledBy(list);
      ASSERT_FALSE(names.isEmpty()) << caption->text().toStdString();
      EXPECT_EQ(names.first(), caption->text()) << "the caption is read first";
    }
  }
}

// Each time list is read as its caption for the loop type and its loop.
TEST_F(AccessibleNames, TimeListsAreReadWithTheirCaptionAndLoop) {
  struct Case {
    int type;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{1, "Взятие", "Тревога"}, {0, "Перезапрос", "-"}, {2, "-", "-"}};
  for (const Case& c : cases) {
    for (int l = 0; l < 2; ++l) {
      showLoopType(l, c.type);
      const LoopRowWidgets& row = window.configTab->loops[static_cast<std::size_t>(l)];
      const QString loop = QStringLiteral("ШС") + QString::number(l + 1);
      EXPECT_EQ(labelledBy(row.firstTime), QStringList({QString::fromUtf8(c.first), loop})) << c.type;
      EXPECT_EQ(labelledBy(row.secondTime), QStringList({QString::fromUtf8(c.second), loop})) << c.type;
      EXPECT_EQ(labelledBy(row.type), QStringList({loop}));
    }
  }
  // What the list says besides its labels is its chosen item.
  showLoopType(0, 1);
  window.configTab->loops[0].firstTime->setCurrentIndex(1);
  EXPECT_EQ(accessible(window.configTab->loops[0].firstTime)->text(QAccessible::Value), QStringLiteral("15 сек"));
}

TEST_F(AccessibleNames, CheckBoxesAreNamedByTheirCaptionAndFollowTheLoopType) {
  const auto expectNamedByCaption = [this] {
    QSet<QString> names;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
      const QString name = accessible(box)->text(QAccessible::Name);
      EXPECT_FALSE(name.isEmpty());
      EXPECT_FALSE(names.contains(name)) << "two boxes named " << name.toStdString();
      names.insert(name);
      if (box->isEnabled() && !box->text().isEmpty()) {
        EXPECT_TRUE(name.contains(box->text())) << name.toStdString() << " shows " << box->text().toStdString();
      }
    }
  };
  struct Case {
    int type;
    std::array<const char*, 7> names;  // loop 1's boxes A..G
  };
  const Case cases[] = {
      {1, {"Кн. ШС1", "ТМ ШС1", "Тел. ШС1", "Кругл. ШС1", "Авто ШС1", "Тихо ШС1", "ОД ШС1"}},
      {0, {"Кн. ШС1", "ТМ ШС1", "Тел. ШС1", "Кругл. ШС1", "Авто ШС1", "ШПНС ШС1", "Не используется ШС1"}},
      {2, {"Кн. ШС1", "ТМ ШС1", "Тел. ШС1", "Не используется ШС1", "Не используется ШС1",
           "Не используется ШС1", "Не используется ШС1"}},
  };
  for (const Case& c : cases) {
    showLoopType(0, c.type);
    for (std::size_t b = 0; b < 7; ++b)
      EXPECT_EQ(accessible(window.configTab->loops[0].checks[b])->text(QAccessible::Name), QString::fromUtf8(c.names[b]))
          << "type " << c.type << " box " << b;
    if (c.type != 2) expectNamedByCaption();  // type 2 repeats "not used" on purpose
  }
  // The factory configuration's fire loop 2.
  EXPECT_EQ(accessible(window.configTab->loops[1].checks[5])->text(QAccessible::Name), QStringLiteral("ШПНС ШС2"));
}

TEST_F(AccessibleNames, EveryButtonWithAShortcutReportsItAsItsKeyBinding) {
  int withShortcut = 0;
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    if (button->shortcut().isEmpty()) continue;
    ++withShortcut;
    QAccessibleActionInterface* actions = accessible(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList({button->shortcut().toString(QKeySequence::NativeText)}))
        << button->text().toStdString();
  }
  EXPECT_EQ(withShortcut, 17) << "every panel and file button of the five tabs but the clock write";
}

// Every panel and file button, by tab, with its keys; the README lists the same.
TEST_F(AccessibleNames, PanelAndFileButtonsHaveTheirShortcuts) {
  struct Case {
    QPushButton* button;
    const char* keys;
  };
  const Case cases[] = {
      {window.configTab->readDevice, "Ctrl+R"},  {window.configTab->readFile, "Ctrl+O"},
      {window.configTab->writeDevice, "Ctrl+U"}, {window.configTab->writeFile, "Ctrl+S"},
      {window.logTab->readDevice, "Ctrl+R"},     {window.logTab->readFile, "Ctrl+O"},
      {window.logTab->saveReport, "Ctrl+Shift+S"}, {window.logTab->saveFile, "Ctrl+S"},
      {window.logTab->writeTime, ""},            {window.keysTab->readDevice, "Ctrl+R"},
      {window.keysTab->readFile, "Ctrl+O"},      {window.keysTab->writeDevice, "Ctrl+U"},
      {window.keysTab->writeFile, "Ctrl+S"},     {window.stateTab->readDevice, "Ctrl+R"},
      {window.stateTab->readImei, "Ctrl+I"},     {window.updateTab->openFile, "Ctrl+O"},
      {window.updateTab->update, "Ctrl+U"},      {window.updateTab->writeSounds, "Ctrl+Shift+U"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.button->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.button->text().toStdString();
}

// Every cell of a list says its own text: the row is announced through the
// view's own table (row and column headers, selection), not by repeating
// the whole row in every cell.
void expectCellsSayTheirOwnText(QTabWidget* tabs, QAbstractItemView* view, int rows) {
  tabs->setCurrentWidget(view->parentWidget());  // a list lays its rows out once shown
  QApplication::processEvents();
  QAccessibleTableInterface* table = accessible(view)->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), rows);
  ASSERT_EQ(table->columnCount(), view->model()->columnCount());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < table->columnCount(); ++c) {
      QAccessibleInterface* cell = table->cellAt(r, c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->text(QAccessible::Name), view->model()->index(r, c).data().toString()) << r << "," << c;
    }
}

TEST_F(AccessibleNames, ListCellsSayTheirOwnText) {
  window.show();
  LogTab& log = *window.logTab;
  EventList events(2);
  events[1] = {0x01, 0x30, 0x12, 0x15, 0x06, 0x24, 0x00, 0x00};
  log.events->setEvents(events);
  expectCellsSayTheirOwnText(window.tabs, log.eventList, 2);

  StateTab& state = *window.stateTab;
  state.showState(StateRecord{});
  expectCellsSayTheirOwnText(window.tabs, state.stateList, state.stateList->topLevelItemCount());

  KeysTab& keys = *window.keysTab;
  controller.feature<KeyActions>().keys()[0].fill(0xFF);
  controller.feature<KeyActions>().showKeyList(0);
  expectCellsSayTheirOwnText(window.tabs, keys.keyList, 32);
  EXPECT_EQ(accessible(keys.keyList)->tableInterface()->cellAt(31, 1)->text(QAccessible::Name),
            QStringLiteral("Отсутствует"));
}

// The arrow keys move the current row; its cell says its own text.
TEST_F(AccessibleNames, ArrowKeysMoveTheCurrentRow) {
  window.show();
  window.tabs->setCurrentWidget(window.stateTab);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.stateTab->showState(StateRecord{});
  QTreeWidget* list = window.stateTab->stateList;
  list->setCurrentItem(list->topLevelItem(0), 1);  // a cell of the second column
  QTest::keyClick(list, Qt::Key_Down);
  const QModelIndex current = list->currentIndex();
  ASSERT_EQ(current.row(), 1);
  QAccessibleInterface* cell = accessible(list)->tableInterface()->cellAt(current.row(), current.column());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), list->topLevelItem(1)->text(current.column()));
  EXPECT_TRUE(cell->state().selected) << "the row is selected, as a screen reader announces it";
}

}  // namespace
}  // namespace tirm
