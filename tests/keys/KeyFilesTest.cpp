#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

#include "Colours.h"
#include "KeyFile.h"
#include "KeysFixture.h"
#include "TempFiles.h"

namespace tirm {
namespace {

using test::validCode;

struct KeyFiles : test::KeysFixture, test::TempFiles {

  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void load(const QString& p) {
    dialogs.fileNames = {p};
    tab.readFile->click();
  }
  void save(const QString& p) {
    dialogs.fileNames = {p};
    tab.writeFile->click();
  }
  // Slots as they may come from a panel: CRCs that fail, odd in-use bytes.
  static KeyList oddTable() {
    KeyList t = emptyKeyList();
    for (std::size_t n = 0; n < t.size(); n += 3) {
      t[n] = slotOf(validCode(0x01, static_cast<uint8_t>(n)), "Имя", static_cast<uint8_t>(n));
      t[n][7] ^= static_cast<uint8_t>(n & 1);
    }
    t[1].fill(0x00);
    return t;
  }
};

TEST_F(KeyFiles, SaveThenLoadGivesTheSameBytes) {
  const KeyList table = oddTable();
  list() = table;
  save(path(QStringLiteral("keys")));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_TRUE(dialogs.fileDialogs[0].save);
  EXPECT_EQ(dialogs.fileDialogs[0].title, QStringLiteral("Сохранить ключи"));
  EXPECT_EQ(dialogs.fileDialogs[0].presetName, QStringLiteral("TMB"));
  EXPECT_EQ(dialogs.fileDialogs[0].filter, QStringLiteral("Binary (*.bin);;All files (*.*)"));
  EXPECT_EQ(operationText(), QStringLiteral("Ключи успешно сохранены в файл"));
  EXPECT_EQ(operationColor(), kColorSuccess);
  const QByteArray saved = read(path(QStringLiteral("keys.bin")));
  const std::vector<uint8_t> expected = keyFileBytes(table);
  EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(expected.data()), 1024));
  EXPECT_EQ(modeOf(path(QStringLiteral("keys.bin"))), mode_t{0600}) << "key codes are their owner's only";

