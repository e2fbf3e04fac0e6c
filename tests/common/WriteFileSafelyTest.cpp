// The one save that every file goes through: whatever stands at the name
// beforehand (nothing, a file of any mode, a link planted in a shared
// folder), the result is a regular file with the new bytes; secrets end
// owner-only, and the file a link points to is never written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "SafeFile.h"
#include "TempFiles.h"

namespace tirm {
namespace {

struct WriteFileSafely : ::testing::Test, test::TempFiles {
  mode_t savedUmask = ::umask(022);  // new files get 0644 here, whatever the shell had
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override { ::umask(savedUmask); }
  static bool isLink(const QString& p) {
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISLNK(st.st_mode);
  }
};

TEST_F(WriteFileSafely, TheResultIsARegularFileOfTheRightModeAndNothingElseIsWritten) {
  enum class Before { Nothing, File, LinkToFile, DanglingLink };
  struct Case {
    const char* name;
    Before before;
    mode_t oldMode;  // of the file there, or of the file the link points to
    QByteArray oldBytes;
  };
  const Case cases[] = {
      {"new file", Before::Nothing, 0, {}},
      {"empty world-writable file", Before::File, 0666, {}},
      {"world-readable file", Before::File, 0644, "old"},
      {"group-readable file", Before::File, 0640, "old"},
      {"private file", Before::File, 0600, "old"},
      {"link to another file", Before::LinkToFile, 0644, "someone else's"},
      {"dangling link", Before::DanglingLink, 0, {}},
  };
  const QByteArray bytes(256, '\x42');
  int n = 0;
  for (const Case& c : cases) {
    for (const bool ownerOnly : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (ownerOnly ? ", owner only" : ", ordinary"));
      const QString folder = path(QString::number(++n));
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString target = folder + QStringLiteral("/CFG.bin");
      const QString pointed = folder + QStringLiteral("/pointed.bin");
      if (c.before == Before::File || c.before == Before::LinkToFile) {
        const QString file = c.before == Before::File ? target : pointed;
        write(file, c.oldBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.oldMode), 0);
      }
      if (c.before == Before::LinkToFile || c.before == Before::DanglingLink) {
        ASSERT_TRUE(QFile::link(pointed, target));
      }

      ASSERT_TRUE(writeFileSafely(target, bytes, ownerOnly));

      EXPECT_FALSE(isLink(target)) << "the link is replaced by the file";
      EXPECT_EQ(read(target), bytes);
      const mode_t expected = ownerOnly ? 0600 : c.before == Before::File ? c.oldMode : 0644;
      EXPECT_EQ(modeOf(target), expected);
      if (c.before == Before::LinkToFile) {
        EXPECT_EQ(read(pointed), c.oldBytes) << "the file the link pointed to is untouched";
        EXPECT_EQ(modeOf(pointed), c.oldMode);
      }
      if (c.before == Before::DanglingLink) {
        EXPECT_FALSE(QFileInfo::exists(pointed)) << "nothing made where it pointed";
      }
      QStringList expectedNames{QStringLiteral("CFG.bin")};
      if (c.before == Before::LinkToFile) expectedNames.append(QStringLiteral("pointed.bin"));
      EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expectedNames)
          << "no temporary left";
    }
  }
}

TEST_F(WriteFileSafely, ASecretFileIsPrivateWithAnOpenUmaskToo) {
  ::umask(0);
  ASSERT_TRUE(writeFileSafely(path(QStringLiteral("sub/TMB.bin")), QByteArray(1024, 'k'), true));
  EXPECT_EQ(modeOf(path(QStringLiteral("sub/TMB.bin"))), mode_t{0600});
}

TEST_F(WriteFileSafely, AFolderAtTheNameOrAFailedWriteLeavesEverythingAsItWas) {
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.bin"))));
  EXPECT_FALSE(writeFileSafely(path(QStringLiteral("folder.bin")), "x", true));
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.bin"))).isDir());

  const QByteArray old(300, 'o');
  write(path(QStringLiteral("keep.bin")), old);
  {
    const test::FileSizeLimit limit(100);
    EXPECT_FALSE(writeFileSafely(path(QStringLiteral("keep.bin")), QByteArray(300, 'n'), true));
  }
  EXPECT_EQ(read(path(QStringLiteral("keep.bin"))), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.bin")})
      << "no temporary left";
}

}  // namespace
}  // namespace tirm
