#include "UpdateBackup.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include "SafeFile.h"

namespace tirm {

namespace {

// A new folder; anything already at the name (an earlier update of the same
// second, or something planted) is never written into.
QString makeFolder(const QString& root, const QDateTime& when) {
  if (!usePrivateFolder(root)) return {};
  const QString base = QDir(root).filePath(when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
  for (int n = 1; n < 100; ++n) {
    const QString path = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
    bool exists = false;
    if (makeNewPrivateFolder(path, exists)) return path;
    if (!exists) return {};
  }
  return {};
}

}  // namespace

QString defaultBackupRoot() {
  // Named here, not by the running program's own name: the window and
  // tirm-cli keep their backups in one folder.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("tirm-configurator/backups"));
}

UpdateBackupResult saveUpdateBackup(const QString& root, const QDateTime& when, const UpdateBackupData& data) {
  UpdateBackupResult result;
  if (!data.config && !data.keys) return result;
  const QString folder = makeFolder(root, when);
  if (folder.isEmpty()) return result;
  QDir dir(folder);
  if (data.config) {
    const QByteArray bytes(reinterpret_cast<const char*>(data.config->data()), static_cast<qsizetype>(data.config->size()));
    result.configSaved = writeFileSafely(dir.filePath(QString::fromUtf8(kBackupConfigName)), bytes, true);
  }
  if (data.keys) {
    QByteArray bytes;
    for (const KeyRecord& slot : *data.keys)
      bytes.append(reinterpret_cast<const char*>(slot.data()), static_cast<qsizetype>(slot.size()));
    result.keysSaved = writeFileSafely(dir.filePath(QString::fromUtf8(kBackupKeysName)), bytes, true);
  }
  if (result.configSaved || result.keysSaved)
    result.folder = folder;
  else
    QDir().rmdir(folder);
  return result;
}

QString backupReport(const UpdateBackupResult& r, bool& failed) {
  failed = !r.complete();
  const QString where = QDir::toNativeSeparators(r.folder);
  if (r.complete()) return QStringLiteral("Конфигурация и ключи прибора сохранены в папке ") + where;
  if (r.configSaved) return QStringLiteral("Не удалось сохранить ключи прибора; конфигурация сохранена в папке ") + where;
  if (r.keysSaved) return QStringLiteral("Не удалось сохранить конфигурацию прибора; ключи сохранены в папке ") + where;
  return QStringLiteral("Не удалось сохранить конфигурацию и ключи прибора");
}

}  // namespace tirm
