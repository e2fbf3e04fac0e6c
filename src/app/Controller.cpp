#include "Controller.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstring>

#include "BcdDateTime.h"
#include "Colors.h"
#include "ConfigFiles.h"
#include "ConfigTab.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "Identification.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "MainWindow.h"
#include "StateTab.h"
#include "ThermoWindow.h"
#include "StatusStrip.h"
#include "UpdateTab.h"
#include "Widgets.h"

namespace tirm {

QString failureText(const char* prefix, uint8_t status, uint8_t command) {
  return QString::fromUtf8(prefix) + QStringLiteral("%1%2)")
                                         .arg(status, 2, 16, QLatin1Char('0'))
                                         .arg(command, 2, 16, QLatin1Char('0'))
                                         .toUpper();
}

const Controller::DispatchRow Controller::kDispatch[] = {
    {Control::ConfigReadDevice, kIdle | kIdentified, &Controller::readConfigFromDevice},
    {Control::ConfigReadFile, kIdle, &Controller::readConfigFromFile},
    {Control::ConfigWriteDevice, kIdle | kIdentified, &Controller::writeConfigToDevice},
    {Control::ConfigWriteFile, kIdle, &Controller::writeConfigToFile},
    {Control::ConfigFactory, kIdle, &Controller::loadFactory},
    {Control::ConfigThermo, kIdle, &Controller::thermo},
    {Control::LogReadDevice, kIdle | kIdentified, &Controller::readLogFromDevice},
    {Control::LogReadFile, kIdle, &Controller::readLogFromFile},
    {Control::LogSaveReport, kIdle | kEventsNotEmpty, &Controller::saveLogReport},
    {Control::LogSaveFile, kIdle | kEventsNotEmpty, &Controller::saveLogFile},
    {Control::LogCurrentTime, kIdle, &Controller::putCurrentTime},
    {Control::LogWriteTime, kIdle | kIdentified, &Controller::writeClock},
    {Control::KeysReadDevice, kIdle | kIdentified, &Controller::readKeysFromDevice},
    {Control::KeysReadFile, kIdle, &Controller::readKeysFromFile},
    {Control::KeysWriteDevice, kIdle | kIdentified, &Controller::writeKeysToDevice},
    {Control::KeysWriteFile, kIdle, &Controller::writeKeysToFile},
    {Control::KeysEdit, kIdle, &Controller::editKey},
    {Control::StateReadDevice, kIdle | kIdentified, &Controller::readState},
    {Control::StateReadImei, kIdle | kIdentified, &Controller::readImei},
    {Control::UpdateOpenFile, kIdle, &Controller::openUpdateFile},
    {Control::UpdateStart, kIdle | kUpdateKindSet, &Controller::startUpdate},
    {Control::UpdateWriteSounds, kIdle | kIdentified, &Controller::writeSounds},
};

// What the completion step does with each finished operation. Operations
// without a row (those of the modal procedures) are cleared silently.
const Controller::CompletionRow Controller::kCompletions[] = {
    {OpPoll, nullptr, nullptr, &Controller::presenceEvaluated, &Controller::presenceEvaluated},
    {OpIdentify, nullptr, "Ошибка чтения идентификатора (", &Controller::identificationEvaluated, nullptr},
    {OpReadConfig, "Конфигурация успешно прочитана", "Ошибка чтения конфигурации (", &Controller::configRead, nullptr},
    {OpWriteConfig, "Конфигурация успешно записана", "Ошибка записи конфигурации (", nullptr, nullptr},
    {OpReadLogHeader, nullptr, "Ошибка чтения регистратора (", &Controller::logHeaderRead, nullptr},
    {OpReadEvents, "Регистратор успешно прочитан", "Ошибка чтения регистратора (", &Controller::eventsRead, &Controller::eventsRead},
    {OpSetClock, "Время успешно установленно", "Ошибка записи времени (", nullptr, nullptr},
    {OpReadKeys, "Ключи успешно считаны", "Ошибка чтения ключей (", &Controller::keysRead, nullptr},
    {OpWriteKeys, "Ключи успешно записаны", "Ошибка записи ключей (", nullptr, nullptr},
    {OpReadState, "Состояние успешно прочитано", "Ошибка чтения состояния (", &Controller::stateRead, nullptr},
    {OpReadImei, "IMEI успешно прочитан", "Ошибка чтения IMEI (", &Controller::imeiRead, &Controller::imeiFailed},
};

Controller::Controller(MainWindow& window, OperationMailbox& mailbox, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      window_(window),
      mailbox_(mailbox),
      dialogs_(dialogs),
      configEditor_(*window.configTab, configImage) {
  connect(&pollTimer_, &QTimer::timeout, this, &Controller::pollTick);
  connectControls();
}

void Controller::connectControls() {
  const auto bind = [this](QAbstractButton* button, Control control) {
    connect(button, &QAbstractButton::clicked, this, [this, control] { dispatch(control); });
  };
  ConfigTab& c = *window_.configTab;
  bind(c.readDevice, Control::ConfigReadDevice);
  bind(c.readFile, Control::ConfigReadFile);
  bind(c.writeDevice, Control::ConfigWriteDevice);
  bind(c.writeFile, Control::ConfigWriteFile);
  bind(c.factory, Control::ConfigFactory);
  bind(c.thermo, Control::ConfigThermo);
  LogTab& l = *window_.logTab;
  bind(l.readDevice, Control::LogReadDevice);
  bind(l.readFile, Control::LogReadFile);
  bind(l.saveReport, Control::LogSaveReport);
  bind(l.saveFile, Control::LogSaveFile);
  bind(l.currentTime, Control::LogCurrentTime);
  bind(l.writeTime, Control::LogWriteTime);
  KeysTab& k = *window_.keysTab;
  bind(k.readDevice, Control::KeysReadDevice);
  bind(k.readFile, Control::KeysReadFile);
  bind(k.writeDevice, Control::KeysWriteDevice);
  bind(k.writeFile, Control::KeysWriteFile);
  connect(k.keyList, &QTreeWidget::itemDoubleClicked, this, [this] { dispatch(Control::KeysEdit); });
  StateTab& s = *window_.stateTab;
  bind(s.readDevice, Control::StateReadDevice);
  bind(s.readImei, Control::StateReadImei);
  UpdateTab& u = *window_.updateTab;
  bind(u.openFile, Control::UpdateOpenFile);
  bind(u.update, Control::UpdateStart);
  bind(u.writeSounds, Control::UpdateWriteSounds);
}

unsigned Controller::preconditionsOf(Control control) {
  for (const auto& row : kDispatch)
    if (row.control == control) return row.preconditions;
  return kNone;
}

bool Controller::preconditionsHold(unsigned pre) const {
  if ((pre & kIdle) && !mailbox_.idle()) return false;
  if ((pre & kIdentified) && !mailbox_.identified) return false;
  if ((pre & kEventsNotEmpty) && mailbox_.eventList.empty()) return false;
  if ((pre & kUpdateKindSet) && mailbox_.updateKind == 0) return false;
  return true;
}

bool Controller::dispatch(Control control) {
  bool ran = false;
  for (const auto& row : kDispatch) {
    if (row.control != control) continue;
    if (preconditionsHold(row.preconditions)) {
      (this->*row.action)();
      ran = true;
    }
    break;
  }
  completionStep();
  return ran;
}

void Controller::startPolling(int intervalMs) { pollTimer_.start(intervalMs); }

void Controller::pollTick() {
  if (sink_) return;  // a modal procedure runs its own waits
  if (mailbox_.idle()) mailbox_.post(OpPoll);
  completionStep();
}

void Controller::post(uint8_t code) { mailbox_.post(code); }

void Controller::completionStep() {
  if (inCompletion_) return;  // a message box's own event loop must not re-enter
  const uint8_t code = mailbox_.done.load(std::memory_order_acquire);
  if (code == 0) return;
  if (sink_) {
    sink_(code);
    return;
  }
  inCompletion_ = true;
  StatusStrip& strip = *window_.statusStrip;
  const uint8_t status = mailbox_.frame.status();
  for (const auto& row : kCompletions) {
    if (row.code != code) continue;
    if (status == kStatusOk || !row.failurePrefix) {
      if (row.successText) strip.setOperation(QString::fromUtf8(row.successText), kColorSuccess);
      if (row.onSuccess) (this->*row.onSuccess)();
    } else {
      strip.setOperation(failureText(row.failurePrefix, status, mailbox_.frame.command()), kColorError);
      if (row.onFailure) (this->*row.onFailure)();
    }
    break;
  }
  mailbox_.acknowledge();
  inCompletion_ = false;
}

// ---- dispatch actions

void Controller::readConfigFromDevice() { post(OpReadConfig); }

void Controller::readConfigFromFile() {
  if (!loadConfigFile(dialogs_, configImage)) return;
  configEditor_.showConfig(true);
  window_.statusStrip->setOperation(QStringLiteral("Конфигурация успешно загружена из файла"), kColorSuccess);
}

void Controller::writeConfigToDevice() {
  if (!dialogs_.message(MessageKind::Question, QStringLiteral("Запись конфигурации"),
                        QStringLiteral("Записать конфигурацию в прибор?")))
    return;
  configEditor_.collectConfig(true);
  // The write sends the image as it stood now, whatever the editor does meanwhile.
  mailbox_.configToWrite = configImage;
  post(OpWriteConfig);
}

void Controller::writeConfigToFile() {
  configEditor_.collectConfig(true);
  if (saveConfigFile(dialogs_, configImage))
    window_.statusStrip->setOperation(QStringLiteral("Конфигурация успешно сохранена в файл"), kColorSuccess);
}

void Controller::loadFactory() {
  configEditor_.loadFactory();
  configEditor_.showConfig(true);
}

void Controller::thermo() {
  // While the window is open completions wait and the poll pauses.
  setCompletionSink([](uint8_t) {});
  ThermoWindow thermoWindow(&window_);
  thermoWindow.run(configImage);
  clearCompletionSink();
}

void Controller::readLogFromDevice() {
  mailbox_.eventCount = 0;
  mailbox_.eventList.clear();
  window_.statusStrip->setOperation(QStringLiteral("Чтение событий прибора..."), kColorSuccess);
  post(OpReadLogHeader);
}

void Controller::putCurrentTime() {
  window_.logTab->clockField->setText(
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
}

void Controller::writeClock() {
  const BcdDateTime payload = encodeClockField(window_.logTab->clockField->text().toStdString());
  std::memcpy(mailbox_.frame.payload(), payload.data(), payload.size());
  post(OpSetClock);
}

void Controller::readKeysFromDevice() { post(OpReadKeys); }

void Controller::writeKeysToDevice() {
  if (dialogs_.message(MessageKind::Question, QStringLiteral("Запись ключей"),
                       QStringLiteral("Записать ключи в прибор?")))
    post(OpWriteKeys);
}

void Controller::readState() { post(OpReadState); }
void Controller::readImei() { post(OpReadImei); }

void Controller::startUpdate() {
  if (mailbox_.dfuPresent ||
      dialogs_.message(MessageKind::Question, QStringLiteral("Обновление ПО"), QStringLiteral("Обновить ПО прибора?")))
    runUpdateProcedure();
}

void Controller::writeSounds() {
  if (dialogs_.message(MessageKind::Question, QStringLiteral("Запись звуковых файлов"),
                       QStringLiteral("Записать звуковые файлы в прибор?")))
    runSoundWriteProcedure();
}

// ---- completion actions

void Controller::presenceEvaluated() {
  OperationMailbox& m = mailbox_;
  if (!m.identified) m.chain(OpIdentify);
  if (!m.appPresent && !m.loaderPresent && !m.dfuPresent) {
    m.identified = 0;
    window_.statusStrip->setConnection(QString::fromUtf8(kDisconnectedText), kColorError);
    window_.statusStrip->setDeviceType(QString::fromUtf8(kNoDeviceTypeText));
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
  const IdentifyOutcome o = evaluateIdentification(mailbox_.dfuPresent != 0, mailbox_.frame.payload());
  if (o.identified) mailbox_.identified = *o.identified;
  if (o.updateKind) mailbox_.updateKind = *o.updateKind;
  StatusStrip& strip = *window_.statusStrip;
  strip.setConnection(QString::fromStdString(o.connectionText), o.connectionOk ? kColorSuccess : kColorError);
  if (o.deviceTypeText) strip.setDeviceType(QString::fromStdString(*o.deviceTypeText));
  strip.setOperation(QString::fromStdString(o.operationText), o.operationError ? kColorError : kColorSuccess);
}

void Controller::configRead() {
  std::memcpy(configImage.data(), mailbox_.frame.payload(), kConfigSize);
  configEditor_.showConfig(true);
}

void Controller::logHeaderRead() {
  window_.logTab->clockField->setText(QString::fromStdString(clockText(mailbox_.logClock)));
  if (mailbox_.eventCount != 0)
    mailbox_.chain(OpReadEvents);  // the text keeps "Чтение событий прибора..."
  else
    window_.statusStrip->setOperation(QStringLiteral("Регистратор не содержит событий"), kColorInfo);
}

void Controller::eventsRead() { showEventList(); }

void Controller::showKeyList(int row) { window_.keysTab->showKeyList(mailbox_.keyList, row); }

void Controller::keysRead() { showKeyList(0); }

void Controller::stateRead() { window_.stateTab->showState(mailbox_.stateRecord); }

void Controller::imeiRead() {
  const std::string imei = fieldToUtf8(mailbox_.frame.payload(), 15);
  setColoredText(window_.stateTab->imeiText, QStringLiteral("IMEI: ") + QString::fromStdString(imei), kColorSuccess);
}

void Controller::imeiFailed() {
  if (mailbox_.frame.status() == kStatusNoPower)
    dialogs_.message(MessageKind::Warning, QStringLiteral("Чтение IMEI прибора"),
                     QStringLiteral("Для чтения IMEI прибор должен быть включен (Сеть или АКБ)"));
}

}  // namespace tirm
