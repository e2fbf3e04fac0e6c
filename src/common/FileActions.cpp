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

SaveResult saveWithDialogs(Dialogs& dialogs, const SaveFileTexts& texts, const std::function<QByteArray()>& bytes) {
  const std::optional<QString> chosen = dialogs.saveFile(texts.dialogTitle, texts.presetName, texts.filter);
  if (!chosen) return SaveResult::Cancelled;
  const QString path = *chosen + texts.extension;
  const QString name = QFileInfo(path).fileName();
  const QFileInfo existing(path);
  if (existing.exists() && existing.size() > 0 &&
      !dialogs.message(MessageKind::Question, texts.questionTitle, texts.questionText(name)))
    return SaveResult::Cancelled;
  if (!writeFileSafely(path, bytes())) {
    dialogs.message(texts.errorKind, texts.errorTitle, texts.errorText(name));
    return SaveResult::Failed;
  }
  return SaveResult::Saved;
}

std::optional<QByteArray> loadWithDialogs(Dialogs& dialogs, const LoadFileTexts& texts) {
  const std::optional<QString> chosen = dialogs.openFile(texts.dialogTitle, texts.presetName, texts.filter);
  if (!chosen) return std::nullopt;
  const QString name = QFileInfo(*chosen).fileName();
  QFile file(*chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs.message(texts.openErrorKind, texts.errorTitle, texts.openErrorText(name));
    return std::nullopt;
  }
  if (!texts.sizeAccepted(file.size())) {
    dialogs.message(texts.wrongSizeKind, texts.errorTitle, texts.wrongSizeText(name));
    return std::nullopt;
  }
  QByteArray data = file.readAll();
  if (!texts.sizeAccepted(data.size())) {  // changed while it was read
    dialogs.message(texts.wrongSizeKind, texts.errorTitle, texts.wrongSizeText(name));
    return std::nullopt;
  }
  return data;
}

}  // namespace tirm
