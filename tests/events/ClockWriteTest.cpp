#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "Colours.h"
#include "LogTab.h"

namespace tirm {
namespace {

struct ClockWrite : test::AppFixture {
  LogTab& tab = *window.logTab;
  void SetUp() override { identified(); }
};

TEST_F(ClockWrite, TextsThatAreNoDateAreRefusedAndNothingIsSent) {
  const char* refused[] = {
      "00.00.0000 00:00:00",  // the initial text
      "15.03.2024 10:20:30",  // day first
      "",
      "2024.03.15 10:2Ж:30",
      "2024.03.15 1a:20:30",
      "2024.13.45 99:99:99",
      "2023.02.29 10:00:00",
  };
  startWorker();
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    dialogs.shown.clear();
    panel.clearLog();
    window.statusStrip->setOperation(QStringLiteral("before"), kColorInfo);
    tab.clockField->setText(QString::fromUtf8(text));
    tab.writeTime->click();
    ASSERT_TRUE(settle());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Запись времени"));
    EXPECT_TRUE(panel.received().empty());
    EXPECT_EQ(tab.clockField->text(), QString::fromUtf8(text)) << "the field is left as it was";
    EXPECT_EQ(operationText(), QStringLiteral("before"));
  }
}

TEST_F(ClockWrite, ARealDateIsSentToThePanel) {
  startWorker();
  tab.clockField->setText(QStringLiteral("2024.03.15 10:20:30"));
  tab.writeTime->click();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(dialogs.shown.empty()) << "no question before the write";
  EXPECT_EQ(panel.clock, (std::array<uint8_t, 6>{0x30, 0x20, 0x10, 0x15, 0x03, 0x24}));
  const auto sent = panel.received();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].size(), 36u);
  EXPECT_EQ(sent[0][2], CmdLog);
  EXPECT_EQ(sent[0][3], 1);
  EXPECT_EQ(operationText(), QStringLiteral("Время успешно установленно"));
  EXPECT_EQ(operationColor(), kColorSuccess);
  EXPECT_EQ(tab.clockField->text(), QStringLiteral("2024.03.15 10:20:30"));
  EXPECT_EQ(mailbox.data<LogHeader>().clock, BcdDateTime{}) << "the log's clock is not the clock written";
}

TEST_F(ClockWrite, CurrentTimeIsAWritableText) {
  mailbox.identified = 0;
  tab.currentTime->click();
  EXPECT_TRUE(validClockText(tab.clockField->text().toStdString())) << tab.clockField->text().toStdString();
}

}  // namespace
}  // namespace tirm
