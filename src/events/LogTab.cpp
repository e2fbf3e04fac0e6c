#include "LogTab.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

#include "EventListModel.h"
#include "EventTimelineView.h"
#include "Keyboard.h"
#include "LogFilter.h"
#include "Widgets.h"

namespace tirm {

namespace {

// The working area's 340 pixels, top to bottom: two rows of filters, the
// time line, the list.
constexpr int kFilterRowHeight = 22;
constexpr int kTimelineHeight = 56;
constexpr int kGap = 2;
constexpr int kListHeight = 340 - 2 * (kFilterRowHeight + kGap) - (kTimelineHeight + kGap);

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
  view->setFixedSize(684, kListHeight);
  view->setAccessibleName(QStringLiteral("События"));
  return view;
}

// A caption read by a screen reader as the name of the control after it.
QLabel* captionFor(const QString& text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(control);
  control->setAccessibleName(text);
  return label;
}

// One Tab stop: Qt's date field would stop at its year, month and day in
// turn; the arrow keys still move between them.
class DateField : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QDateEdit* makeDateEdit(QWidget* parent) {
  auto* edit = new DateField(parent);
  edit->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));  // as the list writes dates
  edit->setCalendarPopup(true);
  edit->setEnabled(false);  // until a log with dates is shown
  return edit;
}

}  // namespace

QWidget* LogTab::makeFilterBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kGap);

  search = new QLineEdit(bar);
  search->setAccessibleName(QStringLiteral("Поиск событий"));
  search->setPlaceholderText(QStringLiteral("Поиск событий (Ctrl+F)"));
  search->setToolTip(QStringLiteral("Показать события, в дате или тексте которых есть эти знаки"));
  search->setClearButtonEnabled(true);
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), search);
  connect(find, &QShortcut::activated, search, [this] {
    search->setFocus(Qt::ShortcutFocusReason);
    search->selectAll();
  });
  loopFilter = new QComboBox(bar);
  loopFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  kindFilter = new QComboBox(bar);
  kindFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  first->addWidget(search, 1);
  first->addSpacing(6);
  first->addWidget(captionFor(QStringLiteral("Шлейф"), loopFilter, bar));
  first->addWidget(loopFilter);
  first->addSpacing(6);
  first->addWidget(captionFor(QStringLiteral("Тип событий"), kindFilter, bar));
  first->addWidget(kindFilter);
  rows->addLayout(first);

  fromDate = makeDateEdit(bar);
  toDate = makeDateEdit(bar);
  clearFilters = makeButton(QStringLiteral("Сбросить"), QStringLiteral("Сбросить поиск и фильтры: показать все события"), bar);
  shownCount = new QLabel(bar);
  shownCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  saveTable = makeButton(QStringLiteral("В таблицу"), QStringLiteral("Сохранить показанные события в таблицу CSV"), bar);
  auto* second = new QHBoxLayout;
  second->setSpacing(4);
  second->addWidget(captionFor(QStringLiteral("С"), fromDate, bar));
  second->addWidget(fromDate);
  second->addSpacing(6);
  second->addWidget(captionFor(QStringLiteral("По"), toDate, bar));
  second->addWidget(toDate);
  second->addSpacing(6);
  second->addWidget(clearFilters);
  second->addWidget(shownCount, 1);
  second->addSpacing(6);
  second->addWidget(saveTable);
  rows->addLayout(second);
  for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setFixedHeight(kFilterRowHeight);
  return bar;
}

LogTab::LogTab(QWidget* parent) : QWidget(parent) {
  events = new EventListModel(this);
  auto* left = new QWidget(this);
  left->setFixedSize(684, 340);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(kGap);
  leftColumn->addWidget(makeFilterBar(left));
  timeline = new EventTimelineView(left);
  timeline->setFixedHeight(kTimelineHeight);
  leftColumn->addWidget(timeline);
  eventList = makeEventView(events, left);
  leftColumn->addWidget(eventList);
  filter = new LogFilter(*this);
  connect(timeline, &EventTimelineView::eventChosen, this, [this](int row) {
    const QModelIndex index = events->index(row, 0);
    eventList->setCurrentIndex(index);
    eventList->scrollTo(index, QAbstractItemView::PositionAtTop);
    eventList->setFocus(Qt::OtherFocusReason);
  });
  QVBoxLayout* column = twoColumns(this, left);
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
