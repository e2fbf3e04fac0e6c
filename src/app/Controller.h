#pragma once
// The GUI thread's side of the program: routes every control of the main
// window through the dispatch table, posts operations, runs the 300 ms poll
// and the completion step that reports each finished operation.
#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

#include "ConfigEditor.h"
#include "ConfigImage.h"
#include "OperationMailbox.h"

namespace tirm {

class Dialogs;
class MainWindow;

enum class Control {
  ConfigReadDevice,
  ConfigReadFile,
  ConfigWriteDevice,
  ConfigWriteFile,
  ConfigFactory,
  ConfigThermo,
  LogReadDevice,
  LogReadFile,
  LogSaveReport,
  LogSaveFile,
  LogCurrentTime,
  LogWriteTime,
  KeysReadDevice,
  KeysReadFile,
  KeysWriteDevice,
  KeysWriteFile,
  KeysEdit,
  StateReadDevice,
  StateReadImei,
  UpdateOpenFile,
  UpdateStart,
  UpdateWriteSounds,
};

// Preconditions of a control, checked against the mailbox.
enum Precondition : unsigned {
  kNone = 0,
  kIdle = 1,
  kIdentified = 2,
  kEventsNotEmpty = 4,
  kUpdateKindSet = 8,
};

class Controller : public QObject {
  Q_OBJECT
 public:
  Controller(MainWindow& window, OperationMailbox& mailbox, Dialogs& dialogs, QObject* parent = nullptr);

  // Runs the control's action when its preconditions hold; otherwise
  // nothing happens. Returns whether the action ran.
  bool dispatch(Control control);
  bool preconditionsHold(unsigned preconditions) const;
  static unsigned preconditionsOf(Control control);

  // Starts the poll timer (300 ms in the program).
  void startPolling(int intervalMs = 300);
  void stopPolling() { pollTimer_.stop(); }
  void pollTick();
  // Handles at most one pending completion.
  Q_INVOKABLE void completionStep();

  // A modal procedure takes the completions while it runs: the sink gets
  // every completion and the poll timer pauses.
  using CompletionSink = std::function<void(uint8_t code)>;
  void setCompletionSink(CompletionSink sink) { sink_ = std::move(sink); }
  void clearCompletionSink() { sink_ = nullptr; }

  // The one configuration image of the program and its editor.
  ConfigImage configImage{};
  ConfigEditor& configEditor() { return configEditor_; }

  void showKeyList(int row);
  // The factory configuration, shown with texts (start-up and its button).
  void loadFactory();
  OperationMailbox& mailbox() { return mailbox_; }

 private:
  struct DispatchRow {
    Control control;
    unsigned preconditions;
    void (Controller::*action)();
  };
  struct CompletionRow {
    uint8_t code;
    const char* successText;    // shown before onSuccess; nullptr: none
    const char* failurePrefix;  // nullptr: no failure text
    void (Controller::*onSuccess)();
    void (Controller::*onFailure)();
  };
  static const DispatchRow kDispatch[];
  static const CompletionRow kCompletions[];

  void connectControls();
  void post(uint8_t code);

  // dispatch actions
  void readConfigFromDevice();
  void readConfigFromFile();
  void writeConfigToDevice();
  void writeConfigToFile();
  void thermo();
  void readLogFromDevice();
  void readLogFromFile() {}
  void saveLogReport() {}
  void saveLogFile() {}
  void putCurrentTime();
  void writeClock();
  void readKeysFromDevice();
  void readKeysFromFile() {}
  void writeKeysToDevice();
  void writeKeysToFile() {}
  void editKey() {}
  void readState();
  void readImei();
  void openUpdateFile() {}
  void startUpdate();
  void writeSounds();

  // completion actions
  void presenceEvaluated();
  void identificationEvaluated();
  void configRead();
  void logHeaderRead();
  void eventsRead();
  void keysRead();
  void stateRead();
  void imeiRead();
  void imeiFailed();
  void showEventList() {}
  void runUpdateProcedure() {}
  void runSoundWriteProcedure() {}

  MainWindow& window_;
  OperationMailbox& mailbox_;
  Dialogs& dialogs_;
  QTimer pollTimer_;
  ConfigEditor configEditor_;
  CompletionSink sink_;
  bool refusalShown_ = false;
  bool inCompletion_ = false;
};

// "<prefix>SSCC)": status and command byte as two upper-case hex digits each.
QString failureText(const char* prefix, uint8_t status, uint8_t command);

}  // namespace tirm
