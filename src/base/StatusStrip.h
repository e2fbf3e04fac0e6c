#pragma once
// The strip under the tabs: connection state, device type, last operation.
#include <QColor>
#include <QWidget>

class QLabel;

namespace tirm {

class StatusStrip : public QWidget {
  Q_OBJECT
 public:
  explicit StatusStrip(QWidget* parent = nullptr);

  void setConnection(const QString& text, const QColor& color);
  void setDeviceType(const QString& text);  // its colour is never changed
  void setOperation(const QString& text, const QColor& color);

  QLabel* connection = nullptr;
  QLabel* deviceType = nullptr;
  QLabel* operation = nullptr;
};

}  // namespace tirm
