// A misbehaving panel, one row per case, for every operation and both
// procedures, through the buttons with the worker running: pulled out at a
// step, busy forever, an answer naming another command or block, a short
// report, a status nobody defined, a panel that restarts into its other
// mode. Every row must end in its failure text within one status time-out
// per failing wait, with the mailbox idle, the window usable and nothing of
// the user's changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "AppFixture.h"
#include "Colours.h"
#include "ConfigTab.h"
#include "KeyActions.h"
#include "KeyEditWindow.h"
#include "KeyReadWindow.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "UpdateActions.h"
#include "UpdateProducer.h"
#include "UpdateTab.h"
#include "VoiceActions.h"

namespace tirm {
namespace {

enum class Act { ReadConfig, WriteConfig, ReadKeys, WriteKeys, KeyAtReader, ReadLog, SetClock, ReadState, ReadImei,
                 Identify, Update, SoundWrite };

enum class Fault {
  Unplug,        // pulled out after `skip` requests
  ModeChange,    // restarts into its other mode after `skip` requests
  BusyForever,   // every status report says busy
  WrongCommand,  // the answers to a request name another command
  WrongBlock,    // the answers to a request name another block or sub-command
  ShortStatus,   // every report is 3 bytes
  ShortData,     // status reports whole, data reports (36 and 260 bytes) cut at 35
  OddStatus,     // a status no table defines
};

struct Row {
  const char* name;
  Act act;
  Fault fault;
  int command;       // the command the fault hits (-1: any); unused for Unplug and ModeChange
  int skip;          // requests (of `command`) let through before the fault
  const char* text;  // the operation text at the end
  const char* box;   // the procedure's last box; nullptr: none
  int timeouts = 1;  // status waits that may run their full time-out
};

constexpr uint8_t kOddStatus = 0x9C;

// clang-format off
const Row kRows[] = {
  {"ReadConfigUnplugAtPrepare",  Act::ReadConfig, Fault::Unplug, -1, 0, "Ошибка чтения конфигурации (FF06)", nullptr},
  {"ReadConfigUnplugAtBlock",    Act::ReadConfig, Fault::Unplug, -1, 1, "Ошибка чтения конфигурации (FF03)", nullptr},
  {"ReadConfigModeChange",       Act::ReadConfig, Fault::ModeChange, -1, 1, "Ошибка чтения конфигурации (FF03)", nullptr},
  {"ReadConfigBusy",             Act::ReadConfig, Fault::BusyForever, -1, 0, "Ошибка чтения конфигурации (FF06)", nullptr},
  {"ReadConfigWrongCommand",     Act::ReadConfig, Fault::WrongCommand, CmdConfig, 0, "Ошибка чтения конфигурации (FE06)", nullptr},
  {"ReadConfigWrongBlock",       Act::ReadConfig, Fault::WrongBlock, CmdReadBlock, 0, "Ошибка чтения конфигурации (FE03)", nullptr},
  {"ReadConfigShortStatus",      Act::ReadConfig, Fault::ShortStatus, -1, 0, "Ошибка чтения конфигурации (FF06)", nullptr},
  {"ReadConfigShortBlock",       Act::ReadConfig, Fault::ShortData, -1, 0, "Ошибка чтения конфигурации (FF03)", nullptr},
  {"ReadConfigOddStatus",        Act::ReadConfig, Fault::OddStatus, CmdReadBlock, 0, "Ошибка чтения конфигурации (9C03)", nullptr},

  {"WriteConfigUnplugAtBlock",   Act::WriteConfig, Fault::Unplug, -1, 0, "Ошибка записи конфигурации (FF04)", nullptr},
  {"WriteConfigUnplugAtCommit",  Act::WriteConfig, Fault::Unplug, -1, 1, "Ошибка записи конфигурации (FF06)", nullptr},
  {"WriteConfigModeChange",      Act::WriteConfig, Fault::ModeChange, -1, 1, "Ошибка записи конфигурации (FF06)", nullptr},
  {"WriteConfigBusy",            Act::WriteConfig, Fault::BusyForever, -1, 0, "Ошибка записи конфигурации (FF04)", nullptr},
  {"WriteConfigWrongCommand",    Act::WriteConfig, Fault::WrongCommand, CmdConfig, 0, "Ошибка записи конфигурации (FE06)", nullptr},
  {"WriteConfigWrongBlock",      Act::WriteConfig, Fault::WrongBlock, CmdWriteBlock, 0, "Ошибка записи конфигурации (FE04)", nullptr},
  {"WriteConfigShortStatus",     Act::WriteConfig, Fault::ShortStatus, -1, 0, "Ошибка записи конфигурации (FF04)", nullptr},
  {"WriteConfigOddStatus",       Act::WriteConfig, Fault::OddStatus, CmdConfig, 0, "Ошибка записи конфигурации (9C06)", nullptr},

  {"ReadKeysUnplugAtPrepare",    Act::ReadKeys, Fault::Unplug, -1, 0, "Ошибка чтения ключей (FF07)", nullptr},
  {"ReadKeysUnplugAtBlock0",     Act::ReadKeys, Fault::Unplug, -1, 1, "Ошибка чтения ключей (FF03)", nullptr},
  {"ReadKeysUnplugAtBlock3",     Act::ReadKeys, Fault::Unplug, -1, 4, "Ошибка чтения ключей (FF03)", nullptr},
  {"ReadKeysModeChange",         Act::ReadKeys, Fault::ModeChange, -1, 2, "Ошибка чтения ключей (FF03)", nullptr},
  {"ReadKeysBusy",               Act::ReadKeys, Fault::BusyForever, -1, 0, "Ошибка чтения ключей (FF07)", nullptr},
  {"ReadKeysWrongCommand",       Act::ReadKeys, Fault::WrongCommand, CmdKeys, 0, "Ошибка чтения ключей (FE07)", nullptr},
  {"ReadKeysWrongBlock",         Act::ReadKeys, Fault::WrongBlock, CmdReadBlock, 2, "Ошибка чтения ключей (FE03)", nullptr},
  {"ReadKeysShortStatus",        Act::ReadKeys, Fault::ShortStatus, -1, 0, "Ошибка чтения ключей (FF07)", nullptr},
  {"ReadKeysShortBlock",         Act::ReadKeys, Fault::ShortData, -1, 0, "Ошибка чтения ключей (FF03)", nullptr},
  {"ReadKeysOddStatus",          Act::ReadKeys, Fault::OddStatus, CmdReadBlock, 3, "Ошибка чтения ключей (9C03)", nullptr},

  {"WriteKeysUnplugAtBlock0",    Act::WriteKeys, Fault::Unplug, -1, 0, "Ошибка записи ключей (FF04)", nullptr},
  {"WriteKeysUnplugAtBlock2",    Act::WriteKeys, Fault::Unplug, -1, 2, "Ошибка записи ключей (FF04)", nullptr},
  {"WriteKeysUnplugAtCommit",    Act::WriteKeys, Fault::Unplug, -1, 4, "Ошибка записи ключей (FF07)", nullptr},
  {"WriteKeysModeChange",        Act::WriteKeys, Fault::ModeChange, -1, 3, "Ошибка записи ключей (FF04)", nullptr},
  {"WriteKeysBusy",              Act::WriteKeys, Fault::BusyForever, -1, 0, "Ошибка записи ключей (FF04)", nullptr},
  {"WriteKeysWrongCommand",      Act::WriteKeys, Fault::WrongCommand, CmdKeys, 0, "Ошибка записи ключей (FE07)", nullptr},
  {"WriteKeysWrongBlock",        Act::WriteKeys, Fault::WrongBlock, CmdWriteBlock, 1, "Ошибка записи ключей (FE04)", nullptr},
  {"WriteKeysShortStatus",       Act::WriteKeys, Fault::ShortStatus, -1, 0, "Ошибка записи ключей (FF04)", nullptr},
  {"WriteKeysOddStatus",         Act::WriteKeys, Fault::OddStatus, CmdKeys, 0, "Ошибка записи ключей (9C07)", nullptr},

  // The key editor's "read at the reader": its window shows the status alone.
  {"ReaderUnplug",               Act::KeyAtReader, Fault::Unplug, -1, 0, "Истекло время ожидания ключа (FF)", nullptr},
  {"ReaderModeChange",           Act::KeyAtReader, Fault::ModeChange, -1, 0, "Истекло время ожидания ключа (FF)", nullptr},
  {"ReaderBusy",                 Act::KeyAtReader, Fault::BusyForever, -1, 0, "Истекло время ожидания ключа (FF)", nullptr},
  {"ReaderWrongCommand",         Act::KeyAtReader, Fault::WrongCommand, CmdKeys, 0, "Истекло время ожидания ключа (FE)", nullptr},
  {"ReaderWrongSub",             Act::KeyAtReader, Fault::WrongBlock, CmdKeys, 0, "Истекло время ожидания ключа (FE)", nullptr},
  {"ReaderShortStatus",          Act::KeyAtReader, Fault::ShortStatus, -1, 0, "Истекло время ожидания ключа (FF)", nullptr},
  {"ReaderShortAnswer",          Act::KeyAtReader, Fault::ShortData, -1, 0, "Истекло время ожидания ключа (FF)", nullptr},
  {"ReaderOddStatus",            Act::KeyAtReader, Fault::OddStatus, CmdKeys, 0, "Истекло время ожидания ключа (9C)", nullptr},

  {"ReadLogUnplugAtHeader",      Act::ReadLog, Fault::Unplug, -1, 0, "Ошибка чтения регистратора (FF08)", nullptr},
  {"ReadLogUnplugAtBatch",       Act::ReadLog, Fault::Unplug, -1, 1, "Ошибка чтения регистратора (FF08)", nullptr},
  {"ReadLogUnplugAtBlock1",      Act::ReadLog, Fault::Unplug, -1, 3, "Ошибка чтения регистратора (FF03)", nullptr},
  {"ReadLogModeChange",          Act::ReadLog, Fault::ModeChange, -1, 2, "Ошибка чтения регистратора (FF03)", nullptr},
  {"ReadLogBusy",                Act::ReadLog, Fault::BusyForever, -1, 0, "Ошибка чтения регистратора (FF08)", nullptr},
  {"ReadLogWrongCommand",        Act::ReadLog, Fault::WrongCommand, CmdLog, 1, "Ошибка чтения регистратора (FE08)", nullptr},
  {"ReadLogWrongBlock",          Act::ReadLog, Fault::WrongBlock, CmdReadBlock, 1, "Ошибка чтения регистратора (FE03)", nullptr},
  {"ReadLogShortStatus",         Act::ReadLog, Fault::ShortStatus, -1, 0, "Ошибка чтения регистратора (FF08)", nullptr},
  {"ReadLogShortHeader",         Act::ReadLog, Fault::ShortData, -1, 0, "Ошибка чтения регистратора (FF08)", nullptr},
  {"ReadLogOddStatus",           Act::ReadLog, Fault::OddStatus, CmdLog, 1, "Ошибка чтения регистратора (9C08)", nullptr},

  {"SetClockUnplug",             Act::SetClock, Fault::Unplug, -1, 0, "Ошибка записи времени (FF08)", nullptr},
  {"SetClockModeChange",         Act::SetClock, Fault::ModeChange, -1, 0, "Ошибка записи времени (FF08)", nullptr},
  {"SetClockBusy",               Act::SetClock, Fault::BusyForever, -1, 0, "Ошибка записи времени (FF08)", nullptr},
  {"SetClockWrongCommand",       Act::SetClock, Fault::WrongCommand, CmdLog, 0, "Ошибка записи времени (FE08)", nullptr},
  {"SetClockWrongSub",           Act::SetClock, Fault::WrongBlock, CmdLog, 0, "Ошибка записи времени (FE08)", nullptr},
  {"SetClockShortStatus",        Act::SetClock, Fault::ShortStatus, -1, 0, "Ошибка записи времени (FF08)", nullptr},
  {"SetClockOddStatus",          Act::SetClock, Fault::OddStatus, CmdLog, 0, "Ошибка записи времени (9C08)", nullptr},

  {"ReadStateUnplug",            Act::ReadState, Fault::Unplug, -1, 0, "Ошибка чтения состояния (FF05)", nullptr},
  {"ReadStateModeChange",        Act::ReadState, Fault::ModeChange, -1, 0, "Ошибка чтения состояния (FF05)", nullptr},
  {"ReadStateBusy",              Act::ReadState, Fault::BusyForever, -1, 0, "Ошибка чтения состояния (FF05)", nullptr},
  {"ReadStateWrongCommand",      Act::ReadState, Fault::WrongCommand, CmdReadState, 0, "Ошибка чтения состояния (FE05)", nullptr},
  {"ReadStateShortStatus",       Act::ReadState, Fault::ShortStatus, -1, 0, "Ошибка чтения состояния (FF05)", nullptr},
  {"ReadStateShortAnswer",       Act::ReadState, Fault::ShortData, -1, 0, "Ошибка чтения состояния (FF05)", nullptr},
  {"ReadStateOddStatus",         Act::ReadState, Fault::OddStatus, CmdReadState, 0, "Ошибка чтения состояния (9C05)", nullptr},

  {"ReadImeiUnplug",             Act::ReadImei, Fault::Unplug, -1, 0, "Ошибка чтения IMEI (FF09)", nullptr},
  {"ReadImeiModeChange",         Act::ReadImei, Fault::ModeChange, -1, 0, "Ошибка чтения IMEI (FF09)", nullptr},
  {"ReadImeiBusy",               Act::ReadImei, Fault::BusyForever, -1, 0, "Ошибка чтения IMEI (FF09)", nullptr},
  {"ReadImeiWrongSub",           Act::ReadImei, Fault::WrongBlock, CmdModule, 0, "Ошибка чтения IMEI (FE09)", nullptr},
  {"ReadImeiShortStatus",        Act::ReadImei, Fault::ShortStatus, -1, 0, "Ошибка чтения IMEI (FF09)", nullptr},
  {"ReadImeiShortAnswer",        Act::ReadImei, Fault::ShortData, -1, 0, "Ошибка чтения IMEI (FF09)", nullptr},
  {"ReadImeiOddStatus",          Act::ReadImei, Fault::OddStatus, CmdModule, 0, "Ошибка чтения IMEI (9C09)", nullptr},

  {"IdentifyUnplug",             Act::Identify, Fault::Unplug, -1, 0, "Ошибка чтения идентификатора (FF00)", nullptr},
  {"IdentifyModeChange",         Act::Identify, Fault::ModeChange, -1, 0, "Ошибка чтения идентификатора (FF00)", nullptr},
  {"IdentifyBusy",               Act::Identify, Fault::BusyForever, -1, 0, "Ошибка чтения идентификатора (FF00)", nullptr},
  {"IdentifyWrongCommand",       Act::Identify, Fault::WrongCommand, CmdIdentify, 0, "Ошибка чтения идентификатора (FE00)", nullptr},
  {"IdentifyShortAnswer",        Act::Identify, Fault::ShortData, -1, 0, "Ошибка чтения идентификатора (FF00)", nullptr},
  {"IdentifyOddStatus",          Act::Identify, Fault::OddStatus, CmdIdentify, 0, "Ошибка чтения идентификатора (9C00)", nullptr},
  // The update: backup (7 requests), loader start (25), erase (66), firmware
  // write (258), loader write (26), verify (257 + 25).
  {"UpdateUnplugAtBackup",       Act::Update, Fault::Unplug, -1, 0, "Ошибка запуска загрузчика (FF04)", "Произошла ошибка входа в режим программирования, попробуйте снова...", 3},
  {"UpdateUnplugInLoaderStart",  Act::Update, Fault::Unplug, -1, 17, "Ошибка запуска загрузчика (FF04)", "Произошла ошибка входа в режим программирования, попробуйте снова..."},
  {"UpdateUnplugInErase",        Act::Update, Fault::Unplug, -1, 42, "Ошибка стирания памяти (FF07)", "Произошла ошибка стирания памяти, попробуйте снова..."},
  {"UpdateUnplugInWrite",        Act::Update, Fault::Unplug, -1, 198, "Ошибка записи памяти (FF05)", "Произошла ошибка записи памяти, попробуйте снова..."},
  {"UpdateUnplugInVerify",       Act::Update, Fault::Unplug, -1, 432, "Ошибка чтения памяти (FF03)", "Произошла ошибка чтения памяти, попробуйте снова..."},
  {"UpdateModeChangeInWrite",    Act::Update, Fault::ModeChange, -1, 198, "Ошибка записи памяти (FF05)", "Произошла ошибка записи памяти, попробуйте снова..."},
  {"UpdateBusy",                 Act::Update, Fault::BusyForever, -1, 0, "Ошибка запуска загрузчика (FF04)", "Произошла ошибка входа в режим программирования, попробуйте снова...", 3},
  {"UpdateWrongCommandInErase",  Act::Update, Fault::WrongCommand, LdrErasePage, 4, "Ошибка стирания памяти (FE07)", "Произошла ошибка стирания памяти, попробуйте снова..."},
  {"UpdateWrongBlockInWrite",    Act::Update, Fault::WrongBlock, LdrWriteFirmware, 10, "Ошибка записи памяти (FE05)", "Произошла ошибка записи памяти, попробуйте снова..."},
  {"UpdateShortStatus",          Act::Update, Fault::ShortStatus, -1, 0, "Ошибка запуска загрузчика (FF04)", "Произошла ошибка входа в режим программирования, попробуйте снова...", 3},
  {"UpdateShortBlockInVerify",   Act::Update, Fault::ShortData, -1, 0, "Ошибка чтения памяти (FF03)", "Произошла ошибка чтения памяти, попробуйте снова...", 0},
  {"UpdateOddStatusInWrite",     Act::Update, Fault::OddStatus, LdrWriteFirmware, 20, "Ошибка записи памяти (9C05)", "Произошла ошибка записи памяти, попробуйте снова..."},

  // The sound write: mode on, then per file erase, blocks, store; mode off.
  // The eleventh request is the erase of a file; mode-off is tried after it.
  {"SoundUnplugAtModeOn",        Act::SoundWrite, Fault::Unplug, -1, 0, "Ошибка записи звуковых файлов (FF09)", "Произошла ошибка входа в режим программирования, попробуйте снова..."},
  {"SoundUnplugInFile",          Act::SoundWrite, Fault::Unplug, -1, 10, "Ошибка записи звуковых файлов (FF09)", "Произошла ошибка стирания файла, попробуйте снова...", 2},
  {"SoundModeChangeInFile",      Act::SoundWrite, Fault::ModeChange, -1, 10, "Ошибка записи звуковых файлов (FF09)", "Произошла ошибка стирания файла, попробуйте снова...", 2},
  {"SoundBusy",                  Act::SoundWrite, Fault::BusyForever, -1, 0, "Ошибка записи звуковых файлов (FF09)", "Произошла ошибка входа в режим программирования, попробуйте снова..."},
  {"SoundWrongCommandAtErase",   Act::SoundWrite, Fault::WrongCommand, CmdModule, 1, "Ошибка записи звуковых файлов (FE09)", "Произошла ошибка стирания файла, попробуйте снова..."},
  {"SoundWrongBlock",            Act::SoundWrite, Fault::WrongBlock, CmdWriteBlock, 2, "Ошибка записи звуковых файлов (FE04)", "Произошла ошибка записи файла, попробуйте снова..."},
  {"SoundShortStatus",           Act::SoundWrite, Fault::ShortStatus, -1, 0, "Ошибка записи звуковых файлов (FF09)", "Произошла ошибка входа в режим программирования, попробуйте снова..."},
  {"SoundOddStatusAtErase",      Act::SoundWrite, Fault::OddStatus, CmdModule, 3, "Ошибка записи звуковых файлов (9C09)", "Произошла ошибка стирания файла, попробуйте снова..."},
};
// clang-format on

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

struct MisbehavingPanel : test::AppFixture, ::testing::WithParamInterface<Row> {
  QTemporaryDir dir;
  ConfigImage imageBefore{};
  KeyList keysBefore{};

