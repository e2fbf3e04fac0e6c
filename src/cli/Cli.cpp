#include "Cli.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "BcdDateTime.h"
#include "CliIo.h"
#include "ConfigDiff.h"
#include "ConfigTexts.h"
#include "EventCsv.h"
#include "FailureText.h"
#include "InstanceGuard.h"
#include "JournalFile.h"
#include "KeyFile.h"
#include "KeyTexts.h"
#include "LogTexts.h"
#include "PanelSession.h"
#include "ReportFile.h"
#include "SafeFile.h"
#include "StateRecord.h"
#include "SoundWriteChain.h"
#include "StateTexts.h"
#include "UpdateBackup.h"
#include "UpdateFileReader.h"
#include "UpdateSteps.h"

namespace tirm::cli {
namespace {

// ---- arguments

struct Arguments {
  std::map<std::string, std::string> values;  // "--wait" → "10"
  std::set<std::string> flags;                // "--json"
  std::vector<std::string> positional;
  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
  const std::string* value(const std::string& option) const {
    const auto it = values.find(option);
    return it == values.end() ? nullptr : &it->second;
  }
};

struct Subcommand {
  const char* name;
  const char* synopsis;
  const char* help;
  std::set<std::string> valued;  // options that take a value
  std::set<std::string> flags;
  std::size_t minPositional, maxPositional;
  int (*run)(const Arguments&);
};

// ---- files

QString path(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string fileName(const std::string& utf8) { return QFileInfo(path(utf8)).fileName().toStdString(); }

// The whole file when `sizeAccepted` takes its size; otherwise the file's
// own message and nullopt.
std::optional<QByteArray> readFile(const std::string& file, const std::function<bool(qint64)>& sizeAccepted,
                                   std::string (*openError)(const std::string&),
                                   std::string (*wrongSize)(const std::string&)) {
  bool wrong = false;
  std::optional<QByteArray> data = readRegularFile(path(file), sizeAccepted, wrong);
  if (!data) say(wrong ? wrongSize(fileName(file)) : openError(fileName(file)));
  return data;
}

template <class Bytes>
bool writeFile(const std::string& file, const Bytes& bytes, bool ownerOnly, std::string (*createError)(const std::string&)) {
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  if (writeFileSafely(path(file), data, ownerOnly)) return true;
  say(createError(fileName(file)));
  return false;
}

void printJson(const QJsonValue& value) {
  const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
  outVerbatim(doc.toJson(QJsonDocument::Compact).toStdString());
}

// ---- the panel

constexpr std::chrono::milliseconds kFindPanel{1000};

// Claims the panel and finds it identified; kExitOk when `session` may be used.
struct Panel {
  InstanceGuard guard;
  std::unique_ptr<PanelSession> session;
  PanelStatus status;

  int open(std::chrono::milliseconds wait, const std::function<bool(const PanelStatus&)>& ready) {
    const std::string refused = guard.claim();
    if (!refused.empty()) {
      say(refused);
      return kExitNoPanel;
    }
    session = std::make_unique<PanelSession>();
    status = session->waitFor(wait, ready);
    return kExitOk;
  }

  // For the operations of an identified panel in application mode.
  int openIdentified() {
    if (const int e = open(kFindPanel, [](const PanelStatus& s) { return s.identified; })) return e;
    if (status.identified) return kExitOk;
    if (!status.present) {
      say(status.connectionText);
      return kExitNoPanel;
    }
    say(status.connectionText + ", " + status.deviceTypeText);
    if (!status.operationText.empty()) say(status.operationText);
    return kExitPanelFailure;
  }

  // Runs `code`; on failure says the window's failure text. kExitOk leaves
  // the completion to read and acknowledge.
  int run(uint8_t code, const char* failurePrefix, const std::function<void()>& tick = {}) {
    if (!session->run(code, tick)) {
      say(kDisconnectedText);
      return kExitNoPanel;
    }
    if (session->status() == kStatusOk) return kExitOk;
    say(failureMessage(failurePrefix, session->status(), session->command()));
    return kExitPanelFailure;
  }
};

// ---- subcommands

// Progress of a long step: redrawn in place at a terminal; elsewhere only
// the step texts, one line each.
class StepProgress {
 public:
  void step(const std::string& text, int maximum) {
    if (shown_ && !text_.empty()) progressEnd();
    text_ = text;
    maximum_ = maximum;
    last_ = -1;
    if (!shown_) say(text);
  }
  // Redrawn only when the value changes.
  void at(int value) {
    if (!shown_ || text_.empty() || value == last_) return;
    last_ = value;
    progress(text_ + " " + std::to_string(value) + "/" + std::to_string(maximum_));
  }
  void end() {
    if (shown_ && !text_.empty()) progressEnd();
    text_.clear();
  }

 private:
  bool shown_ = progressShown();
  std::string text_;
  int maximum_ = 0;
  int last_ = -1;
};


int statusCommand(const Arguments& a) {
  int seconds = 0;
  if (const std::string* wait = a.value("--wait")) {
    bool ok = false;
    seconds = QString::fromStdString(*wait).toInt(&ok);
    if (!ok || seconds < 0) {
      say("--wait: нужно целое число секунд не меньше 0");
      return kExitUsage;
    }
  }
  Panel p;
  if (const int e = p.open(std::chrono::seconds(seconds), [](const PanelStatus& s) { return s.identified; })) return e;
  const PanelStatus& s = p.status;
  if (a.has("--json")) {
    printJson(QJsonObject{{"connection", QString::fromStdString(s.connectionText)},
                          {"deviceType", QString::fromStdString(s.deviceTypeText)},
                          {"operation", QString::fromStdString(s.operationText)},
                          {"present", s.present},
                          {"identified", s.identified}});
  } else {
    out(s.connectionText);
    out(s.deviceTypeText);
    if (!s.operationText.empty()) out(s.operationText);
  }
  return s.identified ? kExitOk : s.present ? kExitPanelFailure : kExitNoPanel;
}

bool configSizeAccepted(qint64 size) { return size == static_cast<qint64>(sizeof(ConfigImage)); }

std::optional<ConfigImage> configFromFile(const std::string& file) {
  const std::optional<QByteArray> data =
      readFile(file, configSizeAccepted, configOpenErrorText, configNotAConfigurationText);
  if (!data) return std::nullopt;
  ConfigImage image;
  std::memcpy(image.data(), data->constData(), image.size());
  return image;
}

// The panel's configuration into `image`.
int readPanelConfig(Panel& p, ConfigImage& image) {
  if (const int e = p.run(OpReadConfig, kConfigReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  image = p.session->mailbox().configRead;
  p.session->acknowledge();
  say(kConfigReadText);
  return kExitOk;
}

int readConfigCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  ConfigImage image;
  if (const int e = readPanelConfig(p, image)) return e;
  // Passwords and phone numbers: the file is its owner's only, as the window's.
  if (!writeFile(a.positional[0], image, true, configCreateErrorText)) return kExitUsage;
  say(kConfigSavedText);
  return kExitOk;
}

int writeConfigCommand(const Arguments& a) {
  // The file is checked before the panel is touched.
  std::optional<ConfigImage> image = configFromFile(a.positional[0]);
  if (!image) return kExitUsage;
  say(kConfigLoadedText);
  Panel p;
  if (const int e = p.openIdentified()) return e;
  // As the window's collection before a write: a fresh checksum.
  updateChecksum(*image);
  p.session->mailbox().configToWrite = *image;
  const int e = p.run(OpWriteConfig, kConfigWriteFailure);
  p.session->acknowledge();
  if (e == kExitOk) say(kConfigWrittenText);
  return e;
}

int diffConfigCommand(const Arguments& a) {
  const std::string& left = a.positional[0];
  const std::string& right = a.positional[1];
  std::optional<ConfigImage> images[2];
  // Files first: a bad file is refused before the panel is touched.
  for (int i = 0; i < 2; ++i) {
    const std::string& source = i == 0 ? left : right;
    if (source == "panel") continue;
    images[i] = configFromFile(source);
    if (!images[i]) return kExitUsage;
  }
  if (!images[0] || !images[1]) {
    Panel p;
    if (const int e = p.openIdentified()) return e;
    ConfigImage panel;
    if (const int e = readPanelConfig(p, panel)) return e;
    for (auto& image : images)
      if (!image) image = panel;
  }
  const std::vector<std::string> lines = configDifferences(*images[0], *images[1]);
  if (a.has("--json")) {
    QJsonArray list;
    for (const std::string& line : lines) list.append(QString::fromStdString(line));
    printJson(QJsonObject{{"identical", lines.empty()}, {"differences", list}});
  } else {
    for (const std::string& line : lines) out(line);
  }
  return lines.empty() ? kExitOk : kExitPanelFailure;
}

int readLogCommand(const Arguments& a) {
  const std::string* journal = a.value("--journal");
  const std::string* report = a.value("--report");
  const std::string* csv = a.value("--csv");
  Panel p;
  if (const int e = p.openIdentified()) return e;
  OperationMailbox& m = p.session->mailbox();
  m.eventCount = 0;
  m.eventList.clear();
  if (const int e = p.run(OpReadLogHeader, kLogReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  const BcdDateTime clock = m.logClock;
  const uint16_t total = m.eventCount;
  p.session->acknowledge();
  say(kReportClockLabel + clockText(clock));
  if (total == 0) {
    say(kLogEmptyText);
  } else {
    m.progress = 0;
    StepProgress shown;
    shown.step(kLogReadingText, total);
    const int e = p.run(OpReadEvents, kLogReadFailure, [&] { shown.at(m.progress.load(std::memory_order_relaxed)); });
    shown.at(m.progress.load());
    shown.end();
    p.session->acknowledge();
    // Records read before a failure are not saved: a part of a log in a
    // file would pass for the whole of it.
    if (e) return e;
    say(kLogReadText);
  }
  const EventList& events = m.eventList;
  if (journal) {
    if (!writeFile(*journal, journalBytes(clock, events), false, logCreateErrorText)) return kExitUsage;
    say(kJournalSavedText);
  }
  if (report) {
    if (!writeFile(*report, reportBytes(clock, events), false, logCreateErrorText)) return kExitUsage;
    say(kReportSavedText);
  }
  if (csv && *csv != "-") {
    if (!writeFile(*csv, eventsCsv(events), false, logCreateErrorText)) return kExitUsage;
  } else if (csv || (!journal && !report)) {
    const std::string table = eventsCsv(events).substr(3);  // no byte-order mark in a stream
    std::fwrite(table.data(), 1, table.size(), stdout);
  }
  return kExitOk;
}

int setClockCommand(const Arguments& a) {
  const bool now = a.has("--now");
  if (now == !a.positional.empty()) {
    say("set-clock: укажите либо --now, либо время \"ГГГГ.ММ.ДД чч:мм:сс\"");
    return kExitUsage;
  }
  const std::string text = now ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toStdString()
                               : a.positional[0];
  // The panel takes any digits it is given; a date it cannot have is refused here.
  if (!validClockText(text)) {
    say(kClockTextRefused);
    return kExitUsage;
  }
  Panel p;
  if (const int e = p.openIdentified()) return e;
  p.session->mailbox().clockToSet = encodeClockField(text);
  const int e = p.run(OpSetClock, kClockSetFailure);
  p.session->acknowledge();
  if (e == kExitOk) {
    say(kClockSetText);
    out(text);
  }
  return e;
}

int stateCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadState, kStateReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  const auto rows = stateRows(p.session->mailbox().stateRecord);
  p.session->acknowledge();
  say(kStateReadText);
  if (a.has("--json")) {
    QJsonArray list;
    for (const StateRow& row : rows)
      list.append(QJsonObject{{"parameter", QString::fromStdString(row.parameter)},
                              {"state", QString::fromStdString(row.state)}});
    printJson(list);
  } else {
    for (const StateRow& row : rows) out(row.parameter + ": " + row.state);
  }
  return kExitOk;
}

int imeiCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadImei, kImeiReadFailure)) {
    if (p.session->status() == kStatusNoPower) say(kImeiNoPowerText);
    p.session->acknowledge();
    return e;
  }
  const std::string text = imeiText(p.session->mailbox().imei);
  p.session->acknowledge();
  say(kImeiReadText);
  if (a.has("--json")) {
    // The digits: the window's text after its "IMEI: ".
    printJson(QJsonObject{{"imei", QString::fromStdString(text.substr(text.find(": ") + 2))}});
  } else {
    out(text);
  }
  return kExitOk;
}

int readKeysCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadKeys, kKeysReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  const KeyList keys = p.session->mailbox().keyList;
  p.session->acknowledge();
  say(kKeysReadText);
  // Key codes open doors: the file is its owner's only, as the window's.
  if (!writeFile(a.positional[0], keyFileBytes(keys), true, keyCreateErrorText)) return kExitUsage;
  say(kKeysSavedText);
  return kExitOk;
}

int writeKeysCommand(const Arguments& a) {
  const std::optional<QByteArray> data =
      readFile(a.positional[0], [](qint64 size) { return size == static_cast<qint64>(kKeyFileSize); },
               keyOpenErrorText, notAKeyListText);
  if (!data) return kExitUsage;
  const std::optional<KeyList> keys = keyListFromFile(
      std::span(reinterpret_cast<const uint8_t*>(data->constData()), static_cast<std::size_t>(data->size())));
  if (!keys) return kExitUsage;
  say(kKeysLoadedText);
  Panel p;
  if (const int e = p.openIdentified()) return e;
  p.session->mailbox().keyList = *keys;
  const int e = p.run(OpWriteKeys, kKeysWriteFailure);
  p.session->acknowledge();
  if (e == kExitOk) say(kKeysWrittenText);
  return e;
}

// ---- long procedures

std::string hexByte(uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[value >> 4], kHex[value & 0x0F]};
}

