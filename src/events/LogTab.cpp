#include "LogTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "EventListModel.h"
#include "Keyboard.h"
#include "Widgets.h"

namespace tirm {

namespace {

// The same list view as the other tabs', over a model instead of items.
QTreeView* makeEventView(EventListModel* model, QWidget* parent) {
  auto* view = new QTreeView(parent);
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setStretchLastSection(false);
  const int widths[] = {40, 120, 503};
  for (int i = 0; i < 3; ++i) view->setColumnWidth(i, widths[i]);
  view->setFixedSize(684, 340);
  view->setAccessibleName(QStringLiteral("События"));
  return view;
}

}  // namespace

LogTab::LogTab(QWidget* parent) : QWidget(parent) {
  events = new EventListModel(this);
  eventList = makeEventView(events, this);
  QVBoxLayout* column = twoColumns(this, eventList);
  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Прочитать время и события из прибора"), this);
  readFile = makeButton(QStringLiteral("Из файла"), QStringLiteral("Прочитать время и события из файла"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Прочитать события:"), readDevice, readFile, this));
  saveReport = makeButton(QStringLiteral("В отчет"), QStringLiteral("Сохранить время и события в отчет"), this);
  saveFile = makeButton(QStringLiteral("В файл"), QStringLiteral("Сохранить время и события в файл"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Сохранить события:"), saveReport, saveFile, this));
  giveShortcut(readDevice, ButtonAction::ReadPanel);
  giveShortcut(readFile, ButtonAction::LoadFile);
  giveShortcut(saveReport, ButtonAction::SaveReport);
  giveShortcut(saveFile, ButtonAction::SaveFile);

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
  // "Записать время" writes without a question, so no key writes it.
  column->addWidget(clockBox);

  // The last box stays empty but for the progress of a running read.
  QGroupBox* progressBox = makeEmptyBox(this);
  auto* progressColumn = new QVBoxLayout(progressBox);
  progressColumn->setContentsMargins(2, 2, 2, 2);
  readProgress = new QProgressBar(progressBox);
  readProgress->setFormat(QStringLiteral("%v из %m"));
  readProgress->setAccessibleName(QStringLiteral("Прочитано событий"));
  readProgress->setVisible(false);
  progressColumn->addWidget(readProgress, 0, Qt::AlignTop);
  column->addWidget(progressBox, 1);
}

}  // namespace tirm
