#pragma once
// The thread that owns all USB traffic: it runs one posted operation at a
// time and sleeps on the mailbox in between, so an idle program costs nothing.
#include <thread>

#include "DfuLink.h"
#include "HidLink.h"
#include "OperationMailbox.h"
#include "Operations.h"
#include "Sleeper.h"

namespace tirm {

class DeviceWorker {
 public:
  DeviceWorker(OperationMailbox& mailbox, HidLink& hid, DfuLink& dfu, Sleeper& sleeper, const OperationTable& table)
      : mailbox_(mailbox), hid_(hid), dfu_(dfu), sleeper_(sleeper), table_(table) {}
  ~DeviceWorker() { stop(); }
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  void start();
  // Waits for the running operation to end; used by tests and at exit when
  // the worker is idle. The program itself never interrupts an operation.
  void stop();

 private:
  void run();

  OperationMailbox& mailbox_;
  HidLink& hid_;
  DfuLink& dfu_;
  Sleeper& sleeper_;
  const OperationTable& table_;
  std::thread thread_;
};

}  // namespace tirm
