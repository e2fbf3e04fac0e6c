#pragma once
// Runs the voice-message write in its own modal window over the
// SoundWriteDriver: posts the operations it answers and feeds it their
// completions (taken through the controller's completion sink), with the
// main window disabled beneath it.
#include <QObject>
#include <QTimer>
#include <memory>

#include "SoundWriteDriver.h"

namespace tirm {

class Controller;
class SoundWindow;

class SoundWriteProcedure : public QObject {
  Q_OBJECT
 public:
  // `checkIntervalMs`: how often the mailbox is looked at while the window runs.
  explicit SoundWriteProcedure(Controller& controller, int checkIntervalMs = 1);
  ~SoundWriteProcedure() override;

  // Posts mode-on and runs the window until the write has ended. Returns
  // false when nothing could be posted (the strip says why).
  bool run();

 signals:
  // The window is up and mode-on is posted (for tests and the benchmark).
  void started(SoundWindow& window);

 private:
  void check();
  void completed(uint8_t code);
  void answer(DriverAnswer a);
  // The box of the end; the window closes once it is shut and nothing runs.
  void showBox(const ProcedureEnd& end);
  void endIfQuiet();

  Controller& controller_;
  QTimer checkTimer_;
  SoundWriteDriver driver_;
  std::unique_ptr<SoundWindow> window_;
  int boxesOpen_ = 0;  // a message box's own event loop runs
};

}  // namespace tirm
