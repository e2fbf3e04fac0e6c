#include "LogFilter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "EventListModel.h"
#include "EventTimeline.h"
#include "EventTimelineView.h"
#include "LogTab.h"

namespace tirm {
namespace {

const QString kAll = QStringLiteral("Все");

QDate dateOf(DayNumber day) { return QDate(day / 10000, day / 100 % 100, day % 100); }
DayNumber dayOf(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

void setRange(QDateEdit* edit, const QDate& first, const QDate& last, const QDate& shown) {
  edit->setDateRange(first, last);
  edit->setDate(shown);
}

}  // namespace

LogFilter::LogFilter(LogTab& tab) : QObject(&tab), tab_(tab) {
  tab.kindFilter->addItem(kAll, -1);
  for (const EventGroupName& g : eventGroups())
    tab.kindFilter->addItem(QString::fromUtf8(g.name), static_cast<int>(g.group));
  const auto changed = [this] {
    if (!holding_) apply();
  };
  connect(tab.search, &QLineEdit::textChanged, this, changed);
  connect(tab.loopFilter, &QComboBox::currentIndexChanged, this, changed);
  connect(tab.kindFilter, &QComboBox::currentIndexChanged, this, changed);
  connect(tab.fromDate, &QDateEdit::dateChanged, this, changed);
  connect(tab.toDate, &QDateEdit::dateChanged, this, changed);
  connect(tab.clearFilters, &QPushButton::clicked, this, [this] { clear(); });
  setLog({});
}

void LogFilter::setLog(const EventList& events) {
  tab_.events->setEvents(events);
  index_ = EventIndex(events);
  holding_ = true;
  tab_.loopFilter->clear();
  tab_.loopFilter->addItem(kAll, -1);
  for (const uint8_t loop : index_.loops()) tab_.loopFilter->addItem(QStringLiteral("ШС") + QString::number(loop), loop);
  const auto first = index_.firstDay(), last = index_.lastDay();
  const bool dated = first.has_value();
  const QDate from = dated ? dateOf(*first) : QDate::currentDate(), to = dated ? dateOf(*last) : from;
  setRange(tab_.fromDate, from, to, from);
  setRange(tab_.toDate, from, to, to);
  tab_.fromDate->setEnabled(dated);
  tab_.toDate->setEnabled(dated);
  holding_ = false;
  clear();
}

void LogFilter::clear() {
  holding_ = true;
  tab_.search->clear();
  tab_.loopFilter->setCurrentIndex(0);
  tab_.kindFilter->setCurrentIndex(0);
  tab_.fromDate->setDate(tab_.fromDate->minimumDate());
  tab_.toDate->setDate(tab_.toDate->maximumDate());
  holding_ = false;
  apply();
}

EventCriteria LogFilter::criteria() const {
  EventCriteria c;
  c.text = tab_.search->text().toStdString();
  if (const int loop = tab_.loopFilter->currentData().toInt(); loop >= 0) c.loop = static_cast<uint8_t>(loop);
  if (const int group = tab_.kindFilter->currentData().toInt(); group >= 0) c.group = static_cast<EventGroup>(group);
  if (tab_.fromDate->isEnabled() && tab_.fromDate->date() != tab_.fromDate->minimumDate())
    c.from = dayOf(tab_.fromDate->date());
  if (tab_.toDate->isEnabled() && tab_.toDate->date() != tab_.toDate->maximumDate()) c.to = dayOf(tab_.toDate->date());
  return c;
}

void LogFilter::apply() {
  std::vector<int> rows = index_.match(criteria());
  tab_.shownCount->setText(QStringLiteral("Показано %1 из %2").arg(rows.size()).arg(index_.size()));
  tab_.timeline->setTimeline(eventTimeline(index_, rows));
  tab_.events->setShownRows(std::move(rows));
}

}  // namespace tirm
