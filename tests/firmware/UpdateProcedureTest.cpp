// The firmware update from the "Обновить" button to its last box, against
// the simulated panel and bootloader with the worker running: every step
// text, the flash afterwards, the failures, the time limit and the backup.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "KeyActions.h"
#include "AllOperations.h"
#include "AppFixture.h"
#include "TempFiles.h"
#include "Colours.h"
#include "DfuSequences.h"
#include "SimDfuLink.h"
#include "UpdateActions.h"
#include "UpdateProducer.h"
#include "UpdateTab.h"
#include "UpdateWindow.h"

namespace tirm {
namespace {

// The simulated bus, with a panel that can be kept from coming back once it
// has gone into its loader.
class UpdateLink : public sim::SimHidLink {
 public:
  std::atomic<bool> loaderNeverAppears{false};
  HidHandle open(uint16_t vendorId, uint16_t productId, OpenResult* result = nullptr) override {
    if (loaderNeverAppears && !devices.empty() && devices[0]->mode == sim::Mode::Loader) {
      if (result) *result = OpenResult::Absent;
      return nullptr;
    }
    return SimHidLink::open(vendorId, productId, result);
  }
};

struct UpdateProcedureTest : test::AppFixture {
  static mode_t modeOf(const QString& p) { return test::TempFiles::modeOf(p); }
  QTemporaryDir dir;
  UpdateTab& tab = *window.updateTab;
  UpdateLink bus;
  sim::DfuModel bootloader;
  sim::SimDfuLink dfuBus;
  UpdateFileContents contents;
  std::vector<uint8_t> fileBytes;
  QStringList steps;                     // every step text shown, in order
  std::vector<std::pair<int, int>> bars;  // (maximum, value) of every bar change
  bool windowDisabledMain = false;

  UpdateProcedureTest() {
    bus.devices = {&panel};
    dfuBus.device = &bootloader;
    contents.loaderParameter = 0x0BADCAFE;
    contents.description = "Проверка обновления";
    for (int i = 0; i < 65536; ++i) contents.firmware.push_back(static_cast<uint8_t>(i * 31 + i / 251));
    for (int i = 0; i < 6000; ++i) contents.loader.push_back(static_cast<uint8_t>(i * 5 + 3));
    fileBytes = *makeUpdateFile(contents);
    for (std::size_t i = 0; i < panel.config.size(); ++i) panel.config[i] = static_cast<uint8_t>(i ^ 0x5A);
    for (std::size_t i = 0; i < panel.keys.size(); ++i) panel.keys[i] = static_cast<uint8_t>(i * 7);

    UpdateActions& actions = controller.feature<UpdateActions>();
    actions.setTiming({2, 1, 20000});
    actions.setBackupRoot(dir.filePath(QStringLiteral("backups")));
    actions.onProcedure = [this](UpdateProcedure& p) {
      QObject::connect(&p, &UpdateProcedure::started, [this](UpdateWindow& w) {
        steps << w.stepText->text();
        windowDisabledMain = !window.isEnabled();
        QObject::connect(&w, &UpdateWindow::stepChanged, [this](const QString& t) { steps << t; });
        QObject::connect(w.progress, &QProgressBar::valueChanged,
                         [this, bar = w.progress](int v) { bars.emplace_back(bar->maximum(), v); });
      });
    };
    openFile();
    mailbox.updateKind = 1;
    worker = std::make_unique<DeviceWorker>(mailbox, bus, dfuBus, sleeper, programOperations());
    worker->start();
  }
  ~UpdateProcedureTest() override {
    worker->stop();
    worker.reset();
  }

  void openFile() {
    const QString p = dir.filePath(QStringLiteral("update.tr"));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(fileBytes.data()), static_cast<qsizetype>(fileBytes.size()));
    f.close();
    dialogs.fileNames = {p};
    tab.openFile->click();
    ASSERT_TRUE(tab.update->isEnabled());
    dialogs.shown.clear();
  }

