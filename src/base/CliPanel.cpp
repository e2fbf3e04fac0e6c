#include "CliPanel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FailureText.h"
#include "SafeFile.h"

namespace tirm::cli {

QString path(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string fileName(const std::string& utf8) { return QFileInfo(path(utf8)).fileName().toStdString(); }

std::optional<QByteArray> readFile(const std::string& file, const std::function<bool(qint64)>& sizeAccepted,
                                   std::string (*openError)(const std::string&),
                                   std::string (*wrongSize)(const std::string&)) {
  bool wrong = false;
  std::optional<QByteArray> data = readRegularFile(path(file), sizeAccepted, wrong);
  if (!data) say(wrong ? wrongSize(fileName(file)) : openError(fileName(file)));
  return data;
}

bool writeBytes(const std::string& file, const QByteArray& data, bool ownerOnly,
                std::string (*createError)(const std::string&)) {
  if (writeFileSafely(path(file), data, ownerOnly)) return true;
  say(createError(fileName(file)));
  return false;
}

void printJson(const QJsonValue& value) {
  const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
  outVerbatim(doc.toJson(QJsonDocument::Compact).toStdString());
}

namespace {
const OperationTable* gOperations = nullptr;
StatusRhythm gRhythm = StatusRhythm::Standard;
}  // namespace

void useOperations(const OperationTable& table) { gOperations = &table; }
void useRhythm(StatusRhythm rhythm) { gRhythm = rhythm; }

int Panel::open(std::chrono::milliseconds wait, const std::function<bool(const PanelStatus&)>& ready) {
  const std::string refused = guard.claim();
  if (!refused.empty()) {
    say(refused);
    return kExitNoPanel;
  }
  session = std::make_unique<PanelSession>(*gOperations, gRhythm);
  status = session->waitFor(wait, ready);
  return kExitOk;
}

int Panel::openIdentified() {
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

int Panel::run(uint8_t code, const char* failurePrefix, std::any data, const std::function<void()>& tick) {
  if (!session->run(code, std::move(data), tick)) {
    say(kDisconnectedText);
    return kExitNoPanel;
  }
  if (session->status() == kStatusOk) return kExitOk;
  say(failureMessage(failurePrefix, session->status(), session->command()));
  return kExitPanelFailure;
}

void StepProgress::step(const std::string& text, int maximum) {
  if (shown_ && !text_.empty()) progressEnd();
  text_ = text;
  maximum_ = maximum;
  last_ = -1;
  if (!shown_) say(text);
}

void StepProgress::at(int value) {
  if (!shown_ || text_.empty() || value == last_) return;
  last_ = value;
  progress(text_ + " " + std::to_string(value) + "/" + std::to_string(maximum_));
}

void StepProgress::end() {
  if (shown_ && !text_.empty()) progressEnd();
  text_.clear();
}

void DriverProgress::show(const DriverAnswer& a) {
  if (a.endedAt) shown_.at(*a.endedAt);
  if (a.notice) {
    shown_.end();
    say(a.notice->text);
  }
  if (a.progressMax > 0) maximum_ = a.progressMax;
  if (a.stepText) shown_.step(*a.stepText, maximum_);
  if (a.progress) shown_.at(*a.progress);
}

int DriverProgress::finish(const ProcedureEnd& end) {
  shown_.end();
  if (end.strip) say(end.strip->text);
  say(end.box);
  switch (end.reason) {
    case EndReason::Succeeded: return kExitOk;
    case EndReason::PanelFailed: return kExitPanelFailure;
    case EndReason::NoPanel: return kExitNoPanel;
  }
  return kExitPanelFailure;
}

}  // namespace tirm::cli
