#include "InstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include "SingleInstance.h"

namespace tirm {

QString InstanceGuard::lockPath() {
  const QString window = SingleInstance::serverName();
  const QString folder = window.isEmpty() ? QString() : QFileInfo(window).absolutePath();
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QStringLiteral("TIRM-cli.lock"));
}

bool InstanceGuard::heldByCommandLine(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  QLockFile probe(path);
  probe.setStaleLockTime(0);  // a lock left by a dead copy is no hold
  if (probe.tryLock(0)) {
    probe.unlock();
    return false;
  }
  return probe.error() == QLockFile::LockFailedError;
}

std::string InstanceGuard::claim() {
  const QString window = SingleInstance::serverName();
  if (!window.isEmpty()) {
    // Connecting only asks whether the window is there: nothing is sent, so
    // it is not asked to come to the front.
    QLocalSocket socket;
    socket.connectToServer(window);
    if (socket.waitForConnected(1000)) {
      socket.abort();
      return "Окно Конфигуратора запущено и работает с прибором; закройте его, чтобы работать из командной строки";
    }
  }
  const QString path = lockPath();
  if (path.isEmpty()) return "Нет личной папки для блокировки (XDG_RUNTIME_DIR); работа с прибором невозможна";
  lock_ = std::make_unique<QLockFile>(path);
  lock_->setStaleLockTime(0);  // a lock left by a dead copy is taken over by its process id
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return "С прибором уже работает другой tirm-cli";
  }
  return {};
}

}  // namespace tirm