// The window's data folder: backups before an update go where the window
// keeps them.
QString backupRoot() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("tirm-configurator/backups"));
}

int updateCommand(const Arguments& a) {
  UpdateFileResult loaded = readUpdateFileAt(path(a.positional[0]));
  if (const UpdateFileFailure* failure = updateFileFailure(loaded.check)) {
    say(failure->message);
    return kExitUsage;
  }
  const UpdateFile& file = *loaded.file;
  if (!file.description.empty()) say(file.description);
  Panel p;
  const auto updatable = [&p](const PanelStatus&) { return p.session->mailbox().updateKind != 0; };
  if (const int e = p.open(kFindPanel, updatable)) return e;
  OperationMailbox& m = p.session->mailbox();
  if (m.updateKind == 0) {
    say(p.status.present ? p.status.connectionText + ", " + p.status.deviceTypeText : p.status.connectionText);
    if (!p.status.operationText.empty()) say(p.status.operationText);
    return p.status.present ? kExitPanelFailure : kExitNoPanel;
  }
  m.loaderParameter = file.loaderParameter;
  // As in the window: a panel this program configures is backed up first.
  UpdateChain chain(m.updateKind, m.updateKind == 1);
  UpdateBackupData backup;
  std::vector<uint8_t> plain;
  StepProgress shown;
  shown.step(kUpdateFirstStepText, 0);
  auto lastSeen = std::chrono::steady_clock::now();
  uint8_t code = OpPoll;
  bool stepRunning = false;
  for (;;) {
    if (!stepRunning && std::chrono::steady_clock::now() - lastSeen > std::chrono::milliseconds(kUpdateLimitMs)) {
      shown.end();
      say(kUpdateLimitOperationText);
      say(kUpdateLimitMessage);
      return kExitNoPanel;
    }
    if (!p.session->run(code, [&] { if (stepRunning) shown.at(m.progress.load(std::memory_order_relaxed)); })) {
      // Dropped: the device it needs was not there. The next poll decides.
      stepRunning = false;
      code = OpPoll;
      std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePollMs));
      continue;
    }
    const UpdateCompletion c{code, p.session->status(), m.appPresent.load() != 0, m.loaderPresent.load() != 0,
                             m.dfuPresent.load() != 0, m.dfuResult};
    const uint8_t command = p.session->command();
    if (stepRunning && code == updateStepRow(chain.lastPosted()).code) {
      shown.at(m.progress.load());
      stepRunning = false;
      lastSeen = std::chrono::steady_clock::now();
      if (code == OpReadConfig && c.status == kStatusOk) backup.config = m.configRead;
      if (code == OpReadKeys) {
        if (c.status == kStatusOk) backup.keys = m.keyList;
        bool failed = false;
        const QString report = backupReport(saveUpdateBackup(backupRoot(), QDateTime::currentDateTime(), backup), failed);
        shown.end();
        say(report.toStdString());
      }
    }
    if (UpdateChain::recognised(c)) lastSeen = std::chrono::steady_clock::now();
    const UpdateNext next = chain.complete(c);
    p.session->acknowledge();
    switch (next.outcome) {
      case UpdateOutcome::Wait:
        code = OpPoll;
        std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePollMs));
        break;
      case UpdateOutcome::Post: {
        const UpdateStepRow& row = updateStepRow(next.step);
        if (row.data == UpdateData::Plain) plain = makePlainImage(file.image, file.loaderParameter);
        m.transferData = updateStepData(row, file.image, plain);
        m.transferLength = row.length;
        m.imageSelector = row.imageSelector;
        if (row.text) shown.step(row.text, row.progressMax);
        code = row.code;
        stepRunning = true;
        break;
      }
      case UpdateOutcome::Succeeded:
        shown.end();
        say(kUpdateSuccessText);
        return kExitOk;
      case UpdateOutcome::Failed:
        shown.end();
        say(failureMessage(next.error->prefix, c.status, command));
        say(next.error->message);
        return kExitPanelFailure;
      case UpdateOutcome::DfuFailed:
        shown.end();
        // The DFU result stands where a status would, with no command byte.
        say((next.step == UpdateStep::DfuWrite ? kDfuWriteFailurePrefix : kDfuLeaveFailurePrefix) + hexByte(c.dfuResult) + ")");
        say(dfuFailureMessage(c.dfuResult));
        return kExitPanelFailure;
    }
  }
}

