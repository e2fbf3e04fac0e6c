#pragma once
// Only one copy runs per user. The first copy listens on a local socket named
// "TIRM"; a later copy connects, asks the first to come to the front and ends
// before it builds any window. A socket left behind by a crashed copy answers
// no connection and is replaced.
#include <QObject>
#include <QString>

class QLocalServer;

namespace tirm {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);

  // The per-user socket name.
  static QString serverName();
  // True when this copy is the first one (or the check itself failed, which
  // does not stop the program); false when another copy runs and was asked
  // to raise its window.
  bool claim();

 signals:
  void raiseRequested();

 private:
  QLocalServer* server_ = nullptr;
};

}  // namespace tirm
