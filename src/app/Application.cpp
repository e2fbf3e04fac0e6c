#include "Application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QSettings>
#include <QTranslator>

#include "Controller.h"
#include "DeviceWorker.h"
#include "Dialogs.h"
#include "ExchangeSetting.h"
#include "Features.h"
#include "MainWindow.h"
#include "Program.h"
#include "StatusStrip.h"

namespace tirm {

void installRussianTranslation() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}

Application::Application(ApplicationParts parts, int pollIntervalMs) : parts_(std::move(parts)) {
  window_ = std::make_unique<MainWindow>();
  dialogs_ = std::make_unique<QtDialogs>(window_.get());
  controller_ = std::make_unique<Controller>(*window_, *window_->statusStrip, mailbox_, *dialogs_);
  controller_->adopt(installFeatures(*controller_, *window_));
  window_->show();
  hid_ = parts_.makeHid();
  controller_->startup(StartupStep::FactoryConfiguration);
  dfu_ = parts_.makeDfu();
  exchange_ = std::make_unique<ExchangeSetting>(*window_->fastExchange, mailbox_,
                                                parts_.makeSettings ? parts_.makeSettings() : nullptr);
  Controller* controller = controller_.get();
  mailbox_.onCompletion = [controller] {
    QMetaObject::invokeMethod(controller, "completionStep", Qt::QueuedConnection);
  };
  worker_ = std::make_unique<DeviceWorker>(mailbox_, *hid_, *dfu_, *parts_.sleeper, programOperations());
  worker_->start();
  controller_->startup(StartupStep::KeyTable);
  controller_->startPolling(pollIntervalMs);
}

Application::~Application() {
  controller_->stopPolling();
  worker_->stop();
}

}  // namespace tirm