int writeVoiceCommand(const Arguments&) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  OperationMailbox& m = p.session->mailbox();
  SoundWriteChain chain;
  StepProgress shown;
  SoundNext next = chain.start();
  int at = 0;
  for (;;) {
    if (next.stepText) shown.step(*next.stepText, kSoundProgressMax);
    if (next.progress) at = *next.progress;
    shown.at(at);
    chain.prepare(m);
    if (!p.session->run(next.post)) {
      chain.dropped();
      shown.end();
      say(kDisconnectedText);
      return kExitNoPanel;
    }
    const uint8_t status = p.session->status(), command = p.session->command();
    p.session->acknowledge();
    const SoundNext done = chain.complete(status);
    if (done.outcome == SoundOutcome::Continue) {
      next = done;
      continue;
    }
    if (done.outcome == SoundOutcome::Succeeded) {
      shown.at(done.progress.value_or(at));
      shown.end();
      say(kSoundWriteSuccess);
      return kExitOk;
    }
    shown.end();
    say(failureMessage(kSoundWriteFailurePrefix, status, command));
    // Programming mode is left once, whatever that answers: the failure stands.
    if (done.post != OpNone) {
      chain.prepare(m);
      if (p.session->run(done.post)) {
        p.session->acknowledge();
        chain.complete(p.session->status());
      }
    }
    say(status == kStatusNoPower ? kSoundWriteNoPower : soundStageRow(done.failedStage).errorText);
    return kExitPanelFailure;
  }
}

