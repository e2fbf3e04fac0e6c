#include "ConfigActions.h"

#include "Colours.h"
#include "ConfigFiles.h"
#include "ConfigOperations.h"
#include "ConfigTexts.h"
#include <QPushButton>

#include "ConfigTab.h"
#include "StatusStrip.h"
#include "ThermoWindow.h"

namespace tirm {

ConfigActions::ConfigActions(Controller& c, ConfigTab& tab) : controller_(c), tab_(tab), editor_(tab, image) {
  c.bind(tab.readDevice, c.addDispatch({"config.readDevice", kIdle | kIdentified, [&c] { c.post(OpReadConfig); }}));
  c.bind(tab.readFile, c.addDispatch({"config.readFile", kIdle, [this] { readFromFile(); }}));
  c.bind(tab.writeDevice, c.addDispatch({"config.writeDevice", kIdle | kIdentified, [this] { writeToDevice(); }}));
  c.bind(tab.writeFile, c.addDispatch({"config.writeFile", kIdle, [this] { writeToFile(); }}));
  c.bind(tab.factory, c.addDispatch({"config.factory", kIdle, [this] { loadFactory(); }}));
  c.bind(tab.thermo, c.addDispatch({"config.thermo", kIdle, [this] { thermo(); }}));

  c.addCompletion({OpReadConfig, kConfigReadText, kConfigReadFailure,
                   [this, &c] {
                     image = c.mailbox().data<ConfigImage>();
                     editor_.showConfig(true);
                   },
                   nullptr});
  c.addCompletion({OpWriteConfig, kConfigWrittenText, kConfigWriteFailure, nullptr, nullptr});
}

void ConfigActions::startup(StartupStep step) {
  if (step == StartupStep::FactoryConfiguration) loadFactory();
}

void ConfigActions::loadFactory() {
  editor_.loadFactory();
  editor_.showConfig(true);
}

void ConfigActions::readFromFile() {
  if (!loadConfigFile(controller_.dialogs(), image)) return;
  editor_.showConfig(true);
  controller_.strip().setOperation(QString::fromUtf8(kConfigLoadedText), kColorSuccess);
}

void ConfigActions::writeToDevice() {
  if (!controller_.dialogs().message(MessageKind::Question, QStringLiteral("Запись конфигурации"),
                                     QStringLiteral("Записать конфигурацию в прибор?")))
    return;
  editor_.collectConfig(true);
  // The write sends the image as it stood now, whatever the editor does meanwhile.
  controller_.post(OpWriteConfig, image);
}

void ConfigActions::writeToFile() {
  editor_.collectConfig(true);
  if (saveConfigFile(controller_.dialogs(), image))
    controller_.strip().setOperation(QString::fromUtf8(kConfigSavedText), kColorSuccess);
}

void ConfigActions::thermo() {
  // While the window is open completions wait and the poll pauses.
  controller_.setCompletionSink([](uint8_t) {});
  ThermoWindow thermoWindow(&controller_.window());
  thermoWindow.run(image);
  controller_.clearCompletionSink();
}

}  // namespace tirm
