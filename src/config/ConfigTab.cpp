#include "ConfigTab.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Widgets.h"

namespace tirm {
namespace {

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w, int h = 20) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

struct OptionText {
  const char* caption;
  const char* tooltip;
};

// A framed group of mutually exclusive options; ids are the stored values.
QGroupBox* optionGroup(const QString& title, const QString& secondLine,
                       std::initializer_list<OptionText> options, QButtonGroup*& group,
                       QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setAlignment(Qt::AlignHCenter);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(3, 0, 1, 1);
  column->setSpacing(0);
  if (!secondLine.isEmpty()) {
    auto* second = new QLabel(secondLine, box);
    second->setAlignment(Qt::AlignHCenter);
    column->addWidget(second);
  }
  group = new QButtonGroup(box);
  int id = 0;
  for (const auto& o : options) {
    auto* radio = new QRadioButton(QString::fromUtf8(o.caption), box);
    radio->setToolTip(QString::fromUtf8(o.tooltip));
    group->addButton(radio, id++);
    column->addWidget(radio);
  }
  column->addStretch();
  return box;
}

}  // namespace

ConfigTab::ConfigTab(QWidget* parent) : QWidget(parent) {
  buildNotificationRow();
  buildPhoneBlock();
  buildLoopRows();
  buildRightColumn();
}

void ConfigTab::buildNotificationRow() {
  label(QStringLiteral("Настройки оповещения по SMS/GSM"), this, 4, 0, 300, 18);
  auto* row = new QWidget(this);
  row->setGeometry(2, 19, 682, 22);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(3);
  const auto add = [row, h](const QString& caption, QWidget* field, int width) {
    auto* l = new QLabel(caption, row);
    l->setBuddy(field);
    field->setParent(row);
    field->setFixedSize(width, 20);
    h->addWidget(l);
    h->addWidget(field);
  };
  deviceName = makeLineEdit(7, QStringLiteral("Наименование прибора в SMS"), row);
  add(QStringLiteral("Прибор:"), deviceName, 62);
  ringCount = new ArrowSpinBox(row);
  ringCount->setRange(1, 10);
  ringCount->setToolTip(QStringLiteral("Количество звонков"));
  add(QStringLiteral("Звонков:"), ringCount, 40);
  sim1Balance = makeLineEdit(5, QStringLiteral("Код запроса баланса для SIM1"), row);
  add(QStringLiteral("Баланс SIM1:"), sim1Balance, 48);
  sim2Balance = makeLineEdit(5, QStringLiteral("Код запроса баланса для SIM2"), row);
  add(QStringLiteral("Баланс SIM2:"), sim2Balance, 48);
  password = makeLineEdit(7, QStringLiteral("Пароль управления прибором"), row);
  add(QStringLiteral("Пароль:"), password, 62);
  h->addStretch();
  thermo = makeButton(QStringLiteral("Термоконтроль"), QStringLiteral("Настройка параметров термоконтроля"), row);
  h->addWidget(thermo);
}

void ConfigTab::buildPhoneBlock() {
  constexpr int kFirstFlagX = 130, kFlagStep = 42, kHeadY = 60, kFirstRowY = 78, kRowStep = 20;
  label(QStringLiteral("Телефонные номера:"), this, 4, 44, 200, 16);
  for (int c = 0; c < kPhoneFlagCount; ++c) {
    auto* heading = label(QString::fromUtf8(kPhoneFlagColumns[c].heading), this,
                          kFirstFlagX + kFlagStep * c - 16, kHeadY, kFlagStep + 6, 16);
    heading->setAlignment(Qt::AlignHCenter);
  }
  for (int r = 0; r < kPhoneSlots; ++r) {
    PhoneRowWidgets& row = phones[r];
    const int y = kFirstRowY + kRowStep * r;
    const QString number = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
    row.label = label(number, this, 4, y, 20);
    row.number = new QLineEdit(this);
    row.number->setToolTip(QStringLiteral("Телефонный номер"));
    // A pasted number is cleaned before the length limit applies.
    row.number->setValidator(new FilterValidator(phoneDigitsFilter(), 15, row.number));
    row.number->setGeometry(24, y, 100, 19);
    row.number->setAccessibleName(QStringLiteral("Телефон ") + number);
    row.label->setBuddy(row.number);
    for (int c = 0; c < kPhoneFlagCount; ++c) {
      auto* box = new QCheckBox(this);
      box->setGeometry(kFirstFlagX + kFlagStep * c, y, 16, 20);
      box->setToolTip(QString::fromUtf8(kPhoneFlagColumns[c].tooltip));
      box->setAccessibleName(QString::fromUtf8(kPhoneFlagColumns[c].heading) + QLatin1Char(' ') + number);
      row.flags[c] = box;
    }
  }
}

