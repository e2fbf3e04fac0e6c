#include "Controller.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

#include "Colours.h"
#include "Dialogs.h"
#include "FailureText.h"
#include "Identification.h"
#include "StatusStrip.h"

namespace tirm {

namespace {
// Shown when a user's operation cannot be posted after its question: the
// panel went away while the box was open.
constexpr const char* kNotPostedText = "Операция не выполнена: прибор не подключен";

// Why the worker dropped a user's operation: the device it found was not
// the one the operation needs, by the presence flags of the last poll.
struct DropReason {
  std::atomic<uint8_t> OperationMailbox::*flag;
  const char* text;
};
const DropReason kDropReasons[] = {
    {&OperationMailbox::loaderPresent, "Операция не выполнена: прибор в режиме загрузчика"},
    {&OperationMailbox::dfuPresent, "Операция не выполнена: подключен загрузчик DFU"},
};

constexpr const char* kHeldElsewhereText = "С прибором работает tirm-cli";

const char* droppedText(const OperationMailbox& m) {
  for (const DropReason& r : kDropReasons)
    if ((m.*r.flag).load()) return r.text;
  return kNotPostedText;
}
}  // namespace

QString failureText(const char* prefix, uint8_t status, uint8_t command) {
  return QString::fromStdString(failureMessage(prefix, status, command));
}

Controller::Controller(QWidget& window, StatusStrip& strip, OperationMailbox& mailbox, Dialogs& dialogs,
                       QObject* parent)
    : QObject(parent), window_(window), strip_(strip), mailbox_(mailbox), dialogs_(dialogs) {
  connect(&pollTimer_, &QTimer::timeout, this, &Controller::pollTick);
  holdTimer_.setSingleShot(true);
  holdTimer_.setInterval(1000);
  connect(&holdTimer_, &QTimer::timeout, this, &Controller::dropHeld);
  deferTimer_.setSingleShot(true);
  connect(&deferTimer_, &QTimer::timeout, this, &Controller::forgetDeferred);
  // The connection state is the machinery's own: every feature depends on it.
  addCompletion({OpPoll, nullptr, nullptr, [this] { presenceEvaluated(); }, nullptr});
  addCompletion({OpIdentify, nullptr, kIdentifyFailurePrefix, [this] { identificationEvaluated(); }, nullptr});
}

Controller::~Controller() = default;

void Controller::adopt(std::vector<std::unique_ptr<FeatureActions>> features) {
  for (auto& f : features) features_.push_back(std::move(f));
}

int Controller::addDispatch(DispatchRow row) {
  dispatchRows_.push_back(std::move(row));
  return static_cast<int>(dispatchRows_.size() - 1);
}

void Controller::bind(QAbstractButton* button, int row) {
  connect(button, &QAbstractButton::clicked, this, [this, row] { dispatch(row); });
}

void Controller::addCompletion(CompletionRow row) { completionRows_.push_back(std::move(row)); }

void Controller::startup(StartupStep step) {
  for (auto& f : features_) f->startup(step);
}

std::optional<unsigned> Controller::preconditionsOf(std::string_view name) const {
  for (const auto& row : dispatchRows_)
    if (row.name == name) return row.preconditions;
  return std::nullopt;
}

bool Controller::preconditionsHold(unsigned pre) const {
  if ((pre & kIdle) && !mailbox_.idle()) return false;
  if ((pre & kIdentified) && !mailbox_.identified) return false;
  return true;
}

namespace {
bool isBackground(uint8_t code) { return code == OpPoll || code == OpIdentify; }
}  // namespace

bool Controller::backgroundRunning() const {
  const uint8_t op = mailbox_.op.load(std::memory_order_acquire);
  const uint8_t done = mailbox_.done.load(std::memory_order_acquire);
  return (op != 0 || done != 0) && (op == 0 || isBackground(op)) && (done == 0 || isBackground(done));
}

bool Controller::dispatch(std::string_view name) {
  for (std::size_t i = 0; i < dispatchRows_.size(); ++i)
    if (dispatchRows_[i].name == name) return dispatch(static_cast<int>(i));
  return false;
}

bool Controller::dispatch(int index) {
  const DispatchRow& row = dispatchRows_.at(static_cast<std::size_t>(index));
  bool ran = false;
  if (sink_) {
    // A modal procedure owns the panel; its window blocks the tabs anyway.
  } else if ((row.preconditions & kIdle) && !mailbox_.idle() && backgroundRunning()) {
    deferClick(index);
  } else if (preconditionsHold(row.preconditions) && (!row.guard || row.guard())) {
    ++actionDepth_;
    const unsigned outer = runningPreconditions_;
    runningPreconditions_ = row.preconditions;
    const std::function<void()> action = row.action;  // rows may be added meanwhile
    action();
    runningPreconditions_ = outer;
    --actionDepth_;
    ran = true;
  }
  completionStep();
  return ran;
}

void Controller::deferClick(int index) {
  // The poll is short: the click waits for it, about a second at most, and
  // only while the user does nothing else; otherwise it is forgotten, as
  // though the button had been pressed while busy.
  deferred_ = index;
  deferTimer_.start(holdTimer_.interval());
  QCoreApplication::instance()->installEventFilter(this);
}

void Controller::forgetDeferred() {
  deferred_.reset();
  deferTimer_.stop();
  QCoreApplication::instance()->removeEventFilter(this);
}

bool Controller::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (deferred_) forgetDeferred();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void Controller::runDeferred() {
  if (!deferred_ || !mailbox_.idle() || actionDepth_ > 0 || sink_) return;
  const int index = *deferred_;
  forgetDeferred();
  dispatch(index);
}

bool Controller::post(uint8_t code, std::any data) {
  // The poll of the moment the question box opened may still run: a poll is
  // short, so the operation waits for it (and its identification) rather
  // than being dropped; the window stays live meanwhile.
  if (!inCompletion_ && !held_ && !mailbox_.idle() && backgroundRunning()) {
    held_ = HeldPost{code, std::move(data), runningPreconditions_};
    holdTimer_.start();
    return true;
  }
  return postNow(code, std::move(data), runningPreconditions_);
}

bool Controller::postNow(uint8_t code, std::any data, unsigned preconditions) {
  const bool identifiedNow = !(preconditions & kIdentified) || mailbox_.identified;
  const bool posted =
      identifiedNow && (inCompletion_ ? mailbox_.chain(code, std::move(data)) : mailbox_.post(code, std::move(data)));
  if (!posted) strip().setOperation(QString::fromUtf8(kNotPostedText), kColorError);
  if (posted) awaited_ = code;
  return posted;
}

void Controller::reportDropped() {
  // A posted operation that left the mailbox without a completion was
  // dropped by the worker: a confirmed write never ends in silence.
  if (awaited_ == OpNone || !mailbox_.idle()) return;
  awaited_ = OpNone;
  strip().setOperation(QString::fromUtf8(droppedText(mailbox_)), kColorError);
}

void Controller::releaseHeld() {
  if (!held_ || !mailbox_.idle()) return;
  HeldPost held = std::move(*held_);
  held_.reset();
  holdTimer_.stop();
  postNow(held.code, std::move(held.data), held.preconditions);
}

void Controller::dropHeld() {
  if (!held_) return;
  // The poll outlasted the wait (an identification of a panel that does not
  // answer runs the whole status wait): the operation is not carried out.
  held_.reset();
  strip().setOperation(QString::fromUtf8(kNotPostedText), kColorError);
}

void Controller::startPolling(int intervalMs) { pollTimer_.start(intervalMs); }

void Controller::pollTick() {
  if (sink_) return;              // a modal procedure runs its own waits
  if (actionDepth_ > 0) return;   // an action's box or dialog is open
  reportDropped();
  releaseHeld();                  // a held operation goes before the next poll
  if (mailbox_.idle() && !held_ && !leaveToOther()) mailbox_.post(OpPoll);
  completionStep();
}

bool Controller::leaveToOther() {
  if (!heldElsewhere_ || !heldElsewhere_()) {
    elsewhereShown_ = false;
    return false;
  }
  // One panel, one user: the command line has it, so the window neither
  // polls nor offers the panel's operations until it is free again.
  if (!elsewhereShown_) {
    elsewhereShown_ = true;
    mailbox_.identified = 0;
    strip().setConnection(QString::fromUtf8(kHeldElsewhereText), kColorError);
    strip().setDeviceType(QString::fromUtf8(kNoDeviceTypeText));
  }
  return true;
}

void Controller::completionStep() {
  if (inCompletion_) return;  // a message box's own event loop must not re-enter
  const uint8_t code = mailbox_.done.load(std::memory_order_acquire);
  if (code == 0) {
    releaseHeld();
    runDeferred();
    return;
  }
  // A procedure that opened while its first operation was held behind the
  // poll takes its completions only once that operation is out: the poll's
  // and the identification's are the connection's own.
  if (code == awaited_) awaited_ = OpNone;
  if (sink_ && !(held_ && isBackground(code))) {
    sink_(code);
    return;
  }
  inCompletion_ = true;
  const uint8_t status = mailbox_.frame.status();
  for (const auto& row : completionRows_) {
    if (row.code != code) continue;
    if (status == kStatusOk || !row.failurePrefix) {
      if (row.successText) strip().setOperation(QString::fromUtf8(row.successText), kColorSuccess);
      if (row.onSuccess) row.onSuccess();
    } else {
      strip().setOperation(failureText(row.failurePrefix, status, mailbox_.frame.command()), kColorError);
      if (row.onFailure) row.onFailure();
    }
    break;
  }
  mailbox_.acknowledge();
  inCompletion_ = false;
  releaseHeld();
  runDeferred();
}

// ---- the connection state

void Controller::presenceEvaluated() {
  OperationMailbox& m = mailbox_;
  if (!m.identified) m.chain(OpIdentify);
  if (!m.appPresent && !m.loaderPresent && !m.dfuPresent) {
    m.identified = 0;
    strip().setConnection(QString::fromUtf8(kDisconnectedText), kColorError);
    strip().setDeviceType(QString::fromUtf8(kNoDeviceTypeText));
  }
  // A panel that is there but cannot be opened is the usual permissions
  // problem on Linux: say so once per attach.
  if (!m.accessRefused) {
    refusalShown_ = false;
  } else if (!refusalShown_) {
    refusalShown_ = true;
    dialogs_.message(MessageKind::Information, QStringLiteral("Нет доступа к прибору"),
                     QStringLiteral("Прибор подключен, но система запрещает доступ к нему.\n"
                                    "Установите правило udev для прибора (см. README, раздел "
                                    "«Доступ к прибору») и переподключите прибор."));
  }
}

void Controller::identificationEvaluated() {
  const IdentifyOutcome o = evaluateIdentification(mailbox_.dfuPresent != 0, mailbox_.identification);
  if (o.identified) mailbox_.identified = *o.identified;
  if (o.updateKind) mailbox_.updateKind = *o.updateKind;
  strip().setConnection(QString::fromStdString(o.connectionText), o.connectionOk ? kColorSuccess : kColorError);
  if (o.deviceTypeText) strip().setDeviceType(QString::fromStdString(*o.deviceTypeText));
  strip().setOperation(QString::fromStdString(o.operationText), o.operationError ? kColorError : kColorSuccess);
}

}  // namespace tirm