  list() = emptyKeyList();
  keys().showKeyList(7);
  load(path(QStringLiteral("keys.bin")));
  EXPECT_EQ(dialogs.fileDialogs[1].title, QStringLiteral("Загрузить ключи"));
  EXPECT_EQ(dialogs.fileDialogs[1].presetName, QStringLiteral("TMB"));
  EXPECT_EQ(list(), table) << "byte for byte, invalid CRCs included";
  EXPECT_EQ(operationText(), QStringLiteral("Ключи успешно загружены из файла"));
  EXPECT_EQ(operationColor(), kColorSuccess);
  EXPECT_EQ(tab.selectedRow(), 0);
  EXPECT_EQ(cell(3, 2), QStringLiteral("Имя"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(KeyFiles, OnlyExactly1024BytesLoad) {
  struct Case {
    int size;
    bool accepted;
  };
  const KeyList table = oddTable();
  for (const Case c : {Case{1023, false}, Case{1025, false}, Case{0, false}, Case{1024, true}}) {
    SCOPED_TRACE(c.size);
    list() = table;
    dialogs.shown.clear();
    const QString name = QStringLiteral("k%1.bin").arg(c.size);
    write(path(name), QByteArray(c.size, '\xFF'));
    load(path(name));
    if (c.accepted) {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_EQ(list(), emptyKeyList()) << "an all-0xFF file is 32 empty slots";
      EXPECT_EQ(cell(0, 1), QStringLiteral("Отсутствует"));
    } else {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
      EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка загрузки ключей"));
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл «%1» не является списком ключей!").arg(name));
      EXPECT_EQ(list(), table);
    }
  }
}

TEST_F(KeyFiles, MissingFileCannotBeOpened) {
  load(path(QStringLiteral("nothing.bin")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка загрузки ключей"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: nothing.bin"));
}

// A FIFO would block the open or the read for as long as nobody writes to
// it. Should the load ever open it, a helper writes a whole key table
// into it after a second, and the load would wrongly succeed.
TEST_F(KeyFiles, FifoIsRefusedWithTheOpenError) {
  const QString fifo = path(QStringLiteral("pipe.bin"));
  const QByteArray fifoName = QFile::encodeName(fifo);
  ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
  const KeyList table = oddTable();
  list() = table;
  std::atomic<bool> finished{false};
  std::thread unblock([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!finished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!finished) {
      const int fd = ::open(fifoName.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        const std::vector<uint8_t> bytes = keyFileBytes(emptyKeyList());
        [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  load(fifo);
  finished = true;
  unblock.join();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка загрузки ключей"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось открыть файл: pipe.bin"));
  EXPECT_EQ(list(), table);
}

TEST_F(KeyFiles, ThePickedFileIsWrittenAndTheQuestionNamesIt) {
  save(path(QStringLiteral("b.bin")));
  EXPECT_EQ(read(path(QStringLiteral("b.bin"))).size(), 1024);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.bin.bin"))));
  EXPECT_TRUE(dialogs.shown.empty());
  dialogs.answers = {false};
  save(path(QStringLiteral("b.bin")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Question);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Сохранить ключи"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Файл <b.bin> уже существует, перезаписать?"));
}

TEST_F(KeyFiles, OverwriteAskedOnlyForANonEmptyFileThatEndsItsOwnersOnly) {
  write(path(QStringLiteral("empty.bin")), QByteArray());
  save(path(QStringLiteral("empty")));
  EXPECT_TRUE(dialogs.shown.empty()) << "an empty file is overwritten without a question";
  EXPECT_EQ(read(path(QStringLiteral("empty.bin"))).size(), 1024);

  const QString full = path(QStringLiteral("full.bin"));
  const QByteArray old(1024, 'o');
  write(full, old);
  ASSERT_EQ(::chmod(QFile::encodeName(full).constData(), 0640), 0);
  dialogs.answers = {false};
  save(path(QStringLiteral("full")));
  EXPECT_EQ(read(full), old);
  dialogs.answers = {true};
  list()[0] = slotOf(validCode(0x01, 1), "Новый", 0x01);
  save(path(QStringLiteral("full")));
  const std::vector<uint8_t> expected = keyFileBytes(list());
  EXPECT_EQ(read(full), QByteArray(reinterpret_cast<const char*>(expected.data()), 1024));
  EXPECT_EQ(modeOf(full), mode_t{0600}) << "key codes: private whatever the replaced file's mode";
}

TEST_F(KeyFiles, MissingFoldersAreCreatedAndAFolderThatCannotBeMadeIsReported) {
  save(path(QStringLiteral("new/deeper/k")));
  EXPECT_EQ(read(path(QStringLiteral("new/deeper/k.bin"))).size(), 1024);

  write(path(QStringLiteral("plain")), "x");
  save(path(QStringLiteral("plain/k")));  // a file stands where the folder would be
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Ошибка сохранения ключей"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не удалось создать файл: «k.bin»"));
}

TEST_F(KeyFiles, FailedWriteLeavesTheOldFileByteForByte) {
  const QByteArray old(1024, '\x5A');
  write(path(QStringLiteral("keep.bin")), old);
  dialogs.answers = {true};
  {
    const test::FileSizeLimit limit(100);  // the write fails part-way, like a full disk
    save(path(QStringLiteral("keep")));
  }
  EXPECT_EQ(read(path(QStringLiteral("keep.bin"))), old);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("Ошибка сохранения ключей"));
  EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Не удалось создать файл: «keep.bin»"));
  EXPECT_NE(operationText(), QStringLiteral("Ключи успешно сохранены в файл"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.bin")}) << "no temporary left";
}

TEST_F(KeyFiles, CancelledDialogsChangeNothing) {
  const KeyList table = oddTable();
  list() = table;
  tab.writeFile->click();  // no name queued: cancelled
  tab.readFile->click();
  EXPECT_EQ(list(), table);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(operationText().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace tirm
