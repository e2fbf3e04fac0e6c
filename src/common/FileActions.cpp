#include "FileActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tirm {

QString savedFileName(const QString& chosen, const QString& extension) {
  if (extension.isEmpty() || chosen.endsWith(extension, Qt::CaseInsensitive)) return chosen;
  return chosen + extension;
}

SaveResult saveWithDialogs(Dialogs& dialogs, const SaveFileTexts& texts, const std::function<QByteArray()>& bytes) {
  const std::optional<QString> chosen = dialogs.saveFile(texts.dialogTitle, texts.presetName, texts.filter);
  if (!chosen) return SaveResult::Cancelled;
  const QString path = savedFileName(*chosen, texts.extension);
  const QString name = QFileInfo(path).fileName();
  const QFileInfo existing(path);
  if (existing.exists() && existing.size() > 0 &&
      !dialogs.message(MessageKind::Question, texts.questionTitle, texts.questionText(name)))
    return SaveResult::Cancelled;
  if (!writeFileSafely(path, bytes(), texts.ownerOnly)) {
    dialogs.message(texts.errorKind, texts.errorTitle, texts.errorText(name));
    return SaveResult::Failed;
  }
  return SaveResult::Saved;
}

std::optional<QByteArray> loadWithDialogs(Dialogs& dialogs, const LoadFileTexts& texts) {
  const std::optional<QString> chosen = dialogs.openFile(texts.dialogTitle, texts.presetName, texts.filter);
  if (!chosen) return std::nullopt;
  const QString name = QFileInfo(*chosen).fileName();
  bool wrongSize = false;
  std::optional<QByteArray> data = readRegularFile(*chosen, texts.sizeAccepted, wrongSize);
  if (!data) {
    if (wrongSize)
      dialogs.message(texts.wrongSizeKind, texts.errorTitle, texts.wrongSizeText(name));
    else
      dialogs.message(texts.openErrorKind, texts.errorTitle, texts.openErrorText(name));
  }
  return data;
}

}  // namespace tirm
