#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "AppFixture.h"
#include "TempFiles.h"
#include "Colours.h"
#include "EventListModel.h"
#include "LogActions.h"
#include "LogTab.h"

namespace tirm {
namespace {

constexpr BcdDateTime kClock{0x30, 0x20, 0x10, 0x15, 0x03, 0x24};

struct LogFiles : test::AppFixture, test::TempFiles {
  LogTab& tab = *window.logTab;
  std::vector<QString> opened;  // reports handed to the desktop
  bool desktopOpens = true;      // whether a program took them

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    controller.feature<LogActions>().setReportOpener([this](const QString& p) {
      opened.push_back(p);
      return desktopOpens;
    });
  }
  void hold(EventList events, const BcdDateTime& clock = kClock) {
    controller.feature<LogActions>().log().events = std::move(events);
    controller.feature<LogActions>().log().clock = clock;
  }
  void saveJournal(const QString& p) {
    dialogs.fileNames = {p};
    tab.saveFile->click();
  }
  void loadJournal(const QString& p) {
    dialogs.fileNames = {p};
    tab.readFile->click();
  }
  void saveReport(const QString& p) {
    dialogs.fileNames = {p};
    tab.saveReport->click();
  }
  static EventList numbered(std::size_t n) {
    EventList events(n);
    for (std::size_t i = 0; i < n; ++i)
      events[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x10, 0x15, 0x03, 0x24,
                   static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i % 40)};
    return events;
  }
};

TEST_F(LogFiles, OneRecordGivesFourteenBytes) {
  hold({{1, 2, 3, 4, 5, 6, 7, 8}});
  saveJournal(path(QStringLiteral("log")));
  EXPECT_EQ(read(path(QStringLiteral("log.bin"))), QByteArray("\x30\x20\x10\x15\x03\x24\x01\x02\x03\x04\x05\x06\x07\x08", 14));
  EXPECT_EQ(operationText(), QStringLiteral("Журнал успешно сохранен в файл"));
  EXPECT_EQ(operationColor(), kColorSuccess);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_TRUE(dialogs.fileDialogs[0].save);
  EXPECT_EQ(dialogs.fileDialogs[0].title, QStringLiteral("Сохранить журнал"));
  EXPECT_EQ(dialogs.fileDialogs[0].presetName, QStringLiteral("REG"));
  EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Binary (*.bin);;All files (*.*)"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LogFiles, ExtensionAddedOnlyWhenMissingAndFoldersCreated) {
  hold(numbered(2));
  saveJournal(path(QStringLiteral("log.BIN")));
  EXPECT_EQ(read(path(QStringLiteral("log.BIN"))).size(), 22);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log.BIN.bin"))));
  saveJournal(path(QStringLiteral("a/b/c/log")));
  EXPECT_EQ(read(path(QStringLiteral("a/b/c/log.bin"))).size(), 22);
}

TEST_F(LogFiles, SavedAndLoadedByteForByte) {
  for (std::size_t n : {std::size_t{1}, std::size_t{1023}, std::size_t{1024}, std::size_t{65535}}) {
    SCOPED_TRACE(n);
    const EventList events = numbered(n);
    const BcdDateTime clock{0x59, 0x58, 0x23, 0x31, 0x12, 0x99};
    hold(events, clock);
    const QString name = QStringLiteral("n%1").arg(n);
    saveJournal(path(name));
    const QByteArray saved = read(path(name + QStringLiteral(".bin")));
    ASSERT_EQ(saved.size(), static_cast<qsizetype>(6 + 8 * n));
    hold({}, {});
    tab.clockField->setText(QStringLiteral("x"));
    loadJournal(path(name + QStringLiteral(".bin")));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(operationText(), QStringLiteral("Журнал успешно прочитан из файла"));
    EXPECT_EQ(operationColor(), kColorSuccess);
    EXPECT_EQ(controller.feature<LogActions>().log().events, events);
    EXPECT_EQ(controller.feature<LogActions>().log().clock, clock);
    EXPECT_EQ(tab.clockField->text(), QStringLiteral("2099.12.31 23:58:59"));
    ASSERT_EQ(tab.events->rowCount(), static_cast<int>(n));
    EXPECT_EQ(tab.events->data(tab.events->index(static_cast<int>(n - 1), 0), Qt::DisplayRole).toString(),
              QString::number(n));
    // Saved again from what was loaded: the same bytes.
    saveJournal(path(name + QStringLiteral("again")));
    EXPECT_EQ(read(path(name + QStringLiteral("again.bin"))), saved);
  }
  ASSERT_EQ(dialogs.fileDialogs.size(), 12u);
  EXPECT_FALSE(dialogs.fileDialogs[1].save);
  EXPECT_EQ(dialogs.fileDialogs[1].title, QStringLiteral("Открыть журнал"));
  EXPECT_EQ(dialogs.fileDialogs[1].presetName, QStringLiteral("REG"));
  EXPECT_EQ(dialogs.fileDialogs[1].filter, QStringLiteral("Binary (*.bin);;All files (*.*)"));
}