  // Clicks "Обновить"; the procedure has ended when the click returns.
  void update() {
    tab.update->click();
    EXPECT_FALSE(controller.procedureRunning());
    EXPECT_TRUE(window.isEnabled());
  }

  std::vector<uint8_t> fileFirmware() const {
    return {fileBytes.begin() + 4096, fileBytes.begin() + 69632};
  }
  std::vector<uint8_t> fileLoader() const { return {fileBytes.begin() + 69632, fileBytes.end()}; }

  // Every report the panel was sent.
  std::vector<std::vector<uint8_t>> reports() const { return panel.received(); }

  QStringList backupFolders() const {
    return QDir(dir.filePath(QStringLiteral("backups"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }
  QByteArray backupFile(const char* name) const {
    const QStringList folders = backupFolders();
    if (folders.size() != 1) return {};
    QFile f(QDir(dir.filePath(QStringLiteral("backups"))).filePath(folders[0] + QLatin1Char('/') + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(UpdateProcedureTest, ApplicationModePanelIsUpdatedThroughEveryStep) {
  identified();
  update();
  EXPECT_TRUE(windowDisabledMain);
  EXPECT_EQ(steps, (QStringList{"Вход в режим программирования", "Запуск загрузчика...", "Стирание памяти...",
                                "Обновление ПО...", "Запись загрузчика...", "Верификация...", "Верификация..."}));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Обновление ПО"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Обновить ПО прибора?"));
  EXPECT_EQ(dialogs.shown[1].kind, MessageKind::Information);
  EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Обновление ПО"));
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Обновление ПО успешно завершено"));

  // The panel's loader deciphers: its flash holds the blocks as sent.
  const std::vector<uint8_t> firmware = fileFirmware();
  EXPECT_TRUE(std::equal(firmware.begin(), firmware.end(), panel.firmware.begin()));
  EXPECT_TRUE(std::all_of(panel.firmware.begin() + 65536, panel.firmware.end(), [](uint8_t b) { return b == 0xFF; }))
      << "the erase covers the whole 128 KiB";
  EXPECT_EQ(panel.loader, fileLoader());
  EXPECT_EQ(panel.storedLoaderImage, fileLoader());
  EXPECT_EQ(panel.loaderParameter, 0x0BADCAFEu);
  EXPECT_EQ(panel.mode, sim::Mode::Application) << "restarted";
  EXPECT_EQ(mailbox.identified, 0) << "the new firmware is identified afresh";
}

TEST_F(UpdateProcedureTest, ProgressBarReachesTheEndOfEveryStep) {
  identified();
  update();
  for (int maximum : {24, 64, 256}) {
    const bool reached = std::any_of(bars.begin(), bars.end(),
                                     [&](const auto& b) { return b.first == maximum && b.second == maximum; });
    EXPECT_TRUE(reached) << maximum;
  }
  const auto firmwareSteps = std::count(bars.begin(), bars.end(), std::pair{256, 256});
  EXPECT_EQ(firmwareSteps, 2) << "write and verify of the firmware";
  EXPECT_TRUE(std::none_of(bars.begin(), bars.end(), [](const auto& b) { return b.second > b.first; }));
}

TEST_F(UpdateProcedureTest, ConfigurationAndKeysAreBackedUpAndTheKeyTabKeepsItsTable) {
  identified();
  KeyList edited = emptyKeyList();
  edited[3].fill(0x33);  // an edit not yet written to the panel
  controller.feature<KeyActions>().keys() = edited;
  update();
  ASSERT_EQ(backupFolders().size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}$"))
                  .match(backupFolders()[0])
                  .hasMatch())
      << backupFolders()[0].toStdString();
  EXPECT_EQ(backupFile("CFG.bin"), QByteArray(reinterpret_cast<const char*>(panel.config.data()), 256));
  EXPECT_EQ(backupFile("TMB.bin"), QByteArray(reinterpret_cast<const char*>(panel.keys.data()), 1024));
  const QString folder = QDir(dir.filePath(QStringLiteral("backups"))).filePath(backupFolders()[0]);
  // Key codes and passwords are for the owner only: every level of the backup.
  for (const auto& [p, mode] : {std::pair{dir.filePath(QStringLiteral("backups")), 0700}, std::pair{folder, 0700},
                                std::pair{folder + QStringLiteral("/CFG.bin"), 0600},
                                std::pair{folder + QStringLiteral("/TMB.bin"), 0600}}) {
    EXPECT_EQ(modeOf(p), mode_t(mode)) << p.toStdString();
  }
  EXPECT_EQ(controller.feature<KeyActions>().keys(), edited);
  EXPECT_EQ(operationText(), QStringLiteral("Конфигурация и ключи прибора сохранены в папке ") +
                                 QDir::toNativeSeparators(folder));
}

TEST_F(UpdateProcedureTest, FailedBackupReadDoesNotStopTheUpdate) {
  identified();
  // Once: the erase of page 0 in loader mode is command 7 as well.
  panel.failures = {{CmdKeys, 0, 5, 0, true}};
  update();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Обновление ПО успешно завершено"));
  EXPECT_EQ(backupFile("CFG.bin").size(), 256);
  EXPECT_TRUE(backupFile("TMB.bin").isEmpty());
  EXPECT_TRUE(operationText().startsWith(QStringLiteral("Не удалось сохранить ключи прибора")));
  EXPECT_EQ(operationColor(), kColorError);
}

// A backups folder others may write into may hold anything they planted:
// the backup is refused, the update goes on.
TEST_F(UpdateProcedureTest, BackupRootOpenToOthersIsRefusedAndTheUpdateGoesOn) {
  const QString root = dir.filePath(QStringLiteral("backups"));
  ASSERT_TRUE(QDir().mkpath(root));
  ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0777), 0);
  identified();
  update();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Обновление ПО успешно завершено"));
  EXPECT_EQ(panel.loader, fileLoader());
  EXPECT_EQ(operationText(), QStringLiteral("Не удалось сохранить конфигурацию и ключи прибора"));
  EXPECT_EQ(operationColor(), kColorError);
  EXPECT_TRUE(QDir(root).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

TEST_F(UpdateProcedureTest, VerifyMismatchInTheTenthFirmwareBlockEndsWithError4) {
  identified();
  bool spoiled = false;
  controller.feature<UpdateActions>().onProcedure = [&](UpdateProcedure& p) {
    QObject::connect(&p, &UpdateProcedure::started, [&](UpdateWindow& w) {
      // Set before the verify is posted: the worker is idle meanwhile.
      QObject::connect(&w, &UpdateWindow::stepChanged, [&](const QString& t) {
        if (t == QStringLiteral("Верификация...") && !spoiled) {
          spoiled = true;
          panel.firmware[9 * 256 + 17] ^= 0xFF;
        }
      });
    });
  };
  update();
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка чтения памяти (0303)"));
  EXPECT_EQ(operationColor(), kColorError);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Обновление ПО"));
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Произошла ошибка чтения памяти, попробуйте снова..."));
  const auto sent = reports();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().size(), 4u);
  EXPECT_EQ(sent.back()[2], LdrReadFirmware);
  EXPECT_EQ(sent.back()[3], 9) << "nothing is sent after the block that differed";
  EXPECT_EQ(panel.mode, sim::Mode::Loader) << "left in loader mode, from which a new run continues";
}

TEST_F(UpdateProcedureTest, FirstGenerationPanelFailingAtItsThirdBlockEndsWithError1) {
  mailbox.appPresent = 1;
  mailbox.updateKind = 2;  // not identified: this program does not configure it
  panel.generation = 1;
  panel.failures = {{3, 2, 5}};
  update();
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка запуска загрузчика (0503)"));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[1].text,
            QStringLiteral("Произошла ошибка входа в режим программирования, попробуйте снова..."));
  std::vector<std::vector<uint8_t>> sent = reports();
  sent.erase(std::remove_if(sent.begin(), sent.end(), [](const auto& r) { return r.size() == 4 && r[2] == 0; }),
             sent.end());  // the polls' identification, if any
  ASSERT_EQ(sent.size(), 4u) << "the loader parameter and blocks 0, 1, 2; no closing report";
  EXPECT_EQ(sent[0].size(), 36u);
  EXPECT_EQ(sent[0][2], 2);
  EXPECT_EQ(sent[0][3], 0);
  EXPECT_EQ(sent[0][4] | sent[0][5] << 8 | sent[0][6] << 16 | sent[0][7] << 24, 0x0BADCAFE);
  for (int b = 0; b < 3; ++b) {
    ASSERT_EQ(sent[1 + b].size(), 292u);
    EXPECT_EQ(sent[1 + b][2], 3);
    EXPECT_EQ(sent[1 + b][4], b);
    EXPECT_TRUE(std::equal(sent[1 + b].begin() + 5, sent[1 + b].begin() + 261,
                           fileBytes.begin() + 69632 + 256 * b));
  }
  EXPECT_TRUE(backupFolders().empty()) << "a first-generation panel is not backed up";
}

TEST_F(UpdateProcedureTest, PanelAlreadyInLoaderModeStartsAtTheErase) {
  panel.mode = sim::Mode::Loader;
  mailbox.loaderPresent = 1;
  update();
  EXPECT_EQ(steps, (QStringList{"Вход в режим программирования", "Стирание памяти...", "Обновление ПО...",
                                "Запись загрузчика...", "Верификация...", "Верификация..."}));
  ASSERT_FALSE(reports().empty());
  const std::vector<uint8_t> first = reports()[0];
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first[2], CmdLoader);
  EXPECT_EQ(first[3], 1);
  EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Обновление ПО успешно завершено"));
  EXPECT_EQ(panel.loader, fileLoader());
  EXPECT_TRUE(backupFolders().empty());
}

TEST_F(UpdateProcedureTest, DroppedStepStartsOverFromTheModeFound) {
  panel.mode = sim::Mode::Loader;
  mailbox.loaderPresent = 1;
  bool dropped = false;
  controller.feature<UpdateActions>().onProcedure = [&](UpdateProcedure& p) {
    QObject::connect(&p, &UpdateProcedure::started, [&](UpdateWindow& w) {
      QObject::connect(&w, &UpdateWindow::stepChanged, [&](const QString& t) {
        steps << t;
        // As if the last poll had found nothing: the worker drops the loader write.
        if (t == QStringLiteral("Запись загрузчика...") && !dropped) {
          dropped = true;
          mailbox.loaderPresent = 0;
        }
      });
    });
  };
  update();
  EXPECT_EQ(steps, (QStringList{"Стирание памяти...", "Обновление ПО...", "Запись загрузчика...", "Стирание памяти...",
                                "Обновление ПО...", "Запись загрузчика...", "Верификация...", "Верификация..."}));
  EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Обновление ПО успешно завершено"));
  EXPECT_EQ(panel.loader, fileLoader());
}

TEST_F(UpdateProcedureTest, DfuBootloaderIsWrittenWithThePlainImagesWithoutAQuestion) {
  panel.plugged = false;
  bootloader.plugged = true;
  mailbox.dfuPresent = 1;
  update();
  EXPECT_EQ(steps, (QStringList{"Вход в режим программирования", "Обновление ПО..."}));
  ASSERT_EQ(dialogs.shown.size(), 1u) << "no question for a bootloader";
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Information);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Обновление ПО успешно завершено"));
  std::vector<uint8_t> plain = contents.firmware;
  std::vector<uint8_t> loader = contents.loader;
  loader.resize(6144, 0xFF);
  plain.insert(plain.end(), loader.begin(), loader.end());
  ASSERT_EQ(plain.size(), 71680u);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bootloader.flash.begin()));
  EXPECT_TRUE(bootloader.started) << "left DFU mode";
  EXPECT_EQ(bootloader.startAddress, 0x08000000u);
  EXPECT_TRUE(std::count(bars.begin(), bars.end(), std::pair{35, 35}) == 1);
}