const std::vector<Subcommand>& subcommands() {
  static const std::vector<Subcommand> table{
      {"status", "status [--wait СЕКУНДЫ] [--json]",
       "Ищет прибор и печатает то, что показала бы строка состояния окна: подключение и тип прибора.\n"
       "  --wait СЕКУНДЫ  ждать поддерживаемый прибор до стольких секунд (по умолчанию: один опрос)\n"
       "  --json          результат одной строкой JSON: connection, deviceType, operation, present, identified\n"
       "Статус выхода 0 только для опознанного поддерживаемого прибора, 1 для неподдерживаемого,\n"
       "3 если прибора нет.",
       {"--wait"}, {"--json"}, 0, 0, statusCommand},
      {"read-config", "read-config ФАЙЛ",
       "Читает конфигурацию из прибора и сохраняет её в ФАЙЛ (256 байт, как \"В файл\" в окне; имя берётся\n"
       "как есть, расширение не добавляется). Файл доступен только владельцу; старый файл заменяется\n"
       "только после полной записи.",
       {}, {}, 1, 1, readConfigCommand},
      {"write-config", "write-config ФАЙЛ",
       "Записывает конфигурацию из ФАЙЛА в прибор с новой контрольной суммой, как \"В прибор\" в окне.\n"
       "Файл длиной не 256 байт отвергается (статус 2) до обращения к прибору.",
       {}, {}, 1, 1, writeConfigCommand},
      {"diff-config", "diff-config A B [--json]",
       "Сравнивает две конфигурации; A и B: файлы или слово panel (конфигурация прибора).\n"
       "Печатает каждое различающееся поле под подписью редактора, например\n"
       "  ШС2: тип ШСП → ШСО\n"
       "  Телефон 03: +79123456789 → пусто\n"
       "  --json  {\"identical\": ..., \"differences\": [...]}\n"
       "Статус выхода 0 если конфигурации совпадают, 1 если различаются.",
       {}, {"--json"}, 2, 2, diffConfigCommand},
      {"read-log", "read-log [--journal ФАЙЛ] [--report ФАЙЛ] [--csv ФАЙЛ]",
       "Читает регистратор событий прибора.\n"
       "  --journal ФАЙЛ  журнал в формате окна (часы прибора и записи по 8 байт)\n"
       "  --report ФАЙЛ   текстовый отчёт окна (UTF-16LE)\n"
       "  --csv ФАЙЛ      таблица CSV в UTF-8: номер, дата и время, событие, ШС (\"-\": стандартный вывод)\n"
       "Без параметров таблица CSV печатается на стандартный вывод. При ошибке чтения файлы не пишутся.",
       {"--journal", "--report", "--csv"}, {}, 0, 0, readLogCommand},
      {"set-clock", "set-clock (--now | \"ГГГГ.ММ.ДД чч:мм:сс\")",
       "Устанавливает часы прибора: текущее время компьютера (--now) или заданное.\n"
       "Несуществующая дата отвергается (статус 2) до обращения к прибору.",
       {}, {"--now"}, 0, 1, setClockCommand},
      {"state", "state [--json]",
       "Читает состояние прибора: ШС1, ШС2, питание и выходы, по строке \"параметр: состояние\".\n"
       "  --json  массив объектов parameter, state",
       {}, {"--json"}, 0, 0, stateCommand},
      {"imei", "imei [--json]",
       "Читает IMEI GSM-модуля прибора.\n"
       "  --json  {\"imei\": \"...\"}",
       {}, {"--json"}, 0, 0, imeiCommand},
      {"read-keys", "read-keys ФАЙЛ",
       "Читает 32 ключа Touch Memory из прибора и сохраняет их в ФАЙЛ (1024 байта, как в окне);\n"
       "файл доступен только владельцу.",
       {}, {}, 1, 1, readKeysCommand},
      {"write-keys", "write-keys ФАЙЛ",
       "Записывает ключи из ФАЙЛА (1024 байта) в прибор. Файл другой длины отвергается (статус 2)\n"
       "до обращения к прибору.",
       {}, {}, 1, 1, writeKeysCommand},
      {"update", "update ФАЙЛ",
       "Обновляет ПО прибора из файла обновления (.tr): через загрузчик прибора или загрузчик DFU, как решает\n"
       "окно по найденному прибору. Перед запуском загрузчика конфигурация и ключи прибора сохраняются в\n"
       "~/.local/share/tirm-configurator/backups/. Прибор, пропавший более чем на 60 секунд, прерывает\n"
       "обновление (статус 3). Ход работы выводится на стандартный вывод ошибок.",
       {}, {}, 1, 1, updateCommand},
      {"write-voice", "write-voice",
       "Записывает в прибор 33 голосовых сообщения, которые несёт программа, как окно \"Запись звуковых\n"
       "файлов\". Ход работы выводится на стандартный вывод ошибок.",
       {}, {}, 0, 0, writeVoiceCommand},
  };
  return table;
}

