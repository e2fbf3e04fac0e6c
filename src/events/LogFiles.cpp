#include "LogFiles.h"

#include "EventCsv.h"
#include "FileActions.h"
#include "LogTexts.h"
#include "ReportFile.h"

namespace tirm {

namespace {

const QString kTitle = QStringLiteral("Сохранить журнал");
const QString kSaveErrorTitle = QStringLiteral("Ошибка сохранения журнала");

QString overwriteText(const QString& name) {
  return QStringLiteral("Файл <") + name + QStringLiteral("> уже существует, перезаписать?");
}
QString createErrorText(const QString& name) { return QString::fromStdString(logCreateErrorText(name.toStdString())); }

SaveFileTexts saveTexts(const QString& filter, const QString& extension) {
  return {kTitle, QStringLiteral("REG"), filter, extension, kTitle, overwriteText, kSaveErrorTitle, createErrorText,
          MessageKind::Error, false};
}

// Passes everything on and remembers the name chosen in the save dialog, so
// that the report can be opened once it is written.
class NameRecorder : public Dialogs {
 public:
  explicit NameRecorder(Dialogs& inner) : inner_(inner) {}
  bool message(MessageKind kind, const QString& title, const QString& text) override {
    return inner_.message(kind, title, text);
  }
  std::optional<QString> openFile(const QString& title, const QString& preset, const QString& filter) override {
    return inner_.openFile(title, preset, filter);
  }
  std::optional<QString> saveFile(const QString& title, const QString& preset, const QString& filter) override {
    chosen = inner_.saveFile(title, preset, filter);
    return chosen;
  }
  std::optional<QString> chosen;

 private:
  Dialogs& inner_;
};

}  // namespace

bool saveJournalFile(Dialogs& dialogs, const BcdDateTime& clock, const EventList& events) {
  static const SaveFileTexts texts = saveTexts(QStringLiteral("Binary (*.bin);;All files (*.*)"), QStringLiteral(".bin"));
  return saveWithDialogs(dialogs, texts, [&] {
           const std::vector<uint8_t> bytes = journalBytes(clock, events);
           return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
         }) == SaveResult::Saved;
}

std::optional<Journal> loadJournalFile(Dialogs& dialogs) {
  static const LoadFileTexts texts{
      QStringLiteral("Открыть журнал"),
      QStringLiteral("REG"),
      QStringLiteral("Binary (*.bin);;All files (*.*)"),
      QStringLiteral("Ошибка открытия журнала"),
      [](const QString& n) { return QString::fromStdString(journalOpenErrorText(n.toStdString())); },
      [](const QString& n) { return QString::fromStdString(notAJournalText(n.toStdString())); },
      MessageKind::Error,
      MessageKind::Error,
      [](qint64 size) { return journalSizeAccepted(size); }};
  const std::optional<QByteArray> data = loadWithDialogs(dialogs, texts);
  if (!data) return std::nullopt;
  return readJournal(reinterpret_cast<const uint8_t*>(data->constData()), static_cast<std::size_t>(data->size()));
}

std::optional<QString> saveReportFile(Dialogs& dialogs, const BcdDateTime& clock, const EventList& events) {
  static const SaveFileTexts texts = saveTexts(QStringLiteral("Text (*.txt);;All files (*.*)"), QStringLiteral(".txt"));
  NameRecorder recorder(dialogs);
  const SaveResult result = saveWithDialogs(recorder, texts, [&] {
    const std::string bytes = reportBytes(clock, events);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  });
  if (result != SaveResult::Saved || !recorder.chosen) return std::nullopt;
  return *recorder.chosen + texts.extension;
}

bool saveTableFile(Dialogs& dialogs, const EventList& events, std::span<const int> rows) {
  static const SaveFileTexts texts = saveTexts(QStringLiteral("CSV (*.csv);;All files (*.*)"), QStringLiteral(".csv"));
  return saveWithDialogs(dialogs, texts, [&] {
           const std::string bytes = eventsCsv(events, rows);
           return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
         }) == SaveResult::Saved;
}

}  // namespace tirm
