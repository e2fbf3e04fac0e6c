#include "EventListModel.h"

#include <QBrush>
#include <numeric>

#include "Colours.h"
#include "EventTexts.h"
#include "Widgets.h"

namespace tirm {

void EventListModel::setEvents(EventList events) {
  beginResetModel();
  events_ = std::move(events);
  shown_.resize(events_.size());
  std::iota(shown_.begin(), shown_.end(), 0);
  endResetModel();
}

void EventListModel::setShownRows(std::vector<int> rows) {
  beginResetModel();
  shown_ = std::move(rows);
  endResetModel();
}

int EventListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int EventListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant EventListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const EventRecord& r = events_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
  if (role == Qt::BackgroundRole) return QBrush(rowColour(eventRowColour(r)));
  if (role != Qt::DisplayRole) return {};
  return cellText(index.row(), index.column());
}

QString EventListModel::cellText(int row, int column) const {
  const int position = shown_[static_cast<std::size_t>(row)];
  const EventRecord& r = events_[static_cast<std::size_t>(position)];
  switch (column) {
    case 0: return QString::number(position + 1);
    case 1: return QString::fromStdString(eventDateText(r));
    case 2: return QString::fromStdString(eventDescription(r));
    default: return {};
  }
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const QString kCaptions[] = {QStringLiteral("№"), QStringLiteral("Дата, Время"), QStringLiteral("Событие")};
  return section >= 0 && section < 3 ? QVariant(kCaptions[section]) : QVariant();
}

}  // namespace tirm
