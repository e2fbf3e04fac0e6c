#pragma once
// The GUI thread's machinery: routes every control through its preconditions
// to the feature that owns it, runs the 300 ms poll, and runs the completion
// step that reports each finished operation through the owning feature's
// row. The features (config/, events/, keys/, ...) register their rows;
// nothing here knows a feature.
#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OperationMailbox.h"


namespace tirm {

class Dialogs;
class StatusStrip;

// Preconditions of a control, checked against the mailbox.
enum Precondition : unsigned {
  kNone = 0,
  kIdle = 1,
  kIdentified = 2,
};

struct DispatchRow {
  std::string name;  // "<feature>.<control>", for tests and the README
  unsigned preconditions = kNone;
  std::function<void()> action{};
  std::function<bool()> guard{};  // the feature's own extra condition; empty: none
};

// What the completion step does with a finished operation: the success text
// in dark green or the failure prefix with status and command in dark red,
// then the feature's handler. Operations without a row are cleared silently.
struct CompletionRow {
  uint8_t code = 0;
  const char* successText = nullptr;    // shown before onSuccess; nullptr: none
  const char* failurePrefix = nullptr;  // nullptr: every status counts as success
  std::function<void()> onSuccess{};
  std::function<void()> onFailure{};
};

// Points of the start-up order at which features load their initial data.
enum class StartupStep { FactoryConfiguration, KeyTable };

// A feature's actions: it registers its rows with the controller when built.
class FeatureActions {
 public:
  virtual ~FeatureActions() = default;
  virtual void startup(StartupStep) {}
};

class Controller : public QObject {
  Q_OBJECT
 public:
  // `window` is the parent of the features' boxes and windows.
  Controller(QWidget& window, StatusStrip& strip, OperationMailbox& mailbox, Dialogs& dialogs,
             QObject* parent = nullptr);
  ~Controller() override;

  // Takes the features, built once their rows may be registered.
  void adopt(std::vector<std::unique_ptr<FeatureActions>> features);

  // ---- registration, by the features
  int addDispatch(DispatchRow row);
  // Clicks of `button` dispatch row `row`.
  void bind(QAbstractButton* button, int row);
  void addCompletion(CompletionRow row);
  template <class Feature>
  Feature& feature() {
    for (auto& f : features_)
      if (auto* p = dynamic_cast<Feature*>(f.get())) return *p;
    std::abort();
  }

  // ---- dispatch
  // Runs the row's action when its preconditions hold. A click that finds
  // only the background poll running is kept and runs once the poll has
  // completed; any other failed condition ignores it. Returns whether the
  // action ran now.
  bool dispatch(int row);
  bool dispatch(std::string_view name);
  std::optional<unsigned> preconditionsOf(std::string_view name) const;
  bool preconditionsHold(unsigned preconditions) const;

  // Posts a user's operation from a dispatch action. A poll that is still
  // running (a question box was open meanwhile) is let finish first: the
  // operation is held, without blocking the window, and posted by the
  // completion step once the mailbox is free, if the panel is then still
  // identified when the action needs it. A post that cannot be made, or a
  // hold that outlasts its limit, is said in the strip. Returns false when
  // the post was refused at once.
  bool post(uint8_t code, std::any data = {});
  // How long a held operation or a click may wait for the background poll.
  void setHoldLimit(int ms) { holdTimer_.setInterval(ms); }
  bool clickWaiting() const { return deferred_.has_value(); }
  bool holding() const { return held_.has_value(); }

  // ---- poll and completion
  // Asked before each poll: true while another program of ours holds the
  // panel; the window then says so and polls again once it is free.
  void setHeldElsewhere(std::function<bool()> check) { heldElsewhere_ = std::move(check); }
  void startPolling(int intervalMs = 300);
  void stopPolling() { pollTimer_.stop(); }
  void pollTick();
  // Handles at most one pending completion.
  Q_INVOKABLE void completionStep();

  // A modal procedure takes the completions while it runs: the sink gets
  // every completion and the poll timer pauses.
  using CompletionSink = std::function<void(uint8_t code)>;
  void setCompletionSink(CompletionSink sink) { sink_ = std::move(sink); }
  // A procedure reports its own dropped operations.
  void clearCompletionSink() {
    sink_ = nullptr;
    awaited_ = OpNone;
  }
  bool procedureRunning() const { return static_cast<bool>(sink_); }

  // ---- what the features share
  QWidget& window() { return window_; }
  OperationMailbox& mailbox() { return mailbox_; }
  Dialogs& dialogs() { return dialogs_; }
  StatusStrip& strip() { return strip_; }
  void startup(StartupStep step);

 private:
  void presenceEvaluated();
  void identificationEvaluated();
  bool backgroundRunning() const;
  void runDeferred();
  void deferClick(int index);
  void forgetDeferred();
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool postNow(uint8_t code, std::any data, unsigned preconditions);
  void releaseHeld();
  void dropHeld();
  void reportDropped();

  QWidget& window_;
  StatusStrip& strip_;
  OperationMailbox& mailbox_;
  Dialogs& dialogs_;
  QTimer pollTimer_;
  std::vector<DispatchRow> dispatchRows_;
  std::vector<CompletionRow> completionRows_;
  std::vector<std::unique_ptr<FeatureActions>> features_;
  CompletionSink sink_;
  std::optional<int> deferred_;  // a click that waits for the poll
  QTimer deferTimer_;
  struct HeldPost {
    uint8_t code;
    std::any data;
    unsigned preconditions;
  };
  std::optional<HeldPost> held_;  // an operation that waits for the poll
  QTimer holdTimer_;
  uint8_t awaited_ = OpNone;
  std::function<bool()> heldElsewhere_;
  bool elsewhereShown_ = false;
  bool leaveToOther();  // the user's operation posted last, until it completes
  int actionDepth_ = 0;          // > 0 while a dispatch action runs (its boxes included)
  unsigned runningPreconditions_ = kNone;
  bool refusalShown_ = false;
  bool inCompletion_ = false;
};

// "<prefix>SSCC)": status and command byte as two upper-case hex digits each.
QString failureText(const char* prefix, uint8_t status, uint8_t command);

}  // namespace tirm
