#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace tirm {

namespace {

const QString kSocket = QStringLiteral("TIRM");

#ifdef Q_OS_UNIX
// A real folder (not a link to one) of this user that nobody else may enter
// and in which this user may create the socket.
bool privateFolder(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// The user at the other end of a local connection is this process's user.
bool peerIsThisUser(qintptr descriptor) {
  if (descriptor < 0) return false;
  const int fd = static_cast<int>(descriptor);
#if defined(Q_OS_LINUX)
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ::geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::geteuid();
#endif
}
#endif

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

QString SingleInstance::socketFolder() {
#ifdef Q_OS_UNIX
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && privateFolder(runtime)) return QDir::cleanPath(runtime);
  // The user id keeps users apart in the shared temporary folder; mkdir
  // either makes the folder private at once or finds one that must pass
  // the same check (someone else may have made it first).
  const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("TIRM-%1").arg(::geteuid()));
  const QByteArray ownName = QFile::encodeName(own);
  if (::mkdir(ownName.constData(), 0700) == 0) {
    if (::chmod(ownName.constData(), 0700) != 0) return {};  // the umask may have taken bits away
  } else if (errno != EEXIST) {
    return {};
  }
  return privateFolder(own) ? own : QString();
#else
  return {};  // the system's own namespace for local servers is per user
#endif
}

QString SingleInstance::serverName() {
#ifdef Q_OS_UNIX
  const QString folder = socketFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(kSocket);
#else
  return kSocket;
#endif
}

bool SingleInstance::claim() {
  const QString name = serverName();
  if (name.isEmpty()) {
    qWarning("No private folder for the single-instance socket; starting without the check");
    return true;
  }
  // Two copies started at the same moment would both find nobody and the
  // later one would take the name from the earlier: one claims at a time.
#ifdef Q_OS_UNIX
  QLockFile lock(QFileInfo(name).absolutePath() + QStringLiteral("/TIRM.lock"));
  lock.tryLock(5000);  // a lock that cannot be had does not stop the program
#endif
  {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(1000)
#ifdef Q_OS_UNIX
        && peerIsThisUser(socket.socketDescriptor())
#endif
    ) {
      socket.write(kRaiseRequest);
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
    while (QLocalSocket* peer = server_->nextPendingConnection()) serve(peer);
  });
  return true;
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }

void SingleInstance::serve(QLocalSocket* peer) {
  connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
#ifdef Q_OS_UNIX
  if (!peerIsThisUser(peer->socketDescriptor())) {
    peer->abort();
    peer->deleteLater();
    return;
  }
#endif
  // The socket stops reading once this much waits unread, so a client that
  // keeps sending cannot make this copy's memory grow.
  peer->setReadBufferSize(kMaxRequest);
  QTimer::singleShot(kRequestTimeoutMs, peer, [peer] {
    peer->abort();
    peer->deleteLater();
  });
  connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readRequest(peer); });
  readRequest(peer);  // it may have arrived with the connection
}

void SingleInstance::readRequest(QLocalSocket* peer) {
  if (!peer->canReadLine()) {
    if (peer->bytesAvailable() >= kMaxRequest) {  // no request is that long
      peer->disconnect(this);
      peer->abort();
      peer->deleteLater();
    }
    return;
  }
  const QByteArray request = peer->readLine(kMaxRequest + 1);
  peer->disconnect(this);
  peer->abort();
  peer->deleteLater();
  if (request == kRaiseRequest) emit raiseRequested();
}

}  // namespace tirm
