// While the worker owns the mailbox's buffers, a click must not touch them:
// the log read empties the event list and the clock write fills the clock
// buffer, both of which the running operation may be using.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "Colours.h"
#include "LogTab.h"

namespace tirm {
namespace {

using BusyMailbox = test::AppFixture;

TEST_F(BusyMailbox, LogReadAndClockWriteLeaveARunningOperationsDataAlone) {
  const BcdDateTime clockBeingSent{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  struct Case {
    const char* what;
    uint8_t running;  // an operation of the user's, not a background poll
    QPushButton* button;
  };
  const Case cases[] = {{"log read while events are read", OpReadEvents, window.logTab->readDevice},
                        {"log read while the clock is written", OpSetClock, window.logTab->readDevice},
                        {"clock write while the clock is written", OpSetClock, window.logTab->writeTime},
                        {"clock write while events are read", OpReadEvents, window.logTab->writeTime}};
  window.logTab->clockField->setText(QStringLiteral("2024.03.15 10:20:30"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller.stopPolling();
    mailbox.identified = 1;
    if (c.running == OpReadEvents)
      mailbox.data<LogRead>() = LogRead{7, EventList(7)};
    else
      mailbox.data<BcdDateTime>() = clockBeingSent;
    window.statusStrip->setOperation(QStringLiteral("Чтение событий прибора..."), kColorSuccess);
    mailbox.op = c.running;
    c.button->click();
    EXPECT_EQ(mailbox.op.load(), c.running);
    if (c.running == OpReadEvents) {
      EXPECT_EQ(mailbox.data<LogRead>().events.size(), 7u) << "the worker's event list is left alone";
      EXPECT_EQ(mailbox.data<LogRead>().eventCount, 7);
    } else {
      EXPECT_EQ(mailbox.data<BcdDateTime>(), clockBeingSent) << "the clock being sent is left alone";
    }
    EXPECT_EQ(operationText(), QStringLiteral("Чтение событий прибора...")) << "the click is ignored silently";
    EXPECT_TRUE(dialogs.shown.empty());
    mailbox.op = 0;
  }
}

}  // namespace
}  // namespace tirm
