#pragma once
// What every subcommand builds on: the panel claimed and identified, its
// operations run and awaited, files read and written with their own texts,
// JSON and progress on the terminal.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CliCommand.h"
#include "CliIo.h"
#include "InstanceGuard.h"
#include "PanelSession.h"
#include "ProcedureDriver.h"

namespace tirm::cli {

QString path(const std::string& utf8);
std::string fileName(const std::string& utf8);

// The whole file when `sizeAccepted` takes its size; otherwise the file's
// own message and nullopt.
std::optional<QByteArray> readFile(const std::string& file, const std::function<bool(qint64)>& sizeAccepted,
                                   std::string (*openError)(const std::string&),
                                   std::string (*wrongSize)(const std::string&));

bool writeBytes(const std::string& file, const QByteArray& data, bool ownerOnly,
                std::string (*createError)(const std::string&));

template <class Bytes>
bool writeFile(const std::string& file, const Bytes& bytes, bool ownerOnly, std::string (*createError)(const std::string&)) {
  return writeBytes(file, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                    ownerOnly, createError);
}

void printJson(const QJsonValue& value);

inline constexpr std::chrono::milliseconds kFindPanel{1000};

// The program's operation table; the top of tirm-cli sets it before it runs
// a subcommand (the base knows no feature).
void useOperations(const OperationTable& table);
// The status rhythm of the panels the subcommand opens (--fast: the fast one).
void useRhythm(StatusRhythm rhythm);

// Claims the panel and finds it identified; kExitOk when `session` may be used.
struct Panel {
  InstanceGuard guard;
  std::unique_ptr<PanelSession> session;
  PanelStatus status;

  int open(std::chrono::milliseconds wait, const std::function<bool(const PanelStatus&)>& ready);
  // For the operations of an identified panel in application mode.
  int openIdentified();
  // Runs `code` with its data; on failure says the window's failure text.
  // kExitOk leaves the completion to read and acknowledge.
  int run(uint8_t code, const char* failurePrefix, std::any data = {}, const std::function<void()>& tick = {});
};

// Progress of a long step: redrawn in place at a terminal; elsewhere only
// the step texts, one line each.
class StepProgress {
 public:
  void step(const std::string& text, int maximum);
  // Redrawn only when the value changes.
  void at(int value);
  void end();

 private:
  bool shown_ = progressShown();
  std::string text_;
  int maximum_ = 0;
  int last_ = -1;
};

// A procedure driver's answers on the terminal: its step texts with their
// bar, the bar's value, its notices, and at the end its strip text and box
// text as lines and its reason as the exit status.
class DriverProgress {
 public:
  void show(const DriverAnswer& a);
  // The running step's value.
  void at(int value) { shown_.at(value); }
  int finish(const ProcedureEnd& end);
  // Ends the progress line before a line of the caller's own.
  void end() { shown_.end(); }

 private:
  StepProgress shown_;
  int maximum_ = 0;
};

}  // namespace tirm::cli
