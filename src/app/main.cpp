#include <QApplication>
#include <QFont>
#include <QSettings>
#include <cstdlib>

#ifdef TIRM_ACCESSIBILITY_PROBE
#include "AccessibilityProbe.h"
#endif
#include "Application.h"
#include "CommandLine.h"
#include "ExchangeSetting.h"
#include "MainWindow.h"
#include "HidapiLink.h"
#include "Controller.h"
#include "InstanceGuard.h"
#include "LibusbDfuLink.h"
#include "SingleInstance.h"

int main(int argc, char* argv[]) {
  tirm::answerHelpAndVersion(argc, argv);
#ifdef TIRM_ACCESSIBILITY_PROBE
  tirm::startWithoutSilentRegistry();  // before Qt's accessibility bridge looks for its bus
#endif
  tirm::beginOpeningDisplay();
  QApplication qtApp(argc, argv);
  tirm::endOpeningDisplay();
  tirm::rejectUnknownArguments(qtApp);
  QFont font = QApplication::font();
  font.setPixelSize(11);
  QApplication::setFont(font);

  tirm::SingleInstance instance;
  if (!instance.claim()) {  // the running copy comes to the front
    tirm::reportRunningCopy();
    return 0;
  }
  tirm::installRussianTranslation();

  int rc = 0;
  {
    tirm::ApplicationParts parts;
    parts.makeHid = [] { return std::make_unique<tirm::HidapiLink>(); };
    parts.makeDfu = [] { return std::make_unique<tirm::LibusbDfuLink>(); };
    parts.sleeper = std::make_unique<tirm::RealSleeper>();
    parts.makeSettings = [] { return tirm::userSettings(); };
    tirm::Application app(std::move(parts));
    // The folder is found once: the poll only looks for the lock in it.
    const QString cliLock = tirm::InstanceGuard::lockPath();
    app.controller().setHeldElsewhere([cliLock] { return tirm::InstanceGuard::heldByCommandLine(cliLock); });
    QObject::connect(&instance, &tirm::SingleInstance::raiseRequested, &app.window(),
                     [&app] { app.window().bringToFront(); });
    rc = QApplication::exec();
    // An operation still running is abandoned with the process, as closing
    // the window promises; waiting for a 25 s time-out would not be.
    if (app.busy()) std::_Exit(rc);
  }
  return rc;
}