  MisbehavingPanel() {
    panel.events.resize(40, {1, 2, 3, 4, 5, 6, 7, 8});
    panel.config.fill(0x21);
    panel.keys.fill(0x31);
    controller.feature<UpdateActions>().setTiming({2, 1, 300});
    controller.feature<UpdateActions>().setBackupRoot(dir.filePath(QStringLiteral("backups")));
    controller.feature<VoiceActions>().setCheckInterval(1);
    // The reader's window never runs out of its seconds here: it ends with
    // the completion, which reaches it as in the program, queued by the worker.
    controller.feature<KeyActions>().setReaderTicker(std::make_unique<TimerTicker>(3600 * 1000));
    mailbox.onCompletion = [this] {
      QMetaObject::invokeMethod(&controller, "completionStep", Qt::QueuedConnection);
    };
    startWorker();
  }

  void inject(const Row& r) {
    switch (r.fault) {
      case Fault::Unplug: panel.unplugAfter = r.skip; break;
      case Fault::ModeChange: panel.modeChangeAfter = r.skip; break;
      case Fault::BusyForever: panel.busyReads = 1 << 20; break;
      case Fault::ShortStatus: panel.shortAnswer = 3; break;
      case Fault::ShortData: panel.shortAnswer = 35; break;
      case Fault::OddStatus: panel.failures = {{r.command, -1, kOddStatus, r.skip}}; break;
      case Fault::WrongCommand:
      case Fault::WrongBlock: {
        sim::EchoFault f;
        f.match = {r.command, -1, 0, r.skip};
        (r.fault == Fault::WrongCommand ? f.commandXor : f.indexXor) = 0x10;
        panel.echoFaults = {f};
        break;
      }
    }
  }