void ConfigTab::buildLoopRows() {
  // Check boxes A..G; captions and tooltips follow the loop type.
  constexpr std::array<std::array<int, 2>, 7> kChecks{{{96, 38}, {134, 36}, {170, 46}, {216, 56},
                                                       {272, 48}, {320, 56}, {376, 40}}};
  for (int l = 0; l < 2; ++l) {
    LoopRowWidgets& row = loops[l];
    const int y = 284 + 22 * l;
    const QString loop = QString::number(l + 1);
    row.label = label(QStringLiteral("ШС") + loop, this, 4, y, 30);
    row.type = new QComboBox(this);
    row.type->addItems({QStringLiteral("ШСП"), QStringLiteral("ШСО")});
    row.type->setToolTip(QStringLiteral("Выбор типа ШС") + loop);
    row.type->setAccessibleName(QStringLiteral("Тип ШС") + loop);
    row.type->setGeometry(34, y, 58, 20);
    row.label->setBuddy(row.type);
    for (int c = 0; c < 7; ++c) {
      auto* box = new QCheckBox(QStringLiteral("-"), this);
      box->setGeometry(kChecks[c][0], y, kChecks[c][1], 20);
      row.checks[c] = box;
    }
    row.checks[0]->setText(QStringLiteral("Кн."));
    row.checks[0]->setToolTip(QStringLiteral("Управление кнопкой на приборе"));
    row.checks[1]->setText(QStringLiteral("ТМ"));
    row.checks[1]->setToolTip(QStringLiteral("Управление ключем ТМ"));
    row.checks[2]->setText(QStringLiteral("Тел."));
    row.checks[2]->setToolTip(QStringLiteral("Управление по SMS"));
    for (int c = 3; c < 7; ++c) row.checks[c]->setAccessibleName(QStringLiteral("ШС%1 флажок %2").arg(loop).arg(c + 1));
    row.firstTimeLabel = label(QStringLiteral("-"), this, 417, y, 68);
    row.firstTime = new QComboBox(this);
    row.firstTime->setGeometry(485, y, 64, 20);
    row.firstTime->setAccessibleName(QStringLiteral("Время 1 ШС") + loop);
    row.secondTimeLabel = label(QStringLiteral("-"), this, 552, y, 52);
    row.secondTime = new QComboBox(this);
    row.secondTime->setGeometry(606, y, 74, 20);
    row.secondTime->setAccessibleName(QStringLiteral("Время 2 ШС") + loop);
  }
}

