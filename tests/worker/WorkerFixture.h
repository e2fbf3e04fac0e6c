#pragma once
// A panel simulator, the mailbox and the operation runner without a thread:
// each test runs one operation to its end and looks at the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllOperations.h"
#include "CountingSleeper.h"
#include "Operations.h"
#include "SimHidLink.h"

namespace tirm::test {

// "R/CC/II/LEN" of a sent report: report ID, command, index, length.
inline std::string header(const std::vector<uint8_t>& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%u/%02X/%02X/%zu", r[0], r[2], r[0] == 3 && r.size() == 292 ? r[4] : r[3],
                r.size());
  return text;
}

inline std::string header(unsigned id, unsigned command, unsigned index, std::size_t length) {
  char text[32];
  std::snprintf(text, sizeof text, "%u/%02X/%02X/%zu", id, command, index, length);
  return text;
}

struct WorkerFixture : ::testing::Test {
  sim::PanelModel panel;
  sim::SimHidLink link;
  NullDfuLink dfu;
  CountingSleeper sleeper;
  OperationMailbox mailbox;

  WorkerFixture() {
    link.devices = {&panel};
    mailbox.appPresent = 1;
  }

  void inLoaderMode() {
    panel.mode = sim::Mode::Loader;
    mailbox.appPresent = 0;
    mailbox.loaderPresent = 1;
  }

  // Posts and runs one operation; returns `done`.
  uint8_t run(uint8_t code) {
    mailbox.done = 0;
    mailbox.op = code;
    executeOperation(code, mailbox, link, dfu, sleeper, programOperations());
    EXPECT_EQ(mailbox.op.load(), 0) << "the worker clears op";
    return mailbox.done.load();
  }

  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : panel.received()) out.push_back(header(r));
    return out;
  }
};

}  // namespace tirm::test
