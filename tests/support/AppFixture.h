#pragma once
// The main window and its controller on the offscreen platform, with a
// simulated panel and answered dialogs. The worker runs only when a test
// starts it; otherwise tests drive the mailbox by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <memory>

#include "AllOperations.h"
#include "ConfigActions.h"
#include "Controller.h"
#include "CountingSleeper.h"
#include "DeviceWorker.h"
#include "FakeDialogs.h"
#include "Features.h"
#include "MainWindow.h"
#include "SimHidLink.h"
#include "StatusStrip.h"

namespace tirm::test {

struct AppFixture : ::testing::Test {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  CountingSleeper sleeper;
  OperationMailbox mailbox;
  FakeDialogs dialogs;
  MainWindow window;
  Controller controller{window, *window.statusStrip, mailbox, dialogs};
  std::unique_ptr<DeviceWorker> worker;

  AppFixture() {
    link.devices = {&panel};
    controller.adopt(installFeatures(controller, window));
  }

  ConfigActions& config() { return controller.feature<ConfigActions>(); }
  ~AppFixture() override {
    if (worker) worker->stop();
  }

  void startWorker() {
    worker = std::make_unique<DeviceWorker>(mailbox, link, dfu, sleeper, programOperations());
    worker->start();
  }

  // Runs the event loop until the mailbox is idle again (all chained
  // operations included), running the completion step as the program does.
  bool settle(int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      QApplication::processEvents();
      controller.completionStep();
      if (mailbox.idle()) return true;
      QThread::msleep(1);
    }
    return false;
  }

  // Marks a supported panel as attached and identified.
  void identified() {
    mailbox.appPresent = 1;
    mailbox.identified = 1;
  }

  QString operationText() const { return window.statusStrip->operation->text(); }
  QColor operationColor() const {
    return window.statusStrip->operation->palette().color(QPalette::WindowText);
  }
};

}  // namespace tirm::test
