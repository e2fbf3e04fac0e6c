#pragma once
// The time line above the event list: one bar per hour or day, stacked in
// the rows' colours; hovering a bar names its count, a click (or Enter on
// the bar the arrow keys chose) picks its first event.
#include <QWidget>

#include "EventTimeline.h"

namespace tirm {

class EventTimelineView : public QWidget {
  Q_OBJECT
 public:
  explicit EventTimelineView(QWidget* parent = nullptr);

  void setTimeline(Timeline timeline);
  const Timeline& timeline() const { return timeline_; }

  // The bar under x, or -1.
  int barAt(int x) const;
  // The horizontal span of a bar, whole height: where to point at it.
  QRect barRect(int bar) const;
  // What hovering a bar says.
  QString barText(int bar) const;
  // The bar the arrow keys stand on, or -1.
  int currentBar() const { return current_; }

 signals:
  // `shownPosition`: the row of the list, among the shown rows.
  void eventChosen(int shownPosition);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QRect plotArea() const;
  void choose(int bar);
  void moveCurrent(int bar, int step);

  Timeline timeline_;
  int current_ = -1;
};

}  // namespace tirm