TEST_F(UpdateProcedureTest, DfuWriteFailureIsReportedAndTheBootloaderStays) {
  panel.plugged = false;
  bootloader.plugged = true;
  bootloader.eraseIgnored = true;
  mailbox.dfuPresent = 1;
  update();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(dfuFailureMessage(kDfuDeviceError)));
  EXPECT_EQ(operationText(), QStringLiteral("Ошибка записи памяти (D2)"));
  EXPECT_FALSE(bootloader.started) << "half-written firmware is not started";
}

TEST_F(UpdateProcedureTest, PanelThatNeverComesBackEndsAtTheTimeLimit) {
  identified();
  bus.loaderNeverAppears = true;
  controller.feature<UpdateActions>().setTiming({2, 1, 100});
  update();
  EXPECT_TRUE(steps.contains(QStringLiteral("Запуск загрузчика...")));
  EXPECT_FALSE(steps.contains(QStringLiteral("Стирание памяти...")));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[1].text, QString::fromUtf8(kUpdateLimitMessage));
  EXPECT_EQ(operationText(), QString::fromUtf8(kUpdateLimitOperationText));
  EXPECT_TRUE(settle()) << "nothing is left posted";
  // The main window works again: the poll resumes.
  EXPECT_FALSE(controller.procedureRunning());
}

