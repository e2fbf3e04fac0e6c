#include "FileActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tirm {

bool writeFileSafely(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // QSaveFile::commit() does not look at the result of its own final flush,
  // so a disk that fills up at that moment would still replace the target.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.cancelWriting();
    file.commit();
    return false;
  }
  return file.commit();
}

SaveResult saveWithDialogs(Dialogs& dialogs, const SaveSpec& spec, const std::function<QByteArray()>& bytes) {
  const std::optional<QString> chosen = dialogs.saveFile(spec.dialogTitle, spec.presetName, spec.filter);
  if (!chosen) return SaveResult::Cancelled;
  const QString path = *chosen + spec.extension;
  const QString name = QFileInfo(path).fileName();
  const QFileInfo existing(path);
  if (existing.exists() && existing.size() > 0 &&
      !dialogs.message(MessageKind::Question, spec.questionTitle, spec.questionText(name)))
    return SaveResult::Cancelled;
  if (!writeFileSafely(path, bytes())) {
    dialogs.message(spec.errorKind, spec.errorTitle, spec.errorText(name));
    return SaveResult::Failed;
  }
  return SaveResult::Saved;
}

std::optional<QByteArray> loadWithDialogs(Dialogs& dialogs, const LoadSpec& spec) {
  const std::optional<QString> chosen = dialogs.openFile(spec.dialogTitle, spec.presetName, spec.filter);
  if (!chosen) return std::nullopt;
  const QString name = QFileInfo(*chosen).fileName();
  QFile file(*chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs.message(spec.openErrorKind, spec.errorTitle, spec.openErrorText(name));
    return std::nullopt;
  }
  if (!spec.sizeAccepted(file.size())) {
    dialogs.message(spec.wrongSizeKind, spec.errorTitle, spec.wrongSizeText(name));
    return std::nullopt;
  }
  QByteArray data = file.readAll();
  if (!spec.sizeAccepted(data.size())) {  // changed while it was read
    dialogs.message(spec.wrongSizeKind, spec.errorTitle, spec.wrongSizeText(name));
    return std::nullopt;
  }
  return data;
}

}  // namespace tirm