TEST_F(LogFiles, WrongLengthsRefusedAndNothingChanges) {
  for (int size : {0, 6, 13, 15, 6 + 8 * 65536}) {
    SCOPED_TRACE(size);
    dialogs.shown.clear();
    hold(numbered(3));
    tab.events->setEvents(numbered(3));
    tab.clockField->setText(QStringLiteral("2024.01.01 00:00:00"));
    window.statusStrip->setOperation(QStringLiteral("before"), kColorInfo);
    const QString name = QStringLiteral("s%1.bin").arg(size);
    write(path(name), QByteArray(size, '\x11'));
    loadJournal(path(name));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка открытия журнала"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл %1 не является журналом!").arg(name));
    EXPECT_EQ(controller.feature<LogActions>().log().events, numbered(3));
    EXPECT_EQ(controller.feature<LogActions>().log().clock, kClock);
    EXPECT_EQ(tab.events->rowCount(), 3);
    EXPECT_EQ(tab.clockField->text(), QStringLiteral("2024.01.01 00:00:00"));
    EXPECT_EQ(operationText(), QStringLiteral("before"));
  }
}

TEST_F(LogFiles, MissingFileAndFolderCannotBeOpened) {
  for (const QString& name : {QStringLiteral("nothing.bin"), QStringLiteral("")}) {
    dialogs.shown.clear();
    loadJournal(name.isEmpty() ? dir.path() : path(name));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка открытия журнала"));
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Не удалось открыть файл: ")));
  }
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: ") + QFileInfo(dir.path()).fileName());
}

TEST_F(LogFiles, FifoRefusedWithoutWaitingForAWriter) {
  const QString fifo = path(QStringLiteral("pipe.bin"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Should the load open the pipe, it would block until a writer comes:
  // this one comes after a second and records whether it was needed.
  std::atomic<bool> loadDone{false}, writerCame{false};
  std::thread writer([&] {
    for (int i = 0; i < 100 && !loadDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (loadDone) return;
    writerCame = true;
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    if (fd >= 0) {
      (void)::write(fd, "0123456789abcdef", 16);
      ::close(fd);
    }
  });
  loadJournal(fifo);
  loadDone = true;
  writer.join();
  EXPECT_FALSE(writerCame) << "the load waited on the pipe";
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка открытия журнала"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: pipe.bin"));
}

TEST_F(LogFiles, OverwriteAskedOnlyForANonEmptyFile) {
  hold(numbered(1));
  write(path(QStringLiteral("old.bin")), QByteArray("keep"));
  dialogs.answers = {false};
  saveJournal(path(QStringLiteral("old")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Сохранить журнал"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл <old.bin> уже существует, перезаписать?"));
  EXPECT_EQ(read(path(QStringLiteral("old.bin"))), QByteArray("keep"));
  dialogs.answers = {true};
  saveJournal(path(QStringLiteral("old")));
  EXPECT_EQ(read(path(QStringLiteral("old.bin"))).size(), 14);
  write(path(QStringLiteral("empty.bin")), QByteArray());
  dialogs.shown.clear();
  saveJournal(path(QStringLiteral("empty")));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(read(path(QStringLiteral("empty.bin"))).size(), 14);
}

TEST_F(LogFiles, JournalKeepsTheLogClockNotTheField) {
  hold(numbered(1), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  tab.clockField->setText(QStringLiteral("2030.12.12 12:12:12"));
  saveJournal(path(QStringLiteral("clock")));
  EXPECT_EQ(read(path(QStringLiteral("clock.bin"))).left(6), QByteArray("\x01\x02\x03\x04\x05\x06"));
}

TEST_F(LogFiles, FailedSaveLeavesTheOldFile) {
  const QByteArray old(300, '\x5A');
  for (const char* name : {"keep.bin", "keep.txt"}) {
    SCOPED_TRACE(name);
    write(path(QString::fromUtf8(name)), old);
    dialogs.shown.clear();
    dialogs.answers = {true};
    hold(numbered(1000));
    window.statusStrip->setOperation(QStringLiteral("before"), kColorInfo);
    {
      test::FileSizeLimit limit(100);
      if (QString::fromUtf8(name).endsWith(QStringLiteral(".bin")))
        saveJournal(path(QStringLiteral("keep")));
      else
        saveReport(path(QStringLiteral("keep")));
    }
    EXPECT_EQ(read(path(QString::fromUtf8(name))), old);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Ошибка сохранения журнала"));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Не удалось создать файл: ") + QString::fromUtf8(name));
    EXPECT_EQ(operationText(), QStringLiteral("before"));
  }
  EXPECT_TRUE(opened.empty()) << "a report that was not written is not opened";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("keep.bin"), QStringLiteral("keep.txt")}))
      << "no temporary left";
}