  void act(Act a) {
    switch (a) {
      case Act::ReadConfig: window.configTab->readDevice->click(); break;
      case Act::WriteConfig: window.configTab->writeDevice->click(); break;
      case Act::ReadKeys: window.keysTab->readDevice->click(); break;
      case Act::WriteKeys: window.keysTab->writeDevice->click(); break;
      case Act::KeyAtReader:
        // The editor of slot 1 opens; its reader button runs the reader's
        // window until the result or the time is up, then the editor closes.
        controller.feature<KeyActions>().showKeyList(0);
        QTimer::singleShot(0, [this] {
          if (auto* editor = window.findChild<KeyEditWindow*>()) {
            editor->readKey->click();
            editor->close();
          }
        });
        controller.dispatch("keys.edit");
        break;
      case Act::ReadLog: window.logTab->readDevice->click(); break;
      case Act::SetClock:
        window.logTab->clockField->setText(QStringLiteral("2024.03.15 10:20:30"));
        window.logTab->writeTime->click();
        break;
      case Act::ReadState: window.stateTab->readDevice->click(); break;
      case Act::ReadImei: window.stateTab->readImei->click(); break;
      case Act::Identify:
        mailbox.identified = 0;
        controller.pollTick();
        break;
      case Act::Update: window.updateTab->update->click(); break;
      case Act::SoundWrite: window.updateTab->writeSounds->click(); break;
    }
  }

