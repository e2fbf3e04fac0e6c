#include "EventTimelineView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "Colours.h"

namespace tirm {
namespace {

// Dark behind the pale row colours, so that every colour stands out.
const QColor kBackground{64, 64, 64};
const QColor kAxisText{224, 224, 224};
// Bottom to top: the urgent colour first, where the eye meets it.
constexpr RowColour kStackOrder[] = {RowColour::Red, RowColour::Cyan, RowColour::Blue, RowColour::Green};

}  // namespace

EventTimelineView::EventTimelineView(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("График событий"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void EventTimelineView::setTimeline(Timeline timeline) {
  timeline_ = std::move(timeline);
  current_ = -1;
  setAccessibleDescription({});
  update();
}

QRect EventTimelineView::plotArea() const {
  const int textLine = fontMetrics().height();
  return QRect(2, 2, width() - 4, height() - textLine - 5);
}

int EventTimelineView::barAt(int x) const {
  const QRect area = plotArea();
  const int n = static_cast<int>(timeline_.bars.size());
  if (n == 0 || area.width() <= 0 || x < area.left() || x > area.right()) return -1;
  return std::min(n - 1, static_cast<int>(qint64(x - area.left()) * n / area.width()));
}

QRect EventTimelineView::barRect(int bar) const {
  const QRect area = plotArea();
  const qint64 n = static_cast<qint64>(timeline_.bars.size());
  if (n == 0 || bar < 0 || bar >= n) return {};
  const int left = area.left() + static_cast<int>(bar * area.width() / n);
  const int right = area.left() + static_cast<int>((bar + 1) * area.width() / n);
  return QRect(left, area.top(), std::max(1, right - left), area.height());
}

QString EventTimelineView::barText(int bar) const {
  if (bar < 0 || bar >= static_cast<int>(timeline_.bars.size())) return {};
  return QString::fromStdString(timelineBarText(timeline_, timeline_.bars[static_cast<std::size_t>(bar)]));
}

bool EventTimelineView::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int bar = barAt(help->pos().x());
    if (bar < 0) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), barText(bar), this, barRect(bar));
    }
    return true;
  }
  return QWidget::event(e);
}

void EventTimelineView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  p.setPen(kAxisText);
  const QRect area = plotArea();
  const QRect textLine(area.left() + 2, area.bottom() + 2, area.width() - 4, height() - area.bottom() - 3);
  if (timeline_.bars.empty()) {
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Нет событий с датой"));
    return;
  }
  const double scale = double(area.height()) / std::max(1, timeline_.largest);
  for (std::size_t i = 0; i < timeline_.bars.size(); ++i) {
    const TimelineBar& bar = timeline_.bars[i];
    if (bar.count == 0) continue;
    const QRect column = barRect(static_cast<int>(i));
    // Each colour's part ends where its running total ends, so rounding
    // never leaves a gap or piles up.
    int below = 0, y = column.bottom() + 1;
    for (const RowColour colour : kStackOrder) {
      const int count = bar.byColour[static_cast<std::size_t>(colour)];
      if (count == 0) continue;
      below += count;
      const int top = area.bottom() + 1 - std::max(1, static_cast<int>(below * scale + 0.5));
      if (top < y) p.fillRect(QRect(column.left(), top, std::max(1, column.width() - (column.width() > 3)), y - top),
                              rowColour(colour));
      y = std::min(y, top);
    }
  }
  const Timeline& t = timeline_;
  const std::string first = hourDateText(t.bars.front().start), last = hourDateText(t.bars.back().start);
  p.drawText(textLine, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(first));
  if (last != first) p.drawText(textLine, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(last));
  p.drawText(textLine, Qt::AlignHCenter | Qt::AlignVCenter,
             QString::fromUtf8(t.unit == TimelineUnit::Hour ? "по часам" : "по дням"));
  if (current_ >= 0 && hasFocus()) {
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRect(barRect(current_).adjusted(0, 0, -1, -1));
  }
}

void EventTimelineView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const int bar = barAt(e->position().toPoint().x());
  if (bar < 0 || timeline_.bars[static_cast<std::size_t>(bar)].count == 0) return;
  current_ = bar;
  choose(bar);
}

void EventTimelineView::choose(int bar) {
  update();
  emit eventChosen(timeline_.bars[static_cast<std::size_t>(bar)].firstShown);
}

// To the next bar with events from `bar` on, in the direction of `step`.
void EventTimelineView::moveCurrent(int bar, int step) {
  for (int i = bar; i >= 0 && i < static_cast<int>(timeline_.bars.size()); i += step) {
    if (timeline_.bars[static_cast<std::size_t>(i)].count == 0) continue;
    current_ = i;
    setAccessibleDescription(barText(i));
    update();
    return;
  }
}

void EventTimelineView::keyPressEvent(QKeyEvent* e) {
  const int last = static_cast<int>(timeline_.bars.size()) - 1;
  switch (e->key()) {
    case Qt::Key_Left: moveCurrent(current_ - 1, -1); break;
    case Qt::Key_Right: moveCurrent(current_ + 1, 1); break;
    case Qt::Key_Home: moveCurrent(0, 1); break;
    case Qt::Key_End: moveCurrent(last, -1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (current_ >= 0) choose(current_);
      break;
    default: QWidget::keyPressEvent(e); return;
  }
  e->accept();
}

void EventTimelineView::focusInEvent(QFocusEvent* e) {
  if (current_ < 0) moveCurrent(0, 1);
  QWidget::focusInEvent(e);
  update();
}

void EventTimelineView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();  // the chosen bar's frame goes with the focus
}

}  // namespace tirm