void ConfigTab::buildRightColumn() {
  auto* column = new QWidget(this);
  column->setGeometry(684, 0, 202, 340);
  // The column is as narrow as on the original workstations: a pixel less
  // of type keeps every caption whole.
  QFont small = column->font();
  small.setPixelSize(std::max(9, QFontInfo(small).pixelSize() - 1));
  column->setFont(small);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);

  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Прочитать конфигурацию из прибора"), column);
  readFile = makeButton(QStringLiteral("Из файла"), QStringLiteral("Прочитать конфигурацию из файла"), column);
  v->addWidget(makeButtonBox(QStringLiteral("Прочитать конфигурацию:"), readDevice, readFile, column));
  writeDevice = makeButton(QStringLiteral("В прибор"), QStringLiteral("Сохранить конфигурацию в прибор"), column);
  writeFile = makeButton(QStringLiteral("В файл"), QStringLiteral("Сохранить конфигурацию в файл"), column);
  v->addWidget(makeButtonBox(QStringLiteral("Сохранить конфигурацию:"), writeDevice, writeFile, column));

  auto* relayRow = new QHBoxLayout;
  relayRow->setSpacing(1);
  relayRow->addWidget(optionGroup(QStringLiteral("Реле №1"), QStringLiteral("Пожар"),
                                  {{"ПЦН", "Режим работы Реле №1: Стандартный"},
                                   {"Ручной", "Режим работы Реле №1: Ручное управление"},
                                   {"Терм.", "Режим работы Реле №1: Термоконтроль"}},
                                  relays[0], column));
  relayRow->addWidget(optionGroup(QStringLiteral("Реле №2"), QStringLiteral("Охрана"),
                                  {{"ПЦН", "Режим работы Реле №2: Стандартный"},
                                   {"Ручной", "Режим работы Реле №2: Ручное управление"},
                                   {"Терм.", "Режим работы Реле №2: Термоконтроль"},
                                   {"Альт.", "Режим работы Реле №2: Альтернативный"}},
                                  relays[1], column));
  relayRow->addWidget(optionGroup(QStringLiteral("Реле №3"), QStringLiteral("Неиспр."),
                                  {{"ПЦН", "Режим работы Реле №3: Стандартный"},
                                   {"Ручной", "Режим работы Реле №3: Ручное управление"},
                                   {"Терм.", "Режим работы Реле №3: Термоконтроль"},
                                   {"Альт.", "Режим работы Реле №3: Альтернативный"}},
                                  relays[2], column));
  v->addLayout(relayRow);

  auto* outputRow = new QHBoxLayout;
  outputRow->setSpacing(1);
  outputRow->addWidget(optionGroup(QStringLiteral("Выход: -Т"), QString(),
                                   {{"Табло", "Режим работы выхода Табло: Стандартный"},
                                    {"СО", "Режим работы выхода Табло: Световой оповещатель"}},
                                   outputT, column));
  outputRow->addWidget(optionGroup(QStringLiteral("Выход: -С"), QString(),
                                   {{"Сирена", "Режим работы выхода Сирена: Стандартный"},
                                    {"Реч. ОП", "Режим работы выхода Сирена: Речевой оповещатель"}},
                                   outputC, column));
  v->addLayout(outputRow);

  auto* options = new QGroupBox(column);
  auto* ov = new QVBoxLayout(options);
  ov->setContentsMargins(1, 2, 0, 2);
  ov->setSpacing(0);
  outputFaultControl = new QCheckBox(QStringLiteral("Контроль выходов -Т/-С"), options);
  outputFaultControl->setToolTip(QStringLiteral("Контроль выходов -Т/-С на наличие неисправности"));
  faultSoundOff = new QCheckBox(QStringLiteral("Отключить звук неисправности"), options);
  faultSoundOff->setToolTip(QStringLiteral("Отключение звука неисправности"));
  ov->addWidget(outputFaultControl);
  ov->addWidget(faultSoundOff);
  auto* pollRow = new QHBoxLayout;
  pollRow->addWidget(new QLabel(QStringLiteral("Опрос ШС:"), options));
  pollPeriod = new QButtonGroup(options);
  auto* fast = new QRadioButton(QStringLiteral("0.3 Сек."), options);
  fast->setToolTip(QStringLiteral("Время опроса ШС 0.3 секунды"));
  auto* slow = new QRadioButton(QStringLiteral("3 Сек."), options);
  slow->setToolTip(QStringLiteral("Время опроса ШС 3 секунды"));
  pollPeriod->addButton(fast, 0);
  pollPeriod->addButton(slow, 1);
  pollRow->addWidget(fast);
  pollRow->addWidget(slow);
  ov->addLayout(pollRow);
  factory = makeButton(QStringLiteral("Заводская конфигурация"), QStringLiteral("Заводская конфигурация"), options);
  ov->addWidget(factory);
  v->addWidget(options);
  v->addStretch();
}

}  // namespace tirm