  void openUpdateFile() {
    UpdateFileContents contents;
    contents.loaderParameter = 0x12345678;
    contents.description = "Проверка";
    for (int i = 0; i < 65536; ++i) contents.firmware.push_back(static_cast<uint8_t>(i * 13));
    for (int i = 0; i < 6144; ++i) contents.loader.push_back(static_cast<uint8_t>(i * 7));
    const std::vector<uint8_t> bytes = *makeUpdateFile(contents);
    const QString path = dir.filePath(QStringLiteral("update.tr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    f.close();
    dialogs.fileNames = {path};
    window.updateTab->openFile->click();
    mailbox.updateKind = 1;
  }

  // The panel is put right and plugged in again; the program finds it with
  // its own poll and reads the configuration as if nothing had happened.
  void recover() {
    panel.plugged = true;
    panel.mode = sim::Mode::Application;
    panel.unplugAfter = panel.modeChangeAfter = -1;
    panel.busyReads = 0;
    panel.shortAnswer = 0;
    panel.failures.clear();
    panel.echoFaults.clear();
    panel.config.fill(0x77);
    // The 300 ms poll finds the panel as it now is, and identifies it.
    for (int i = 0; i < 4 && (i < 2 || !mailbox.identified); ++i) {
      controller.pollTick();
      ASSERT_TRUE(settle());
    }
    ASSERT_TRUE(mailbox.identified);
    window.configTab->readDevice->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(operationText().toStdString(), "Конфигурация успешно прочитана");
    EXPECT_EQ(config().image[0], 0x77);
  }
};

TEST_P(MisbehavingPanel, EndsInItsFailureTextAndLeavesTheProgramUsable) {
  const Row& r = GetParam();
  if (r.act == Act::Update) openUpdateFile();
  identified();
  imageBefore = config().image;
  keysBefore = controller.feature<KeyActions>().keys();
  dialogs.shown.clear();
  dialogs.fileDialogs.clear();
  inject(r);
  const std::size_t requestsBefore = panel.received().size();

  act(r.act);
  ASSERT_TRUE(settle()) << "the mailbox is idle again";

  EXPECT_EQ(operationText().toStdString(), r.text);
  EXPECT_EQ(operationColor(), kColorError);
  // Waits before the failing one answer at once; the failing ones run at most
  // their 500 polls.
  const auto requests = static_cast<int>(panel.received().size() - requestsBefore);
  EXPECT_LE(sleeper.sleeps.load(), requests + 1 + 500 * r.timeouts);
  if (r.box) {
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, MessageKind::Error);
    EXPECT_EQ(dialogs.shown.back().text.toStdString(), r.box);
  } else {
    for (const auto& m : dialogs.shown) EXPECT_EQ(m.kind, MessageKind::Question) << m.text.toStdString();
  }
  EXPECT_TRUE(dialogs.fileDialogs.empty()) << "no file was touched";
  EXPECT_FALSE(controller.procedureRunning());
  EXPECT_TRUE(window.isEnabled());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &window) {
      EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    }
  }
  // A write sends the image as the editor held it when the user confirmed.
  if (r.act == Act::WriteConfig) imageBefore = mailbox.data<ConfigImage>();
  EXPECT_EQ(config().image, imageBefore) << "the editor's configuration is the user's";
  // A failed key read has replaced the slots of the blocks it received
  // before the failure, as the list shows; nothing else changes the table.
  if (r.act != Act::ReadKeys) {
    EXPECT_EQ(controller.feature<KeyActions>().keys(), keysBefore);
  }

  recover();
}

INSTANTIATE_TEST_SUITE_P(Table, MisbehavingPanel, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tirm