TEST_F(UpdateProcedureTest, WindowHasNoCloseBoxAndStaysOpenWhenAskedToClose) {
  identified();
  bool checked = false;
  controller.feature<UpdateActions>().onProcedure = [&](UpdateProcedure& p) {
    QObject::connect(&p, &UpdateProcedure::started, [&](UpdateWindow& w) {
      checked = true;
      EXPECT_EQ(w.windowTitle(), QStringLiteral("Обновление ПО"));
      EXPECT_EQ(w.size(), QSize(230, 50));
      EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
      EXPECT_FALSE(w.close());
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(w.stepText->text(), QStringLiteral("Вход в режим программирования"));
      EXPECT_TRUE(w.stepText->accessibleName().isEmpty()) << "a label is named by its text";
      EXPECT_FALSE(w.progress->accessibleName().isEmpty());
      EXPECT_FALSE(window.isEnabled());
    });
  };
  update();
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Обновление ПО успешно завершено"));
}

TEST(UpdateBackup, UpdatesOfTheSameSecondGetFoldersOfTheirOwn) {
  QTemporaryDir root;
  const QDateTime when(QDate(2024, 3, 15), QTime(10, 20, 30));
  UpdateBackupData data;
  data.config = ConfigImage{};
  const UpdateBackupResult first = saveUpdateBackup(root.path(), when, data);
  data.config->fill(1);
  const UpdateBackupResult second = saveUpdateBackup(root.path(), when, data);
  EXPECT_TRUE(first.configSaved);
  EXPECT_FALSE(first.keysSaved);
  EXPECT_EQ(QFileInfo(first.folder).fileName(), QStringLiteral("2024-03-15_10-20-30"));
  EXPECT_EQ(QFileInfo(second.folder).fileName(), QStringLiteral("2024-03-15_10-20-30_2"));
  QFile f(first.folder + QStringLiteral("/CFG.bin"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(256, '\0')) << "the first backup is not overwritten";
  EXPECT_TRUE(saveUpdateBackup(root.path(), when, {}).folder.isEmpty()) << "nothing read, no folder";
}

// The root of the backups holds every earlier one: it is used only as this
// user's own folder, closed to others, and never through a link.
TEST(UpdateBackup, TheRootIsTheUsersOwnClosedFolderOrNothingIsWritten) {
  QTemporaryDir top;
  const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
  enum class Root { Missing, Folder, Link, OtherUsers };
  struct Case {
    const char* name;
    Root root;
    mode_t mode;  // of the folder made beforehand
    bool used;
  };
  const Case cases[] = {
      {"missing, with its parents", Root::Missing, 0, true},
      {"the user's, readable by others", Root::Folder, 0755, true},
      {"the user's, private", Root::Folder, 0700, true},
      {"writable by everyone", Root::Folder, 0777, false},
      {"writable by the group", Root::Folder, 0770, false},
      {"writable by others only", Root::Folder, 0703, false},
      {"a link to a private folder", Root::Link, 0, false},
      {"another user's", Root::OtherUsers, 0700, false},
  };
  UpdateBackupData data;
  data.config = ConfigImage{};
  data.keys = emptyKeyList();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root == Root::OtherUsers && ::geteuid() != 0) {
      std::cout << "[   NOTE   ] another user's folder needs root to make; not tried\n";
      continue;
    }
    const QString root = top.filePath(QStringLiteral("%1/parent/backups").arg(++n));
    if (c.root == Root::Folder || c.root == Root::OtherUsers) {
      ASSERT_TRUE(QDir().mkpath(root));
      ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), c.mode), 0);
      if (c.root == Root::OtherUsers) {
        ASSERT_EQ(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
      }
    } else if (c.root == Root::Link) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(root).absolutePath()));
      ASSERT_TRUE(QFile::link(elsewhere, root));
    }
    const UpdateBackupResult result = saveUpdateBackup(root, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), data);
    bool failed = false;
    const QString report = backupReport(result, failed);
    EXPECT_EQ(result.complete(), c.used);
    EXPECT_EQ(failed, !c.used);
    if (c.used) {
      EXPECT_EQ(test::TempFiles::modeOf(root), mode_t{0700}) << "closed to others from now on";
      EXPECT_EQ(result.folder, QDir(root).filePath(QStringLiteral("2024-03-15_10-20-30")));
    } else {
      EXPECT_EQ(report, QStringLiteral("Не удалось сохранить конфигурацию и ключи прибора"));
      EXPECT_TRUE(result.folder.isEmpty());
      const QString looked = c.root == Root::Link ? elsewhere : root;
      EXPECT_TRUE(QDir(looked).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
          << "nothing written into it";
      if (c.root != Root::Link) {
        EXPECT_EQ(test::TempFiles::modeOf(root), c.mode) << "a refused folder is left as it was";
      }
    }
  }
}

// Whatever already stands at a dated name (an earlier backup, a link planted
// there) is passed over for a folder made afresh.
TEST(UpdateBackup, AnythingAtTheDatedNameIsPassedOver) {
  QTemporaryDir top;
  const QString root = top.filePath(QStringLiteral("backups"));
  const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(root));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), root + QStringLiteral("/2024-03-15_10-20-30")));
  ASSERT_TRUE(QFile::link(elsewhere, root + QStringLiteral("/2024-03-15_10-20-30_2")));
  UpdateBackupData data;
  data.config = ConfigImage{};
  const UpdateBackupResult result = saveUpdateBackup(root, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), data);
  EXPECT_TRUE(result.configSaved);
  EXPECT_EQ(QFileInfo(result.folder).fileName(), QStringLiteral("2024-03-15_10-20-30_3"));
  EXPECT_FALSE(QFileInfo(result.folder).isSymLink());
  EXPECT_EQ(test::TempFiles::modeOf(result.folder), mode_t{0700});
  EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing written through the link";
  EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("nowhere"))));
}

TEST_F(UpdateProcedureTest, NoMeansNoUpdate) {
  identified();
  dialogs.answers = {false};
  update();
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace tirm
