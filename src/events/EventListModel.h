#pragma once
// The rows of the event list: "№", "Дата, Время", "Событие" over a copy of
// the EventList. Texts and colours are made when a row is painted, so a log
// of 65535 records is shown without building 65535 items. A filter shows
// some of the rows; each keeps its number in the whole log.
#include <QAbstractTableModel>
#include <vector>

#include "EventRecord.h"

namespace tirm {

class EventListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces every row. The model keeps its own copy: the worker fills the
  // mailbox's list again during the next read while these rows stay shown.
  // Every row is shown.
  void setEvents(EventList events);
  const EventList& events() const { return events_; }
  // Shows only `rows`: ascending positions in the whole log (from 0).
  void setShownRows(std::vector<int> rows);
  const std::vector<int>& shownRows() const { return shown_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString cellText(int row, int column) const;

  EventList events_;
  std::vector<int> shown_;
};

}  // namespace tirm
