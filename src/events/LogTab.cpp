#include "LogTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Widgets.h"

namespace tirm {

LogTab::LogTab(QWidget* parent) : QWidget(parent) {
  eventList = makeListView({{"№", 40}, {"Дата, Время", 120}, {"Событие", 503}}, this);
  eventList->setAccessibleName(QStringLiteral("События"));
  QVBoxLayout* column = twoColumns(this, eventList);
  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Прочитать время и события из прибора"), this);
  readFile = makeButton(QStringLiteral("Из файла"), QStringLiteral("Прочитать время и события из файла"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Прочитать события:"), readDevice, readFile, this));
  saveReport = makeButton(QStringLiteral("В отчет"), QStringLiteral("Сохранить время и события в отчет"), this);
  saveFile = makeButton(QStringLiteral("В файл"), QStringLiteral("Сохранить время и события в файл"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Сохранить события:"), saveReport, saveFile, this));

  auto* clockBox = new QGroupBox(QStringLiteral("Редактировать время:"), this);
  clockBox->setAlignment(Qt::AlignHCenter);
  clockBox->setFixedWidth(202);
  auto* clockColumn = new QVBoxLayout(clockBox);
  clockColumn->setContentsMargins(2, 2, 2, 2);
  clockColumn->setSpacing(2);
  clockField = new QLineEdit(QStringLiteral("00.00.0000 00:00:00"), clockBox);
  clockField->setFixedSize(120, 20);
  clockField->setAccessibleName(QStringLiteral("Дата и время"));
  clockColumn->addWidget(clockField, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  currentTime = makeButton(QStringLiteral("Текущее время"), QStringLiteral("Отобразить системную дату и время"), clockBox);
  writeTime = makeButton(QStringLiteral("Записать время"), QStringLiteral("Записать дату и время в регистратор"), clockBox);
  currentTime->setFixedWidth(98);
  writeTime->setFixedWidth(98);
  buttons->addWidget(currentTime);
  buttons->addWidget(writeTime);
  clockColumn->addLayout(buttons);
  column->addWidget(clockBox);
  column->addWidget(makeEmptyBox(this), 1);
}

}  // namespace tirm
