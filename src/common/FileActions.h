#pragma once
// The save and load procedures shared by every kind of file the program
// keeps: dialog, the kind's extension added to a name without it, overwrite question for a
// non-empty file, missing folders created, and a write that replaces the
// target only once it is complete, so a failed save never destroys the
// file that was there. Messages name the file without its folder.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "Dialogs.h"
#include "SafeFile.h"

namespace tirm {

using NameText = std::function<QString(const QString& fileName)>;

struct SaveFileTexts {
  QString dialogTitle;
  QString presetName;
  QString filter;
  QString extension;  // appended to the chosen name unless it already ends in it
  QString questionTitle;
  NameText questionText;
  QString errorTitle;
  NameText errorText;
  MessageKind errorKind = MessageKind::Error;
  // Files that hold secrets (passwords, phone numbers, key codes) end
  // readable by their owner only, also when they replace an existing file.
  bool ownerOnly = false;
};

enum class SaveResult { Saved, Cancelled, Failed };

// The name a save writes: the chosen one, with `extension` added unless it
// already ends in it (in any case), so the file picked is the file written.
QString savedFileName(const QString& chosen, const QString& extension);

// `bytes` is asked for only once the name is settled and confirmed.
SaveResult saveWithDialogs(Dialogs& dialogs, const SaveFileTexts& texts, const std::function<QByteArray()>& bytes);

struct LoadFileTexts {
  QString dialogTitle;
  QString presetName;
  QString filter;
  QString errorTitle;
  NameText openErrorText;
  NameText wrongSizeText;
  MessageKind openErrorKind = MessageKind::Error;
  MessageKind wrongSizeKind = MessageKind::Error;
  std::function<bool(qint64 size)> sizeAccepted;
};

// The whole file, or nullopt after a cancel or a message.
std::optional<QByteArray> loadWithDialogs(Dialogs& dialogs, const LoadFileTexts& texts);

}  // namespace tirm
