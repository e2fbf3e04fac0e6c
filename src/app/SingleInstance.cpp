#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tirm {

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

QString SingleInstance::serverName() {
#ifdef Q_OS_UNIX
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("TIRM"));
  return QDir(QDir::tempPath()).filePath(QStringLiteral("TIRM-%1").arg(getuid()));
#else
  return QStringLiteral("TIRM");
#endif
}

bool SingleInstance::claim() {
  const QString name = serverName();
  {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(1000)) {
      socket.write("raise\n");
      socket.flush();
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return false;
    }
  }
  // Nobody answers: whatever socket file is there was left by a dead copy.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) return true;  // not fatal: start normally
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      emit raiseRequested();
    }
  });
  return true;
}

}  // namespace tirm