constexpr const char* kCommonHelp =
    "Результаты печатаются на стандартный вывод, сообщения и ход работы - на стандартный вывод ошибок.\n"
    "Статус выхода: 0 успех; 1 прибор сообщил об ошибке (печатается текст ошибки окна со статусом и\n"
    "командой); 2 неверный вызов или негодный файл; 3 прибор не найден, либо с ним работает окно\n"
    "Конфигуратора или другой tirm-cli.\n";

std::string subcommandHelp(const Subcommand& c) {
  return std::string("Использование: tirm-cli ") + c.synopsis + "\n\n" + c.help + "\n";
}

std::optional<std::string> parse(const Subcommand& c, const std::vector<std::string>& args, Arguments& a) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (c.valued.count(arg)) {
      if (i + 1 >= args.size()) return arg + ": нужно значение";
      a.values[arg] = args[++i];
    } else if (c.flags.count(arg)) {
      a.flags.insert(arg);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return "неизвестный параметр " + arg;
    } else {
      a.positional.push_back(arg);
    }
  }
  if (a.positional.size() < c.minPositional || a.positional.size() > c.maxPositional)
    return "неверное число аргументов";
  return std::nullopt;
}

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

std::string fullHelp() {
  std::string text =
      "Использование: tirm-cli ПОДКОМАНДА [ПАРАМЕТРЫ]\n"
      "Работа с прибором ТИРМ-2 GSM без окна: настройка, чтение, сравнение конфигураций.\n"
      "Подробно о подкоманде: tirm-cli ПОДКОМАНДА --help\n\n";
  for (const Subcommand& c : subcommands()) text += std::string("  ") + c.synopsis + "\n";
  text += "\n";
  text += kCommonHelp;
  for (const Subcommand& c : subcommands()) text += "\n" + subcommandHelp(c);
  return text;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) {
    sayVerbatim(fullHelp());
    return kExitUsage;
  }
  if (isHelp(args[0])) {
    std::fputs(fullHelp().c_str(), stdout);
    return kExitOk;
  }
  const auto& table = subcommands();
  const auto it = std::find_if(table.begin(), table.end(), [&](const Subcommand& c) { return args[0] == c.name; });
  if (it == table.end()) {
    say("tirm-cli: неизвестная подкоманда " + args[0] + " (см. tirm-cli --help)");
    return kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (std::any_of(rest.begin(), rest.end(), isHelp)) {
    std::fputs(subcommandHelp(*it).c_str(), stdout);
    return kExitOk;
  }
  Arguments a;
  if (const auto error = parse(*it, rest, a)) {
    say("tirm-cli " + std::string(it->name) + ": " + *error);
    sayVerbatim(subcommandHelp(*it));
    return kExitUsage;
  }
  return it->run(a);
}

}  // namespace tirm::cli