TEST_F(LogFiles, ReportWrittenThenOpened) {
  hold({{0x00, 0x05, 0x10, 0x15, 0x03, 0x24, 0x00, 0x01}});
  window.statusStrip->setOperation(QStringLiteral("before"), kColorError);
  saveReport(path(QStringLiteral("report")));
  const QString written = path(QStringLiteral("report.txt"));
  const std::u16string expected =
      u"Журнал событий прибора ТИРМ2-GSM"
      u"\r\n-------------------------------------------------------------------"
      u"\r\nДата прибора: \t2024.03.15 10:20:30"
      u"\r\n-------------------------------------------------------------------"
      u"\r\nСобытие №: 1\t2024.03.15 10:05:00\n\tНет сети 220";
  QByteArray bytes;
  for (const char16_t u : expected) bytes.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
  EXPECT_EQ(read(written), bytes);
  EXPECT_EQ(opened, std::vector<QString>{written});
  EXPECT_EQ(operationText(), QStringLiteral("Журнал успешно сохранен"));
  EXPECT_EQ(operationColor(), kColorSuccess);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, QStringLiteral("Сохранить журнал"));
  EXPECT_EQ(dialogs.fileDialogs[0].presetName, QStringLiteral("REG"));
  EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Text (*.txt);;All files (*.*)"));

  // The file picked is the file written, and its overwrite question names it.
  saveReport(path(QStringLiteral("report.txt")));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("report.txt.txt"))));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл <report.txt> уже существует, перезаписать?"));
  dialogs.answers = {false};
  saveReport(path(QStringLiteral("report")));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Файл <report.txt> уже существует, перезаписать?"));
  EXPECT_EQ(opened.size(), 2u) << "not opened after a No";
}

TEST_F(LogFiles, AReportNoProgramOpensIsSaid) {
  hold(numbered(2));
  desktopOpens = false;
  saveReport(path(QStringLiteral("report")));
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Information);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Отчет сохранен в файл report.txt, но открыть его нечем: в "
                                                  "системе нет программы для текстовых файлов."));
  EXPECT_EQ(operationText(), QStringLiteral("Журнал успешно сохранен")) << "the file itself was saved";
}

TEST_F(LogFiles, CancelledDialogsChangeNothing) {
  hold(numbered(2));
  tab.saveFile->click();
  tab.saveReport->click();
  tab.readFile->click();
  EXPECT_EQ(controller.feature<LogActions>().log().events, numbered(2));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(dialogs.fileDialogs.size(), 3u);
}

TEST_F(LogFiles, NothingToSaveWithoutEvents) {
  hold({});
  tab.saveFile->click();
  tab.saveReport->click();
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

}  // namespace
}  // namespace tirm
