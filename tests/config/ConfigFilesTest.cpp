#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "AppFixture.h"
#include "TempFiles.h"
#include "Colours.h"
#include "ConfigTab.h"

namespace tirm {
namespace {

struct ConfigFiles : test::AppFixture, test::TempFiles {
  ConfigTab& tab = *window.configTab;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    config().loadFactory();
  }
  void load(const QString& p) {
    dialogs.fileNames = {p};
    tab.readFile->click();
  }
  void save(const QString& p) {
    dialogs.fileNames = {p};
    tab.writeFile->click();
  }
};

TEST_F(ConfigFiles, OnlyExactly256BytesLoad) {
  struct Case {
    int size;
    bool accepted;
  };
  for (const Case c : {Case{255, false}, Case{257, false}, Case{0, false}, Case{256, true}}) {
    SCOPED_TRACE(c.size);
    dialogs.shown.clear();
    const QString p = path(QStringLiteral("c%1.bin").arg(c.size));
    write(p, QByteArray(c.size, '\x11'));  // checksum wrong on purpose: not checked
    const ConfigImage before = config().image;
    load(p);
    if (c.accepted) {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(config().image[0x20], 0x11);
      EXPECT_EQ(operationText(), QStringLiteral("Конфигурация успешно загружена из файла"));
      EXPECT_EQ(operationColor(), kColorSuccess);
    } else {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
      EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка загрузки конфигурации"));
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл «c%1.bin» не является конфигурацией!").arg(c.size));
      EXPECT_EQ(config().image, before);
    }
  }
}

TEST_F(ConfigFiles, MissingFileCannotBeOpened) {
  load(path(QStringLiteral("nothing.bin")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: nothing.bin"));
}

TEST_F(ConfigFiles, SaveThenLoadGivesTheSameBytes) {
  tab.deviceName->setText(QStringLiteral("Склад"));
  tab.phones[4].number->setText(QStringLiteral("+79991112233"));
  save(path(QStringLiteral("a")));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, QStringLiteral("Сохранить конфигурацию"));
  EXPECT_EQ(dialogs.fileDialogs[0].presetName, QStringLiteral("CFG"));
  EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Binary (*.bin);;All files (*.*)"));
  EXPECT_EQ(operationText(), QStringLiteral("Конфигурация успешно сохранена в файл"));
  const QByteArray saved = read(path(QStringLiteral("a.bin")));
  ASSERT_EQ(saved.size(), 256);
  EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(config().image.data()), 256));

  config().loadFactory();
  load(path(QStringLiteral("a.bin")));
  EXPECT_EQ(tab.deviceName->text(), QStringLiteral("Склад"));
  EXPECT_EQ(tab.phones[4].number->text(), QStringLiteral("+79991112233"));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(config().image.data()), 256), saved);
}

// The file holds the panel's control password and phone numbers: an empty
// world-writable file left in a shared folder must not make it readable.
TEST_F(ConfigFiles, NewAndReplacedFilesAreTheirOwnersOnly) {
  const mode_t umask = ::umask(0);  // even with nothing masked
  save(path(QStringLiteral("new")));
  ::umask(umask);
  EXPECT_EQ(modeOf(path(QStringLiteral("new.bin"))), mode_t{0600});
  save(path(QStringLiteral("sub/folder/new")));
  EXPECT_EQ(modeOf(path(QStringLiteral("sub/folder/new.bin"))), mode_t{0600});

  struct Case {
    const char* name;
    mode_t mode;
  };
  for (const Case c : {Case{"shared", 0640}, Case{"open", 0644}, Case{"private", 0600}, Case{"empty", 0666}}) {
    SCOPED_TRACE(c.name);
    const QString p = path(QString::fromLatin1(c.name) + QStringLiteral(".bin"));
    write(p, std::string(c.name) == "empty" ? QByteArray() : QByteArray(256, 'o'));
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), c.mode), 0);
    dialogs.answers = {true};
    save(path(QString::fromLatin1(c.name)));
    EXPECT_EQ(read(p), QByteArray(reinterpret_cast<const char*>(config().image.data()), 256));
    EXPECT_EQ(modeOf(p), mode_t{0600}) << "whatever mode the replaced file had";
  }
}

