#pragma once
// Only one copy runs per user. The first copy listens on a local socket
// "TIRM"; a later copy connects, asks the first to come to the front and ends
// before it builds any window. A socket left behind by a crashed copy answers
// no connection and is replaced.
//
// The socket lives in a folder that only this user can enter: the session's
// runtime folder, else a per-user folder "TIRM-<uid>" in the temporary
// folder. In a folder that anyone may write to, another user could put a
// listener first and stop every copy from starting. A folder that is not
// this user's own, or that others may enter, is not used: the program then
// starts without the single-instance check.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tirm {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);

  // The folder that holds the socket, created (mode 0700) when missing;
  // empty when no folder passes the owner and mode check.
  static QString socketFolder();
  // The socket's full name, or empty (see socketFolder()).
  static QString serverName();
  // True when this copy is the first one (or the check itself could not be
  // made, which does not stop the program); false when another copy runs
  // and was asked to raise its window.
  bool claim();
  // True while this copy listens for later copies.
  bool listening() const;

  // The one request a later copy sends; anything longer ends the connection.
  static constexpr const char* kRaiseRequest = "raise\n";
  static constexpr qint64 kMaxRequest = 16;
  // A client that sends no complete request within this time is dropped.
  static constexpr int kRequestTimeoutMs = 2000;

 signals:
  void raiseRequested();

 private:
  void serve(QLocalSocket* peer);
  void readRequest(QLocalSocket* peer);

  QLocalServer* server_ = nullptr;
};

}  // namespace tirm
