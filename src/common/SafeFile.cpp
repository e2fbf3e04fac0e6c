#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tirm {

namespace {

// A new file beside `target`, named target.XXXXXXXX. O_EXCL with O_NOFOLLOW
// never opens a file or a link someone else left under that name.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* at = bytes.constData();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a full disk or the file-size limit
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  // lstat: a symlink at the name is seen as the link, not as what it points to.
  struct stat old {};
  const bool oldFile = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
  if (oldFile && ::access(target.constData(), W_OK) != 0) return false;  // write-protected by its owner
  QByteArray temporary;
  const int fd = createTemporary(target, ownerOnly ? 0600 : 0666, temporary);
  if (fd < 0) return false;
  // Secrets end private whatever stood there before (an empty world-readable
  // file left in a shared folder); other files keep the mode of the file they
  // replace, or the umask's for a new one.
  bool ok = true;
  if (ownerOnly)
    ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  else if (oldFile)
    ok = ::fchmod(fd, old.st_mode & 0777) == 0;
  ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // rename() replaces the name itself: a symlink there is replaced, and the
  // file it points to is never written.
  ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
  if (!ok) ::unlink(temporary.constData());
  return ok;
}

bool usePrivateFolder(const QString& path) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  const QByteArray name = QFile::encodeName(info.absoluteFilePath());
  if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) return false;
  // Checked on the open folder: O_NOFOLLOW refuses a link at the name.
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                  ::fchmod(fd, S_IRWXU) == 0;
  ::close(fd);
  return ok;
}

bool makeNewPrivateFolder(const QString& path, bool& exists) {
  const QByteArray name = QFile::encodeName(path);
  exists = false;
  if (::mkdir(name.constData(), S_IRWXU) != 0) {
    exists = errno == EEXIST;
    return false;
  }
  // The umask may have taken the owner's own bits away.
  if (::chmod(name.constData(), S_IRWXU) == 0) return true;
  ::rmdir(name.constData());
  return false;
}

std::optional<QByteArray> readRegularFile(const QString& path, const std::function<bool(qint64)>& sizeAccepted,
                                          bool& wrongSize) {
  wrongSize = false;
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Checked again on the open file: the name may have changed meanwhile.
  if (!QFileInfo(file).isFile()) return std::nullopt;
  if (!sizeAccepted(file.size())) {
    wrongSize = true;
    return std::nullopt;
  }
  QByteArray data = file.readAll();
  if (!sizeAccepted(data.size())) {  // changed while it was read
    wrongSize = true;
    return std::nullopt;
  }
  return data;
}

}  // namespace tirm