// A FIFO would block the open or the read for as long as nobody writes to
// it. Should the load ever open it, a helper writes a whole configuration
// into it after a second, and the load would wrongly succeed.
TEST_F(ConfigFiles, FifoIsRefusedWithTheOpenErrorWithinASecond) {
  const QString fifo = path(QStringLiteral("pipe.bin"));
  const QByteArray fifoName = QFile::encodeName(fifo);
  ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
  const ConfigImage before = config().image;
  std::atomic<bool> finished{false};
  std::thread unblock([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!finished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!finished) {
      const int fd = ::open(fifoName.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        const QByteArray bytes(256, '\x33');
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  load(fifo);
  finished = true;
  unblock.join();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка загрузки конфигурации"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: pipe.bin"));
  EXPECT_EQ(config().image, before);
}

TEST_F(ConfigFiles, ThePickedFileIsTheFileWritten) {
  save(path(QStringLiteral("b.bin")));
  EXPECT_EQ(read(path(QStringLiteral("b.bin"))).size(), 256);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.bin.bin"))));
  save(path(QStringLiteral("c")));
  EXPECT_EQ(read(path(QStringLiteral("c.bin"))).size(), 256);
}

TEST_F(ConfigFiles, OverwriteAskedOnlyForANonEmptyFile) {
  write(path(QStringLiteral("empty.bin")), QByteArray());
  save(path(QStringLiteral("empty")));
  EXPECT_TRUE(dialogs.shown.empty()) << "an empty file is overwritten without a question";
  EXPECT_EQ(read(path(QStringLiteral("empty.bin"))).size(), 256);

  const QByteArray old(256, 'o');
  write(path(QStringLiteral("full.bin")), old);
  dialogs.answers = {false};
  save(path(QStringLiteral("full")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Сохранить конфигурацию"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл «full.bin» уже существует, перезаписать?"));
  EXPECT_EQ(read(path(QStringLiteral("full.bin"))), old);
  dialogs.answers = {true};
  save(path(QStringLiteral("full")));
  EXPECT_NE(read(path(QStringLiteral("full.bin"))), old);
}

TEST_F(ConfigFiles, MissingFoldersAreCreated) {
  save(path(QStringLiteral("new/deeper/c")));
  EXPECT_EQ(read(path(QStringLiteral("new/deeper/c.bin"))).size(), 256);
}

TEST_F(ConfigFiles, FolderThatCannotBeMadeIsReported) {
  write(path(QStringLiteral("plain")), "x");
  save(path(QStringLiteral("plain/c")));  // a file stands where the folder would be
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка сохранения конфигурации"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось создать файл: «c.bin»"));
}

TEST_F(ConfigFiles, FailedWriteLeavesTheOldFileByteForByte) {
  const QByteArray old(256, '\x5A');
  write(path(QStringLiteral("keep.bin")), old);
  dialogs.answers = {true};
  {
    const test::FileSizeLimit limit(100);  // the write fails part-way, like a full disk
    save(path(QStringLiteral("keep")));
  }
  EXPECT_EQ(read(path(QStringLiteral("keep.bin"))), old);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Ошибка сохранения конфигурации"));
  EXPECT_NE(operationText(), QStringLiteral("Конфигурация успешно сохранена в файл"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.bin")}) << "no temporary left";
}

TEST_F(ConfigFiles, CancelledDialogsChangeNothingButSaveHasCollected) {
  tab.deviceName->setText(QStringLiteral("abc"));
  tab.writeFile->click();  // no name queued: cancelled
  EXPECT_EQ(config().image[cfg::kDeviceName], 'a');
  const ConfigImage before = config().image;
  tab.readFile->click();
  EXPECT_EQ(config().image, before);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace tirm
