/*
 * Builds the status strip as one row of three fixed-width sunken fields (connection, device type,
 * last operation) with no margins or gaps. Its setters write a field's text, with a colour for two
 * of them.
 */
#include "StatusStrip.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Widgets.h"

namespace tirm {

namespace {
QLabel* field(int width, const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(width, 20);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  // Plain text keeps failure texts or panel names from being read as markup.
  label->setTextFormat(Qt::PlainText);
  // The text is the label's accessible name; the field's role is its description.
  label->setAccessibleDescription(name);
  return label;
}
}  // namespace

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  connection = field(230, QStringLiteral("Подключение"), this);
  deviceType = field(320, QStringLiteral("Тип прибора"), this);
  operation = field(336, QStringLiteral("Результат операции"), this);
  row->addWidget(connection);
  row->addWidget(deviceType);
  row->addWidget(operation);
  // The stretch keeps the three fields, 886 pixels together, at the left edge however wide the
  // window is.
  row->addStretch();
}

void StatusStrip::setConnection(const QString& text, const QColor& color) {
  setColoredText(connection, text, color);
}

// The device-type field has no colour of its own, only text.
void StatusStrip::setDeviceType(const QString& text) { deviceType->setText(text); }

void StatusStrip::setOperation(const QString& text, const QColor& color) {
  setColoredText(operation, text, color);
}

}  // namespace tirm
