#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTreeWidget>
#include <cstring>

#include "AppFixture.h"
#include "Colours.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"

namespace tirm {
namespace {

struct Completion : test::AppFixture {
  // Hands the GUI a finished operation as the worker leaves it.
  void complete(uint8_t code, uint8_t status, uint8_t command) {
    mailbox.frame.status() = status;
    mailbox.frame.command() = command;
    mailbox.done = code;
    controller.completionStep();
  }
};

TEST_F(Completion, TextsAndColoursOfEveryRow) {
  struct Case {
    uint8_t code, status, command;
    const char* text;
    QColor color;
  };
  const Case cases[] = {
      {OpReadConfig, 0, 3, "Конфигурация успешно прочитана", kColorSuccess},
      {OpReadConfig, 0xFF, 3, "Ошибка чтения конфигурации (FF03)", kColorError},
      {OpReadConfig, 5, 6, "Ошибка чтения конфигурации (0506)", kColorError},
      {OpWriteConfig, 0, 6, "Конфигурация успешно записана", kColorSuccess},
      {OpWriteConfig, 0x0A, 4, "Ошибка записи конфигурации (0A04)", kColorError},
      {OpReadLogHeader, 7, 8, "Ошибка чтения регистратора (0708)", kColorError},
      {OpReadEvents, 0, 3, "Регистратор успешно прочитан", kColorSuccess},
      {OpReadEvents, 0xFF, 3, "Ошибка чтения регистратора (FF03)", kColorError},
      {OpSetClock, 0, 8, "Время успешно установленно", kColorSuccess},
      {OpSetClock, 2, 8, "Ошибка записи времени (0208)", kColorError},
      {OpReadKeys, 0, 3, "Ключи успешно считаны", kColorSuccess},
      {OpReadKeys, 0xC1, 3, "Ошибка чтения ключей (C103)", kColorError},
      {OpWriteKeys, 0, 7, "Ключи успешно записаны", kColorSuccess},
      {OpWriteKeys, 4, 4, "Ошибка записи ключей (0404)", kColorError},
      {OpReadState, 0, 5, "Состояние успешно прочитано", kColorSuccess},
      {OpReadState, 9, 5, "Ошибка чтения состояния (0905)", kColorError},
      {OpReadImei, 0, 9, "IMEI успешно прочитан", kColorSuccess},
      {OpReadImei, 4, 9, "Ошибка чтения IMEI (0409)", kColorError},
      {OpIdentify, 0xFF, 0, "Ошибка чтения идентификатора (FF00)", kColorError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    window.statusStrip->setOperation(QStringLiteral("before"), kColorInfo);
    complete(c.code, c.status, c.command);
    EXPECT_EQ(operationText(), QString::fromUtf8(c.text));
    EXPECT_EQ(operationColor(), c.color);
    EXPECT_EQ(mailbox.done.load(), 0);
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "failures are reported in the strip only";
}

TEST_F(Completion, FailedConfigReadLeavesTheImage) {
  config().image.fill(0x5A);
  mailbox.data<ConfigImage>().fill(0x11);
  complete(OpReadConfig, 5, 6);
  EXPECT_EQ(config().image[0], 0x5A);
  complete(OpReadConfig, 0, 3);
  EXPECT_EQ(config().image[0], 0x11);
}

TEST_F(Completion, LogHeaderChainsTheEventRead) {
  mailbox.data<LogHeader>() = {40, {0x30, 0x20, 0x10, 0x15, 0x03, 0x24}};
  window.statusStrip->setOperation(QStringLiteral("Чтение событий прибора..."), kColorSuccess);
  complete(OpReadLogHeader, 0, 8);
  EXPECT_EQ(window.logTab->clockField->text(), QStringLiteral("2024.03.15 10:20:30"));
  EXPECT_EQ(mailbox.op.load(), OpReadEvents) << "posted before done was cleared";
  EXPECT_EQ(operationText(), QStringLiteral("Чтение событий прибора..."));
}

TEST_F(Completion, EmptyLogSaysSoInBlue) {
  mailbox.data<LogHeader>().eventCount = 0;
  complete(OpReadLogHeader, 0, 8);
  EXPECT_EQ(mailbox.op.load(), 0);
  EXPECT_EQ(operationText(), QStringLiteral("Регистратор не содержит событий"));
  EXPECT_EQ(operationColor(), kColorInfo);
}

TEST_F(Completion, ImeiStatusSixAlsoWarns) {
  complete(OpReadImei, 6, 9);
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка чтения IMEI (0609)"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Warning);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Чтение IMEI прибора"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Для чтения IMEI прибор должен быть включен (Сеть или АКБ)"));
}

TEST_F(Completion, ImeiTextStopsAtZero) {
  std::memcpy(mailbox.data<ImeiBytes>().data(), "356938035643809", 15);
  complete(OpReadImei, 0, 9);
  EXPECT_EQ(window.stateTab->imeiText->text(), QStringLiteral("IMEI: 356938035643809"));
  mailbox.data<ImeiBytes>()[10] = 0;
  complete(OpReadImei, 0, 9);
  EXPECT_EQ(window.stateTab->imeiText->text(), QStringLiteral("IMEI: 3569380356"));
  complete(OpReadImei, 0xFF, 9);
  EXPECT_EQ(window.stateTab->imeiText->text(), QStringLiteral("IMEI: 3569380356")) << "kept after a failure";
}

TEST_F(Completion, StateRowsShown) {
  mailbox.data<StateRecord>() = {0x02, 0, 0, 0, 0x36, 0, 0, 0, 0x26, 0, 0, 0};
  complete(OpReadState, 0, 5);
  QTreeWidget* list = window.stateTab->stateList;
  ASSERT_EQ(list->topLevelItemCount(), 7);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Постановка"));
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Нарушение"));
  EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Сеть 220В"));
  EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Неисправность"));
  EXPECT_EQ(list->topLevelItem(3)->text(1), QStringLiteral("Норма"));
  EXPECT_EQ(list->topLevelItem(1)->background(0).color(), QColor(252, 118, 106));
}

TEST_F(Completion, UnknownCompletionsAreClearedSilently) {
  for (uint8_t code : {OpReadKeyAtReader, OpSoundModeOn, OpLoaderErase, OpRestart, OpDfuLeave}) {
    window.statusStrip->setOperation(QStringLiteral("kept"), kColorInfo);
    complete(code, 5, 1);
    EXPECT_EQ(operationText(), QStringLiteral("kept"));
    EXPECT_TRUE(mailbox.idle());
  }
}

TEST_F(Completion, PollWithoutDevicesShowsDisconnectedAndAsksIdentification) {
  mailbox.identified = 1;
  complete(OpPoll, 0, 0);
  EXPECT_EQ(window.statusStrip->connection->text(), QStringLiteral("Устройство отключено"));
  EXPECT_EQ(window.statusStrip->deviceType->text(), QStringLiteral("Тип прибора: -, ПО: -, плата -"));
  EXPECT_EQ(mailbox.identified, 0);
  EXPECT_EQ(mailbox.op.load(), 0) << "identified was still set when the poll completed";
  complete(OpPoll, 0, 0);
  EXPECT_EQ(mailbox.op.load(), OpIdentify);
}

TEST_F(Completion, RefusedPanelIsExplainedOncePerAttach) {
  mailbox.accessRefused = 1;
  complete(OpPoll, 0, 0);
  mailbox.op = 0;
  complete(OpPoll, 0, 0);
  mailbox.op = 0;
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Information);
  EXPECT_EQ(window.statusStrip->connection->text(), QStringLiteral("Устройство отключено"));
  mailbox.accessRefused = 0;
  complete(OpPoll, 0, 0);
  mailbox.op = 0;
  mailbox.accessRefused = 1;
  complete(OpPoll, 0, 0);
  EXPECT_EQ(dialogs.shown.size(), 2u) << "a new attach is explained again";
}

}  // namespace
}  // namespace tirm
