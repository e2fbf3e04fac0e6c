#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "KeyActions.h"
#include "ConfigTab.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "UpdateTab.h"
#include "Widgets.h"

namespace tirm {
namespace {

using MainWindowTest = test::AppFixture;

TEST_F(MainWindowTest, WindowTabsAndStatusStrip) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("ТИРМ-2 GSM Vero v2.0"));
  EXPECT_EQ(window.size(), QSize(895, 392));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QStringList captions = {"Конфигуратор", "Регистратор", "Ключи Touch Memory", "Состояние прибора",
                                "Обновление ПО прибора"};
  ASSERT_EQ(window.tabs->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(window.tabs->tabText(i), captions[i]);
  EXPECT_EQ(window.statusStrip->connection->width(), 230);
  EXPECT_EQ(window.statusStrip->deviceType->width(), 320);
  EXPECT_EQ(window.statusStrip->operation->width(), 336);
  EXPECT_TRUE(window.statusStrip->operation->text().isEmpty());
  EXPECT_EQ(window.keyPicture.size(), QSize(130, 85)) << "the key picture is decoded with the window";
}

// Every button of every tab with its caption, group and tooltip.
TEST_F(MainWindowTest, ButtonsCarryTheirCaptionsAndTooltips) {
  struct Case {
    QWidget* tab;
    const char* group;
    const char* caption;
    const char* tooltip;
  };
  const Case cases[] = {
      {window.configTab, "Прочитать конфигурацию:", "Из прибора", "Прочитать конфигурацию из прибора"},
      {window.configTab, "Прочитать конфигурацию:", "Из файла", "Прочитать конфигурацию из файла"},
      {window.configTab, "Сохранить конфигурацию:", "В прибор", "Сохранить конфигурацию в прибор"},
      {window.configTab, "Сохранить конфигурацию:", "В файл", "Сохранить конфигурацию в файл"},
      {window.configTab, "", "Заводская конфигурация", "Заводская конфигурация"},
      {window.configTab, nullptr, "Термоконтроль", "Настройка параметров термоконтроля"},
      {window.logTab, "Прочитать события:", "Из прибора", "Прочитать время и события из прибора"},
      {window.logTab, "Прочитать события:", "Из файла", "Прочитать время и события из файла"},
      {window.logTab, "Сохранить события:", "В отчет", "Сохранить время и события в отчет"},
      {window.logTab, "Сохранить события:", "В файл", "Сохранить время и события в файл"},
      {window.logTab, "Редактировать время:", "Текущее время", "Отобразить системную дату и время"},
      {window.logTab, "Редактировать время:", "Записать время", "Записать дату и время в регистратор"},
      {window.keysTab, "Прочитать ключи:", "Из прибора", "Считать ключи из прибора"},
      {window.keysTab, "Прочитать ключи:", "Из файла", "Считать ключи из файла"},
      {window.keysTab, "Сохранить ключи:", "В прибор", "Сохранить ключи в прибор"},
      {window.keysTab, "Сохранить ключи:", "В файл", "Сохранить ключи в файл"},
      {window.stateTab, "Прочитать состояние:", "Из прибора", "Считать состояние из прибора"},
      {window.stateTab, "", "Прочитать IMEI прибора", "Считать IMEI с прибора"},
      {window.updateTab, "Обновление ПО:", "Открыть файл", "Открыть файл обновления ПО"},
      {window.updateTab, "Обновление ПО:", "Обновить", "Запуск процедуры обновления ПО прибора"},
      {window.updateTab, "Звуковые файлы:", "Запись звуковых файлов", "Запись звуковых файлов для голосового оповещения"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QPushButton* found = nullptr;
    for (QPushButton* b : c.tab->findChildren<QPushButton*>()) {
      auto* box = qobject_cast<QGroupBox*>(b->parentWidget());
      const bool groupMatches = !c.group || (box ? box->title() == QString::fromUtf8(c.group) : *c.group == 0);
      if (b->text() == QString::fromUtf8(c.caption) && groupMatches) found = b;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->toolTip(), QString::fromUtf8(c.tooltip));
  }
  EXPECT_FALSE(window.updateTab->update->isEnabled()) << "disabled until an update file is opened";
  EXPECT_TRUE(window.updateTab->description->text().isEmpty());
}

TEST_F(MainWindowTest, ListViewColumns) {
  struct Case {
    QTreeView* view;
    std::vector<std::pair<const char*, int>> columns;
    int height;
  };
  // The event list shares its 340 pixels with the search, filters and time line above it.
  const Case cases[] = {
      {window.logTab->eventList, {{"№", 40}, {"Дата, Время", 120}, {"Событие", 503}}, 234},
      {window.keysTab->keyList, {{"№", 30}, {"Код ключа", 130}, {"ФИО", 368}, {"Используется", 135}}, 340},
      {window.stateTab->stateList, {{"Параметр", 330}, {"Состояние", 333}}, 340},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.view->model()->columnCount(), static_cast<int>(c.columns.size()));
    EXPECT_EQ(c.view->size(), QSize(684, c.height));
    EXPECT_EQ(c.view->selectionBehavior(), QAbstractItemView::SelectRows);
    for (int i = 0; i < c.view->model()->columnCount(); ++i) {
      EXPECT_EQ(c.view->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(c.columns[i].first));
      EXPECT_EQ(c.view->columnWidth(i), c.columns[i].second) << c.columns[i].first;
    }
  }
  EXPECT_EQ(window.logTab->clockField->text(), QStringLiteral("00.00.0000 00:00:00"));
}

TEST_F(MainWindowTest, NotificationRowLimitsAndTooltips) {
  ConfigTab& tab = *window.configTab;
  struct Case {
    QLineEdit* field;
    int limit;
    const char* tooltip;
  };
  const Case cases[] = {
      {tab.deviceName, 7, "Наименование прибора в SMS"},
      {tab.sim1Balance, 5, "Код запроса баланса для SIM1"},
      {tab.sim2Balance, 5, "Код запроса баланса для SIM2"},
      {tab.password, 7, "Пароль управления прибором"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tooltip);
    EXPECT_EQ(c.field->toolTip(), QString::fromUtf8(c.tooltip));
    c.field->clear();
    QTest::keyClicks(c.field, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(c.field->text().size(), c.limit) << "typing past the limit is refused";
    c.field->clear();
    c.field->insert(QStringLiteral("ЖжЖжЖжЖжЖж"));
    EXPECT_EQ(c.field->text().size(), c.limit) << "typing past the limit is refused";
  }
  EXPECT_EQ(tab.ringCount->toolTip(), QStringLiteral("Количество звонков"));
}

TEST_F(MainWindowTest, RingCountMovesByArrowsOnlyWithin1To10) {
  ArrowSpinBox* spin = window.configTab->ringCount;
  spin->setValue(3);
  QTest::keyClicks(spin, QStringLiteral("7"));
  EXPECT_EQ(spin->value(), 3) << "no typing";
  spin->setValue(10);
  spin->stepUp();
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->value(), 10);
  spin->setValue(1);
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(spin->value(), 1);
  spin->setValue(0);
  EXPECT_EQ(spin->value(), 1);
}

TEST_F(MainWindowTest, PhoneRows) {
  ConfigTab& tab = *window.configTab;
  for (int r = 0; r < kPhoneSlots; ++r) {
    const PhoneRowWidgets& row = tab.phones[r];
    const QString number = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(row.label->text(), number);
    EXPECT_EQ(row.number->toolTip(), QStringLiteral("Телефонный номер"));
    EXPECT_EQ(row.number->width(), 100);
    for (int c = 0; c < kPhoneFlagCount; ++c) {
      EXPECT_EQ(row.flags[c]->toolTip(), QString::fromUtf8(kPhoneFlagColumns[c].tooltip));
      EXPECT_TRUE(row.flags[c]->text().isEmpty());
      EXPECT_EQ(row.flags[c]->accessibleName(), QString::fromUtf8(kPhoneFlagColumns[c].heading) + " " + number);
    }
  }
  const QStringList headings = {"SMS", "GSM", "Упр.", "Трев.", "Наруш.", "Пож.", "Вним.",
                                "Неиспр.", "Пит.", "Сер.", "Темп.", "Врм.", "ФИО"};
  QStringList shown;
  for (QLabel* l : tab.findChildren<QLabel*>())
    if (l->parentWidget() == &tab && headings.contains(l->text())) shown << l->text();
  EXPECT_EQ(shown.size(), 13);
}

TEST_F(MainWindowTest, PhoneFieldKeepsDigitsAndPlusOnly) {
  QLineEdit* field = window.configTab->phones[0].number;
  field->clear();
  field->insert(QStringLiteral("+7 (912) 345-67-89"));  // what a paste does
  EXPECT_EQ(field->text(), QStringLiteral("+79123456789"));
  EXPECT_EQ(field->cursorPosition(), field->text().size());

  field->setText(QStringLiteral("+7912"));
  field->setCursorPosition(2);
  QTest::keyClicks(field, QStringLiteral("5"));
  EXPECT_EQ(field->text(), QStringLiteral("+75912"));
  EXPECT_EQ(field->cursorPosition(), 3) << "an unfiltered change keeps the caret";
  QTest::keyClicks(field, QStringLiteral("a"));
  EXPECT_EQ(field->text(), QStringLiteral("+75912"));

  field->setText(QStringLiteral("123456789012345"));
  QTest::keyClicks(field, QStringLiteral("6"));
  EXPECT_EQ(field->text(), QStringLiteral("123456789012345")) << "15 characters at most";
}

TEST_F(MainWindowTest, LoopRowsAndRightColumn) {
  ConfigTab& tab = *window.configTab;
  for (int l = 0; l < 2; ++l) {
    const LoopRowWidgets& row = tab.loops[l];
    EXPECT_EQ(row.label->text(), QStringLiteral("ШС%1").arg(l + 1));
    EXPECT_EQ(row.type->toolTip(), QStringLiteral("Выбор типа ШС%1").arg(l + 1));
    ASSERT_EQ(row.type->count(), 2);
    EXPECT_EQ(row.type->itemText(0), QStringLiteral("ШСП"));
    EXPECT_EQ(row.type->itemText(1), QStringLiteral("ШСО"));
    EXPECT_EQ(row.checks[0]->toolTip(), QStringLiteral("Управление кнопкой на приборе"));
    EXPECT_EQ(row.checks[1]->toolTip(), QStringLiteral("Управление ключем ТМ"));
    EXPECT_EQ(row.checks[2]->toolTip(), QStringLiteral("Управление по SMS"));
  }
  const std::pair<QButtonGroup*, QStringList> groups[] = {
      {tab.relays[0], {"ПЦН", "Ручной", "Терм."}},
      {tab.relays[1], {"ПЦН", "Ручной", "Терм.", "Альт."}},
      {tab.relays[2], {"ПЦН", "Ручной", "Терм.", "Альт."}},
      {tab.outputT, {"Табло", "СО"}},
      {tab.outputC, {"Сирена", "Реч. ОП"}},
      {tab.pollPeriod, {"0.3 Сек.", "3 Сек."}},
  };
  for (const auto& [group, captions] : groups) {
    ASSERT_EQ(group->buttons().size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(group->button(i)->text(), captions[i]);
  }
  EXPECT_EQ(tab.relays[1]->button(3)->toolTip(), QStringLiteral("Режим работы Реле №2: Альтернативный"));
  EXPECT_EQ(tab.outputFaultControl->text(), QStringLiteral("Контроль выходов -Т/-С"));
  EXPECT_EQ(tab.faultSoundOff->toolTip(), QStringLiteral("Отключение звука неисправности"));
  EXPECT_EQ(tab.pollPeriod->button(1)->toolTip(), QStringLiteral("Время опроса ШС 3 секунды"));
}

TEST_F(MainWindowTest, KeyListStartsWith32EmptySlots) {
  controller.feature<KeyActions>().showKeyList(0);
  QTreeWidget* list = window.keysTab->keyList;
  ASSERT_EQ(list->topLevelItemCount(), 32);
  EXPECT_EQ(list->topLevelItem(31)->text(0), QStringLiteral("32"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Отсутствует"));
  EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("Нет"));
  EXPECT_EQ(window.keysTab->selectedRow(), 0);
}

}  // namespace
}  // namespace tirm
