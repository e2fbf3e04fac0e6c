// The real tirm-cli against the virtual panel: every subcommand's success
// and a failure, the exit statuses, and what reaches the panel.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <map>
#include <signal.h>
#include <sys/stat.h>

#include "ConfigImage.h"
#include "EventCsv.h"

namespace {

// Outcome of one finished tirm-cli run: the exit status and everything it wrote to standard output
// and standard error, kept as byte strings so the tests can compare them exactly.
struct Result {
  int exit = -1;
  std::string out, err;
};

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the tests that check that no file was written use QFileInfo::exists instead.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open records a fatal failure, but the ASSERT only returns from this helper, so the
// calling test carries on after it.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Each test gets a fresh temporary folder that serves as the runtime, configuration and scenario
// folder for every process the test starts. Lock files, the panel log and any window settings
// therefore land there and vanish with the folder.
struct Cli : ::testing::Test {
  QTemporaryDir dir;  // also the runtime folder: private to this user
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Puts the virtual panel's library folder first on the loader's search path, so the started
    // programs talk to the virtual panel instead of a real device.
    env.insert("LD_LIBRARY_PATH", TIRM_VIRTUAL_PANEL_DIR);
    env.insert("XDG_RUNTIME_DIR", dir.path());
    // Points the configuration folder at the temporary one as well.
    env.insert("XDG_CONFIG_HOME", dir.path());  // the window started beside tirm-cli: never the user's settings
    // The virtual panel logs each report here; sent() reads this log.
    env.insert("TIRM_SIM_LOG", file("panel.log"));
    // Without DISPLAY or WAYLAND_DISPLAY, tirm-cli runs headless; the window tests add the
    // offscreen platform themselves.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Drops every inherited virtual-panel setting except the log, so a scenario is set only by
    // scenario() inside the test and never leaks in from the shell running the tests.
    for (const QString& key : env.keys())
      if (key.startsWith("TIRM_SIM_") && key != "TIRM_SIM_LOG") env.remove(key);
  }

  QString file(const QString& name) const { return dir.filePath(name); }
  // For example, scenario("MODE", "none") sets TIRM_SIM_MODE=none. It applies to processes started
  // after the call, because each start copies env at that moment.
  void scenario(const QString& key, const QString& value) { env.insert("TIRM_SIM_" + key, value); }

  // The process is returned still running, so callers can watch it, write files while it waits, or
  // kill it; a start that takes more than five seconds fails the test but still returns the
  // object.
  std::unique_ptr<QProcess> start(const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(program, args);
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  // A run that crashes or is killed reports exit -1, which no test expects. A run still going at
  // the time-out fails the test, and the exit it reports is then not checked further.
  Result cli(const QStringList& args, int timeoutMs = 60000) {
    auto p = start(TIRM_CLI_PATH, args);
    EXPECT_TRUE(p->waitForFinished(timeoutMs)) << args.join(' ').toStdString();
    return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, p->readAllStandardOutput().toStdString(),
            p->readAllStandardError().toStdString()};
  }

  // The reports sent to the panel, one line each ("set 01 00 06 00 (4)").
  QStringList sent() const {
    // The log grows across every process of a test, so tests that need only one run's frames
    // remove panel.log first.
    QStringList lines = QString::fromUtf8(readAll(file("panel.log"))).split('\n', Qt::SkipEmptyParts);
    // QStringList::filter keeps each line that contains "set " anywhere, case-sensitively; the
    // panel's own answers are logged with a different prefix and drop out.
    return lines.filter(QStringLiteral("set "));
  }

  // Polls every 10 ms for up to 1000 tries, so it gives up after about ten seconds and returns
  // false.
  bool appears(const QString& path) {
    for (int i = 0; i < 1000; ++i) {
      if (QFileInfo::exists(path)) return true;
      QThread::msleep(10);
    }
    return false;
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

mode_t modeOf(const QString& path) {
  struct stat st {};
  // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
  // sticky bits. A failed stat gives 0, which never matches the 0700 or 0600 the tests expect.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// ---- usage

TEST_F(Cli, HelpCoversEverySubcommand) {
  // Each subcommand must appear in the top-level help as "tirm-cli <name>" and answer its own
  // --help with status 0 and its usage line.
  const Result all = cli({"--help"});
  EXPECT_EQ(all.exit, 0);
  for (const char* sub : {"status", "read-config", "write-config", "diff-config", "read-log", "set-clock", "state",
                          "imei", "read-keys", "write-keys", "update", "write-voice"}) {
    EXPECT_TRUE(contains(all.out, std::string("tirm-cli ") + sub)) << sub;
    const Result one = cli({sub, "--help"});
    EXPECT_EQ(one.exit, 0) << sub;
    EXPECT_TRUE(contains(one.out, std::string("Использование: tirm-cli ") + sub)) << sub;
  }
  // Help alone never opens the panel, so no report may reach the log.
  EXPECT_TRUE(sent().isEmpty());
}

// --fast belongs to every subcommand: each names it in its help and takes it.
TEST_F(Cli, EverySubcommandTakesFast) {
  const Result all = cli({"--help"});
  for (const char* sub : {"status", "read-config", "write-config", "diff-config", "read-log", "set-clock", "state",
                          "imei", "read-keys", "write-keys", "update", "write-voice"}) {
    SCOPED_TRACE(sub);
    const Result one = cli({sub, "--help"});
    EXPECT_TRUE(contains(one.out, " [--fast]\n")) << one.out;
    EXPECT_TRUE(contains(one.out, "  --fast  ")) << one.out;
    // Finds the subcommand's own line in the top-level help, which is indented by two spaces and
    // followed by a space. If that line is the last one and has no newline, find returns npos and
    // substr takes the rest of the text.
    const std::size_t at = all.out.find(std::string("  ") + sub + " ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(contains(all.out.substr(at, all.out.find('\n', at) - at), "[--fast]"));
  }
  // Taken anywhere among the arguments, by a subcommand that reaches the panel.
  EXPECT_EQ(cli({"--fast", "status"}).exit, 0) << "before the subcommand as well";
  // --fast alone is still bad usage, so it gives status 2 and not the status of any subcommand.
  EXPECT_EQ(cli({"--fast"}).exit, 2) << "no subcommand";
  EXPECT_EQ(cli({"status", "--fast"}).exit, 0);
  EXPECT_EQ(cli({"diff-config", "--fast", "panel", "panel"}).exit, 0);
  EXPECT_EQ(cli({"state", "--json", "--fast"}).exit, 0);
}

// The panel works 45 ms on preparing its configuration: the standard wait's
// first read, 50 ms after the request, finds it done; the fast one asks at
// once and finds it busy. The result is the same.
TEST_F(Cli, FastReadsTheStatusAtOnce) {
  // The panel log is not removed between the two runs. The count is zero after the standard run
  // and grows only with the fast run, so the later check is a check on the fast run alone.
  scenario("WORK", "6:0:45");
  const auto busyAnswers = [this] {
    // Counts the panel's answer line that the test names busyAnswers.
    return QString::fromUtf8(readAll(file("panel.log"))).count(QStringLiteral("got 01 01 06 00 (4)"));
  };
  const Result standard = cli({"read-config", file("standard.bin")});
  EXPECT_EQ(standard.exit, 0) << standard.err;
  EXPECT_EQ(busyAnswers(), 0);
  const Result fast = cli({"read-config", "--fast", file("fast.bin")});
  EXPECT_EQ(fast.exit, 0) << fast.err;
  EXPECT_GT(busyAnswers(), 0);
  // Both reads must give identical bytes, so asking early only costs extra status reads and never
  // changes the result.
  EXPECT_EQ(readAll(file("fast.bin")), readAll(file("standard.bin")));
}

TEST_F(Cli, BadUsageIsStatusTwoAndTouchesNoPanel) {
  // Covers no arguments, an unknown subcommand, a missing file operand, --wait without a number or
  // with a word, an unknown option, set-clock with neither a time nor --now, and a time given
  // together with --now; all give status 2 and a message.
  for (const QStringList& args : {QStringList{}, QStringList{"frobnicate"}, QStringList{"read-config"},
                                  QStringList{"status", "--wait"}, QStringList{"status", "--wait", "soon"},
                                  QStringList{"state", "--colour"}, QStringList{"set-clock"},
                                  QStringList{"set-clock", "--now", "2024.03.15 10:20:30"}}) {
    const Result r = cli(args);
    EXPECT_EQ(r.exit, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.empty());
  }
  // Bad usage is refused before the panel is opened.
  EXPECT_TRUE(sent().isEmpty());
}

// ---- status

TEST_F(Cli, StatusOfASupportedPanel) {
  const Result r = cli({"status"});
  EXPECT_EQ(r.exit, 0);
  // The plain text form gives exactly two lines: the connection and the device type.
  EXPECT_EQ(r.out, "Устройство подключено\nТип прибора: ТИРМ-2 GSM, ПО: 2.0, плата 1.0\n");
  const Result json = cli({"status", "--json"});
  EXPECT_EQ(json.exit, 0);
  // The JSON keys come out in alphabetical order, and the operation field is empty after a status
  // query.
  EXPECT_EQ(json.out,
            "{\"connection\":\"Устройство подключено\",\"deviceType\":\"Тип прибора: ТИРМ-2 GSM, ПО: 2.0, плата 1.0\","
            "\"identified\":true,\"operation\":\"\",\"present\":true}\n");
}

TEST_F(Cli, StatusWithoutAPanelOrWithAnUnsupportedOne) {
  scenario("MODE", "none");
  // With no panel, --wait 1 gives up after its wait and ends with status 3, showing dashes for the
  // unknown device fields.
  const Result none = cli({"status", "--wait", "1"});
  EXPECT_EQ(none.exit, 3);
  EXPECT_EQ(none.out, "Устройство отключено\nТип прибора: -, ПО: -, плата -\n");
  scenario("MODE", "app");
  scenario("DEVICE_TYPE", "2");
  // An application-mode panel of a type the tool does not know gives status 1 and a third line
  // asking for a newer configurator.
  const Result unsupported = cli({"status"});
  EXPECT_EQ(unsupported.exit, 1);
  EXPECT_EQ(unsupported.out, "Устройство не поддерживается\nТип прибора: -, ПО: -, плата -\nОбновите конфигуратор\n");
}

TEST_F(Cli, StatusWaitsForThePanelToBePluggedIn) {
  // The virtual panel counts as plugged in only once this file exists, so the test can decide when
  // the device appears.
  scenario("PLUG_FILE", file("plugged"));
  auto waiting = start(TIRM_CLI_PATH, {"status", "--wait", "30"});
  // After 700 ms the waiting process must still be running; writing the file then lets it see the
  // panel and exit 0 well inside its 30-second wait.
  QThread::msleep(700);
  EXPECT_EQ(waiting->state(), QProcess::Running) << "nothing plugged in yet";
  writeAll(file("plugged"), "");
  ASSERT_TRUE(waiting->waitForFinished(30000));
  EXPECT_EQ(waiting->exitCode(), 0);
  EXPECT_TRUE(contains(waiting->readAllStandardOutput().toStdString(), "Устройство подключено"));
}

// ---- configuration

TEST_F(Cli, ReadConfigWritesThePanelsImage) {
  // The brace initialisation zeroes the image before the factory values go in. One name byte
  // changes and the checksum is recomputed, so the panel serves a valid image that differs from
  // the default.
  tirm::ConfigImage image{};
  tirm::loadFactoryConfiguration(image);
  image[tirm::cfg::kDeviceName] = 'Q';
  tirm::updateChecksum(image);
  writeAll(file("panel.bin"), QByteArray(reinterpret_cast<const char*>(image.data()), 256));
  scenario("CONFIG", file("panel.bin"));
  const Result r = cli({"read-config", file("out.bin")});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "Конфигурация успешно прочитана\nКонфигурация успешно сохранена в файл\n");
  EXPECT_EQ(readAll(file("out.bin")), readAll(file("panel.bin")));
  // A saved configuration must be readable neither by the group nor by others.
  EXPECT_EQ(QFileInfo(file("out.bin")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
}

TEST_F(Cli, ReadConfigFailureKeepsTheOldFile) {
  // The old contents must survive a failed read, so the output file holds "old" before the run.
  writeAll(file("out.bin"), "old");
  scenario("FAIL", "3:0:5");
  const Result r = cli({"read-config", file("out.bin")});
  EXPECT_EQ(r.exit, 1);
  // The error code printed in parentheses comes from the virtual panel's failure scenario.
  EXPECT_EQ(r.err, "Ошибка чтения конфигурации (0503)\n");
  EXPECT_EQ(readAll(file("out.bin")), "old");
}

TEST_F(Cli, WriteConfigThenReadConfigGivesTheSameFile) {
  ASSERT_EQ(cli({"read-config", file("site.bin")}).exit, 0);
  QByteArray site = readAll(file("site.bin"));
  // QByteArray takes an int index. Only the name byte changes here, so the stored checksum is now
  // wrong; the check below expects the tool to send a recomputed one.
  site[static_cast<int>(tirm::cfg::kDeviceName)] = 'Z';  // the site's own name, checksum now stale
  writeAll(file("site.bin"), site);
  // The log is removed so that sent() shows only the write's frames and not the earlier read's.
  QFile::remove(file("panel.log"));

  const Result write = cli({"write-config", file("site.bin")});
  EXPECT_EQ(write.exit, 0) << write.err;
  EXPECT_TRUE(contains(write.err, "Конфигурация успешно записана"));
  // The block went out as the file holds it, with a fresh checksum.
  const QStringList frames = sent().filter(" (260)");
  ASSERT_EQ(frames.size(), 1);
  EXPECT_TRUE(frames[0].startsWith(QStringLiteral("set 03 00 04 00")));
  tirm::ConfigImage expected;
  std::memcpy(expected.data(), site.constData(), 256);
  // The block sent is compared by proxy: a panel serving the file's bytes with a fresh checksum
  // must read back the same file, and diff against it must report nothing.
  tirm::updateChecksum(expected);
  writeAll(file("expected.bin"), QByteArray(reinterpret_cast<const char*>(expected.data()), 256));

  // A panel that holds what was written reads back the same file.
  scenario("CONFIG", file("expected.bin"));
  ASSERT_EQ(cli({"read-config", file("back.bin")}).exit, 0);
  EXPECT_EQ(readAll(file("back.bin")), readAll(file("expected.bin")));
  EXPECT_EQ(cli({"diff-config", file("back.bin"), "panel"}).exit, 0);
}

TEST_F(Cli, WriteConfigFailure) {
  ASSERT_EQ(cli({"read-config", file("site.bin")}).exit, 0);
  scenario("FAIL", "4:5");
  const Result r = cli({"write-config", file("site.bin")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(contains(r.err, "Ошибка записи конфигурации (0504)\n"));
}

TEST_F(Cli, BadFilesAreRefusedWithStatusTwoAndNothingSent) {
  // 255 and 257 bytes sit one either side of the 256-byte configuration size; the key file is one
  // byte short of 1024.
  writeAll(file("short.bin"), QByteArray(255, '\0'));
  writeAll(file("long.bin"), QByteArray(257, '\0'));
  writeAll(file("keys.bin"), QByteArray(1023, '\xFF'));
  struct Case {
    QStringList args;
    std::string message;
  };
  // Each message names only the file's base name, not its folder, even for the folder given as a
  // file.
  const Case cases[] = {
      {{"write-config", file("short.bin")}, "Файл «short.bin» не является конфигурацией!\n"},
      {{"write-config", file("long.bin")}, "Файл «long.bin» не является конфигурацией!\n"},
      {{"write-config", file("missing.bin")}, "Не удалось открыть файл: missing.bin\n"},
      {{"write-config", dir.path()}, "Не удалось открыть файл: " + QFileInfo(dir.path()).fileName().toStdString() + "\n"},
      {{"diff-config", "panel", file("short.bin")}, "Файл «short.bin» не является конфигурацией!\n"},
      {{"write-keys", file("keys.bin")}, "Файл «keys.bin» не является списком ключей!\n"},
      {{"set-clock", "2024.02.30 10:00:00"},
       "Время не записано: в поле должны стоять действительные дата и время в виде ГГГГ.ММ.ДД чч:мм:сс, например "
       "2024.03.15 10:20:30.\n"},
  };
  for (const Case& c : cases) {
    const Result r = cli(c.args);
    EXPECT_EQ(r.exit, 2) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.err, c.message);
  }
  // panel.log is created only when a process opens the virtual panel, so its absence shows that
  // every refusal came before the device was touched.
  EXPECT_FALSE(QFileInfo::exists(file("panel.log"))) << "no report reached the panel";
}

TEST_F(Cli, DiffConfigNamesTheFieldsThatDiffer) {
  ASSERT_EQ(cli({"read-config", file("a.bin")}).exit, 0);
  const Result same = cli({"diff-config", file("a.bin"), "panel"});
  EXPECT_EQ(same.exit, 0);
  // Identical images print nothing in text form and exit 0; in JSON they give an empty differences
  // list.
  EXPECT_EQ(same.out, "");
  const Result sameJson = cli({"diff-config", file("a.bin"), file("a.bin"), "--json"});
  EXPECT_EQ(sameJson.exit, 0);
  EXPECT_EQ(sameJson.out, "{\"differences\":[],\"identical\":true}\n");

  QByteArray b = readAll(file("a.bin"));
  tirm::ConfigImage image;
  std::memcpy(image.data(), b.constData(), 256);
  // Clears bits 0 and 1 of the word and sets bit 0 to the opposite of its old value. For example,
  // ...01 becomes ...00, and both ...10 and ...00 become ...01, so the second loop's type always
  // changes.
  tirm::writeWord(image, tirm::cfg::kLoopSettings + 4, (tirm::readWord(image, tirm::cfg::kLoopSettings + 4) & ~3u) |
                                                           (tirm::readWord(image, tirm::cfg::kLoopSettings + 4) & 1u ? 0u : 1u));
  tirm::updateChecksum(image);
  writeAll(file("b.bin"), QByteArray(reinterpret_cast<const char*>(image.data()), 256));
  const Result one = cli({"diff-config", file("a.bin"), file("b.bin")});
  EXPECT_EQ(one.exit, 1);
  ASSERT_FALSE(one.out.empty());
  // Only the first line is checked. When the new bit 0 is set, the text runs ШСП → ШСО, from the
  // first file's value to the second's.
  EXPECT_EQ(one.out.substr(0, one.out.find('\n')), (tirm::readWord(image, tirm::cfg::kLoopSettings + 4) & 1u)
                                                      ? "ШС2: тип ШСП → ШСО"
                                                      : "ШС2: тип ШСО → ШСП");
  // One field exactly: the last phone number.
  tirm::ConfigImage withPhone, withoutPhone;
  std::memcpy(withPhone.data(), b.constData(), 256);
  // The slot with index nine is the tenth phone number, which the diff names "Телефон 10".
  const std::size_t phone10 = tirm::cfg::kPhoneNumbers + 9 * tirm::cfg::kPhoneNumberWidth;
  // The whole slot is zeroed in both images first, so the twelve copied characters are the only
  // difference and need no terminator.
  std::fill_n(withPhone.begin() + static_cast<std::ptrdiff_t>(phone10), tirm::cfg::kPhoneNumberWidth, uint8_t{0});
  withoutPhone = withPhone;
  std::memcpy(withPhone.data() + phone10, "+79123456789", 12);
  tirm::updateChecksum(withPhone);
  tirm::updateChecksum(withoutPhone);
  writeAll(file("with.bin"), QByteArray(reinterpret_cast<const char*>(withPhone.data()), 256));
  writeAll(file("without.bin"), QByteArray(reinterpret_cast<const char*>(withoutPhone.data()), 256));
  const Result phone = cli({"diff-config", file("with.bin"), file("without.bin")});
  EXPECT_EQ(phone.exit, 1);
  // A difference reads from the first file's value to the second's, and an all-zero slot shows as
  // "пусто".
  EXPECT_EQ(phone.out, "Телефон 10: +79123456789 → пусто\n");
  const Result phoneJson = cli({"diff-config", file("with.bin"), file("without.bin"), "--json"});
  EXPECT_EQ(phoneJson.out, "{\"differences\":[\"Телефон 10: +79123456789 → пусто\"],\"identical\":false}\n");

  // "panel" as an operand means a live read of the device, which here holds the default image,
  // while b.bin has the changed loop type.
  const Result json = cli({"diff-config", "panel", file("b.bin"), "--json"});
  EXPECT_EQ(json.exit, 1);
  EXPECT_TRUE(contains(json.out, "\"identical\":false"));
  EXPECT_TRUE(contains(json.out, "ШС2: тип"));
}

TEST_F(Cli, DiffConfigFailsWhenThePanelCannotBeRead) {
  ASSERT_EQ(cli({"read-config", file("a.bin")}).exit, 0);
  scenario("FAIL", "3:0:5");
  // When the live read fails, nothing is compared: standard output stays empty and only the read
  // error appears.
  const Result r = cli({"diff-config", "panel", file("a.bin")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Ошибка чтения конфигурации (0503)\n");
}

// ---- log and clock

TEST_F(Cli, ReadLogWritesJournalReportAndCsv) {
  const Result r = cli({"read-log", "--journal", file("REG.bin"), "--report", file("REG.txt"), "--csv", file("REG.csv")});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "Регистратор успешно прочитан"));
  // The journal's size grows with the 40 events the default virtual panel holds, the same 40 rows
  // the CSV shows.
  EXPECT_EQ(readAll(file("REG.bin")).size(), 6 + 8 * 40);
  EXPECT_TRUE(readAll(file("REG.txt")).startsWith(QByteArray("\x16\x04", 2)));  // "Ж" in UTF-16LE
  const QList<QByteArray> rows = readAll(file("REG.csv")).split('\n');
  // Rows end in CR LF, so splitting on LF leaves "\r" at each row's end and one empty element
  // after the last row: header plus 40 rows plus that element makes 42.
  ASSERT_EQ(rows.size(), 42);  // header, 40 rows, nothing after the last CR LF
  // The CSV starts with the UTF-8 byte order mark before the header.
  EXPECT_EQ(rows[0], QByteArray("\xEF\xBB\xBF") + tirm::kEventCsvHeader + "\r");
  EXPECT_TRUE(rows[40].startsWith("40,"));
  // Without files the table goes to standard output.
  const Result plain = cli({"read-log"});
  EXPECT_EQ(plain.exit, 0);
  // With no file options, the table goes to standard output without the three byte-order-mark
  // bytes and is otherwise identical to the CSV file.
  EXPECT_EQ(plain.out, readAll(file("REG.csv")).mid(3).toStdString());
}

TEST_F(Cli, ReadLogFailureWritesNoFiles) {
  scenario("FAIL", "8:0:5");
  const Result r = cli({"read-log", "--csv", file("REG.csv")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(contains(r.err, "Ошибка чтения регистратора (0508)\n"));
  // A failed read leaves no partial CSV behind.
  EXPECT_FALSE(QFileInfo::exists(file("REG.csv")));
}

TEST_F(Cli, ReadLogOfAnEmptyPanel) {
  scenario("EVENTS", "0");
  const Result r = cli({"read-log", "--csv", file("REG.csv")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_TRUE(contains(r.err, "Регистратор не содержит событий"));
  // An empty log still gives a CSV: the byte order mark, the header and one CR LF.
  EXPECT_EQ(readAll(file("REG.csv")), QByteArray("\xEF\xBB\xBF") + tirm::kEventCsvHeader + "\r\n");
}

// The virtual panel with a store keeps what was written between processes,
// as a real panel does: the README's batch example checks a write in a
// command of its own.
TEST_F(Cli, AStoredVirtualPanelKeepsWhatWasWritten) {
  // With a store folder, the virtual panel keeps what each process writes and serves it to the
  // next.
  ASSERT_TRUE(QDir(dir.path()).mkdir("store"));
  scenario("STORE", file("store"));
  ASSERT_EQ(cli({"read-config", file("site.bin")}).exit, 0);
  // Another site's configuration, saved as the window saves it (with its checksum).
  const QByteArray read = readAll(file("site.bin"));
  tirm::ConfigImage site{};
  std::memcpy(site.data(), read.constData(), site.size());
  // Flipping one bit and recomputing the checksum gives a valid file that differs from the panel,
  // so diff exits 1 before the write and 0 after it.
  site[0x10] ^= 0x01;
  tirm::updateChecksum(site);
  writeAll(file("site.bin"), QByteArray(reinterpret_cast<const char*>(site.data()), static_cast<int>(site.size())));
  EXPECT_EQ(cli({"diff-config", file("site.bin"), "panel"}).exit, 1);
  ASSERT_EQ(cli({"write-config", file("site.bin")}).exit, 0);
  EXPECT_EQ(cli({"diff-config", file("site.bin"), "panel"}).exit, 0) << "the next process finds it written";
  ASSERT_EQ(cli({"set-clock", "2025.01.02 03:04:05"}).exit, 0);
  // With the table going to standard output, status messages go to standard error, and those
  // include the clock set just before.
  EXPECT_TRUE(contains(cli({"read-log", "--csv", "-"}).err, "Дата прибора: 2025.01.02 03:04:05"));
  ASSERT_EQ(cli({"read-keys", file("keys.bin")}).exit, 0);
  QByteArray keys = readAll(file("keys.bin"));
  // One key byte changes; the second read must return exactly the edited file, so the key write
  // reached the stored panel.
  keys[40] = 0x42;
  writeAll(file("keys.bin"), keys);
  ASSERT_EQ(cli({"write-keys", file("keys.bin")}).exit, 0);
  ASSERT_EQ(cli({"read-keys", file("again.bin")}).exit, 0);
  EXPECT_EQ(readAll(file("again.bin")), keys);
}

TEST_F(Cli, ReadLogOfAnEmptyPanelWritesNoJournal) {
  scenario("EVENTS", "0");
  const Result r = cli({"read-log", "--journal", file("REG.bin")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_TRUE(contains(r.err, "Регистратор не содержит событий"));
  EXPECT_FALSE(contains(r.err, "Журнал")) << r.err;
  EXPECT_FALSE(QFileInfo::exists(file("REG.bin"))) << "a journal of the clock alone cannot be loaded";
}

// The largest log the panel can hold; the status waits pace it as on a real
// panel, so this takes about two minutes.
TEST_F(Cli, ReadLogOfTheLargestLogToCsv) {
  // 65535 events; the ten-minute time-out leaves room for the roughly two-minute read.
  scenario("EVENTS", "65535");
  const Result r = cli({"read-log", "--csv", file("REG.csv")}, 600000);
  EXPECT_EQ(r.exit, 0) << r.err;
  const QList<QByteArray> rows = readAll(file("REG.csv")).split('\n');
  // Header, 65535 rows and the empty element after the final LF make 65537 elements.
  ASSERT_EQ(rows.size(), 65537);
  EXPECT_TRUE(rows[1].startsWith("1,"));
  EXPECT_TRUE(rows[65535].startsWith("65535,"));
  EXPECT_TRUE(rows[65536].isEmpty());
}

TEST_F(Cli, SetClock) {
  const Result r = cli({"set-clock", "2024.03.15 10:20:30"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // The time set is echoed on standard output, and the success text goes to standard error.
  EXPECT_EQ(r.out, "2024.03.15 10:20:30\n");
  EXPECT_EQ(r.err, "Время успешно установленно\n");
  // The clock goes out second first in BCD.
  EXPECT_TRUE(sent().filter(" (36)").value(0).startsWith("set 02 00 08 01 30 20 10 15")) << sent().join('|').toStdString();
  // --now takes the time from the host, so its exact value is not checked, only the status.
  const Result now = cli({"set-clock", "--now"});
  EXPECT_EQ(now.exit, 0);
  scenario("FAIL", "8:1:5");
  const Result failed = cli({"set-clock", "--now"});
  EXPECT_EQ(failed.exit, 1);
  EXPECT_EQ(failed.err, "Ошибка записи времени (0508)\n");
}

// ---- state, IMEI, keys

TEST_F(Cli, State) {
  const Result r = cli({"state"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_TRUE(contains(r.out, "Шлейф 1: "));
  // The text form of state has seven lines, each ending in a newline.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 7);
  const Result json = cli({"state", "--json"});
  EXPECT_TRUE(contains(json.out, "{\"parameter\":\"Шлейф 1\",\"state\":"));
  scenario("FAIL", "5:5");
  const Result failed = cli({"state"});
  EXPECT_EQ(failed.exit, 1);
  EXPECT_EQ(failed.err, "Ошибка чтения состояния (0505)\n");
  // A failed state read prints nothing on standard output, so scripts that read it see no partial
  // table.
  EXPECT_EQ(failed.out, "");
}

TEST_F(Cli, Imei) {
  scenario("IMEI", "490154203237518");
  const Result r = cli({"imei"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "IMEI: 490154203237518\n");
  EXPECT_EQ(cli({"imei", "--json"}).out, "{\"imei\":\"490154203237518\"}\n");
  scenario("FAIL", "9:6");
  const Result failed = cli({"imei"});
  EXPECT_EQ(failed.exit, 1);
  // A failed IMEI read adds a second line saying that the panel must be powered.
  EXPECT_EQ(failed.err, "Ошибка чтения IMEI (0609)\nДля чтения IMEI прибор должен быть включен (Сеть или АКБ)\n");
}

TEST_F(Cli, ReadAndWriteKeys) {
  const Result read = cli({"read-keys", file("TMB.bin")});
  EXPECT_EQ(read.exit, 0) << read.err;
  EXPECT_EQ(readAll(file("TMB.bin")).size(), 1024);
  // The saved key file, like a configuration file, is closed to group and others.
  EXPECT_EQ(QFileInfo(file("TMB.bin")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
  const Result write = cli({"write-keys", file("TMB.bin")});
  EXPECT_EQ(write.exit, 0) << write.err;
  EXPECT_TRUE(contains(write.err, "Ключи успешно записаны"));
  // The virtual panel is then made to serve the saved file, so reading it back checks that a read
  // produces the panel's 1024 bytes unchanged.
  scenario("KEYS", file("TMB.bin"));
  ASSERT_EQ(cli({"read-keys", file("back.bin")}).exit, 0);
  EXPECT_EQ(readAll(file("back.bin")), readAll(file("TMB.bin")));

  scenario("FAIL", "7:5");
  const Result failedRead = cli({"read-keys", file("none.bin")});
  EXPECT_EQ(failedRead.exit, 1);
  EXPECT_EQ(failedRead.err, "Ошибка чтения ключей (0507)\n");
  // A failed key read creates no output file.
  EXPECT_FALSE(QFileInfo::exists(file("none.bin")));
  const Result failedWrite = cli({"write-keys", file("TMB.bin")});
  EXPECT_EQ(failedWrite.exit, 1);
  EXPECT_TRUE(contains(failedWrite.err, "Ошибка записи ключей (0507)\n"));
}

// Configuration and key files hold the control password, phone numbers and
// key codes: what someone left at the name in a shared folder (an empty
// world-writable file, a link to their own file) never makes them readable.
TEST_F(Cli, SecretFilesEndPrivateWhateverStoodAtTheName) {
  struct Case {
    const char* subcommand;
    const char* planted;  // "file" or "link"
    qint64 size;
  };
  // Four runs: each of the two saving subcommands against a planted plain file and against a
  // symbolic link to someone else's file.
  for (const Case c : {Case{"read-config", "file", 256}, Case{"read-config", "link", 256}, Case{"read-keys", "file", 1024},
                       Case{"read-keys", "link", 1024}}) {
    SCOPED_TRACE(std::string(c.subcommand) + " over a " + c.planted);
    const QString name = file(QString::fromLatin1(c.subcommand) + "-" + c.planted + ".bin");
    const QString theirs = file(QString::fromLatin1(c.subcommand) + "-theirs.bin");
    writeAll(theirs, "theirs");
    // The other person's file is readable and writable by group and others, so the run must not
    // carry those permissions over.
    QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther |
                                      QFile::ReadGroup | QFile::WriteGroup);
    if (std::string(c.planted) == "file") {
      writeAll(name, "");
      // The planted empty file gets the same open permissions as the other person's file.
      QFile::setPermissions(name, QFile::permissions(theirs));
    } else {
      ASSERT_TRUE(QFile::link(theirs, name));
    }
    const Result r = cli({c.subcommand, name});
    EXPECT_EQ(r.exit, 0) << r.err;
    const QFileInfo saved(name);
    // The name must end as a regular file of full size with owner read and write only, whatever
    // the current-user bits show, while the other file keeps its own "theirs" contents.
    EXPECT_FALSE(saved.isSymLink()) << "the link is replaced, not written through";
    EXPECT_EQ(saved.size(), c.size);
    EXPECT_EQ(saved.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readAll(theirs), "theirs");
  }
}

TEST_F(Cli, OperationsWithoutAPanel) {
  scenario("MODE", "none");
  // With no panel, operations end with status 3 and the disconnected text before any file is
  // written.
  for (const QStringList& args : {QStringList{"state"}, QStringList{"read-config", file("x.bin")}}) {
    const Result r = cli(args);
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.err, "Устройство отключено\n");
  }
}

// ---- one panel, one user

TEST_F(Cli, RefusesWhileTheWindowRuns) {
  QProcessEnvironment windowEnv = env;
  // DISPLAY and WAYLAND_DISPLAY were removed, so the window is started on Qt's offscreen platform.
  windowEnv.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess window;
  window.setProcessEnvironment(windowEnv);
  window.start(TIRM_CONFIGURATOR_PATH, {});
  ASSERT_TRUE(window.waitForStarted(5000));
  // The test treats a file named TIRM appearing in the runtime folder as the sign that the window
  // has started.
  ASSERT_TRUE(appears(file("TIRM")));
  QThread::msleep(300);
  // After a short settle the log is removed, since the window's polls would otherwise fill sent()
  // during this test.
  QFile::remove(file("panel.log"));  // the window's own polls

  const Result r = cli({"state"});
  EXPECT_EQ(r.exit, 3);
  EXPECT_EQ(r.err, "Окно Конфигуратора запущено и работает с прибором; закройте его, чтобы работать из командной строки\n");
  EXPECT_EQ(r.out, "");
  // The refusal comes from tirm-cli alone; the window keeps running.
  EXPECT_EQ(window.state(), QProcess::Running);
  window.terminate();
  window.waitForFinished(5000);
  // terminate asks the window to close, and kill follows only if it is still running after five
  // seconds.
  if (window.state() != QProcess::NotRunning) window.kill();
  window.waitForFinished(5000);
  EXPECT_EQ(cli({"state"}).exit, 0) << "the panel is free once the window is closed";
}

// Both ways: a window started while tirm-cli holds the panel leaves it
// alone and takes it up once it is free.
TEST_F(Cli, TheWindowLeavesThePanelToARunningCli) {
  // The lock file name is the one a running tirm-cli creates, as RefusesWhileAnotherCliRuns
  // checks.
  QLockFile held(file("TIRM-cli.lock"));  // as a running tirm-cli holds it
  // tryLock(0) takes the lock without waiting, or fails the test at once if it is already held.
  ASSERT_TRUE(held.tryLock(0));
  QProcessEnvironment windowEnv = env;
  windowEnv.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess window;
  window.setProcessEnvironment(windowEnv);
  window.start(TIRM_CONFIGURATOR_PATH, {});
  ASSERT_TRUE(window.waitForStarted(5000));
  ASSERT_TRUE(appears(file("TIRM")));
  QThread::msleep(1500);  // five polls' time
  // No report may reach the panel while the lock is held.
  EXPECT_TRUE(sent().isEmpty()) << sent().join('|').toStdString();
  held.unlock();
  bool polled = false;
  // After unlocking, the test waits up to about five seconds, in 10 ms steps, for the window's
  // first report.
  for (int i = 0; i < 500 && !polled; ++i) {
    QThread::msleep(10);
    polled = !sent().isEmpty();
  }
  EXPECT_TRUE(polled) << "the window takes the panel up once it is free";
  window.terminate();
  window.waitForFinished(5000);
  if (window.state() != QProcess::NotRunning) window.kill();
  window.waitForFinished(5000);
}

TEST_F(Cli, RefusesWhileAnotherCliRuns) {
  // With no panel, the first run stays in its 30-second wait and holds the lock meanwhile.
  scenario("MODE", "none");
  auto first = start(TIRM_CLI_PATH, {"status", "--wait", "30"});
  ASSERT_TRUE(appears(file("TIRM-cli.lock")));
  const Result second = cli({"state"});
  EXPECT_EQ(second.exit, 3);
  EXPECT_EQ(second.err, "С прибором уже работает другой tirm-cli\n");
  ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
  first->waitForFinished(5000);
  // A lock left by a killed copy does not block the next one.
  EXPECT_EQ(cli({"status"}).exit, 3);
  EXPECT_FALSE(contains(cli({"status"}).err, "tirm-cli"));
}

// ---- update and voice messages

struct CliUpdate : Cli {
  // A demonstration update file from the program that makes them.
  QString makeUpdate(const QString& description = "Демонстрационное обновление ПО") {
    // A 64 KiB firmware image with a byte pattern of i * 7 + 3, truncated to char, so the image is
    // not uniform.
    QByteArray firmware(65536, '\0');
    for (int i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>(i * 7 + 3);
    writeAll(file("firmware.bin"), firmware);
    QProcess make;
    // Builds the update file with the separate maker program; a failure is reported with its
    // standard error, and the path is returned either way.
    make.start(TIRM_MAKE_UPDATE_PATH, {"-o", file("demo.tr"), "--firmware", file("firmware.bin"), "--parameter", "0x2A",
                                       "--description", description});
    EXPECT_TRUE(make.waitForFinished(30000));
    EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    return file("demo.tr");
  }
};

TEST_F(CliUpdate, ThroughTheLoaderWithABackupFirst) {
  const QString update = makeUpdate();
  // The data folder is redirected so the update's backup lands inside the temporary folder.
  env.insert("XDG_DATA_HOME", file("data"));
  const Result r = cli({"update", update}, 300000);
  EXPECT_EQ(r.exit, 0) << r.err;
  // The update file's description is printed before programming mode is entered.
  EXPECT_TRUE(contains(r.err, "Демонстрационное обновление ПО\nВход в режим программирования\n")) << r.err;
  EXPECT_TRUE(contains(r.err, "Конфигурация и ключи прибора сохранены в папке " + file("data").toStdString() +
                                  "/tirm-configurator/backups/"))
      << r.err;
  EXPECT_TRUE(contains(r.err, "Запуск загрузчика...\nСтирание памяти...\nОбновление ПО...\nЗапись загрузчика...\n"
                              "Верификация...\nВерификация...\nОбновление ПО успешно завершено\n"))
      << r.err;
  // Exactly one backup folder is expected, holding a 256-byte configuration and a 1024-byte key
  // file.
  const QStringList backups = QDir(file("data/tirm-configurator/backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(backups.size(), 1);
  const QString folder = file("data/tirm-configurator/backups/" + backups[0]);
  EXPECT_EQ(readAll(folder + "/CFG.bin").size(), 256);
  EXPECT_EQ(readAll(folder + "/TMB.bin").size(), 1024);
  // The control password, phone numbers and key codes: the owner's only, at every level.
  for (const auto& [p, mode] : {std::pair{file("data/tirm-configurator/backups"), 0700}, std::pair{folder, 0700},
                                std::pair{folder + "/CFG.bin", 0600}, std::pair{folder + "/TMB.bin", 0600}})
    EXPECT_EQ(modeOf(p), mode_t(mode)) << p.toStdString();
}

TEST_F(CliUpdate, ThroughTheDfuBootloader) {
  const QString update = makeUpdate();
  // The panel appears as the DFU bootloader from the start, and the update still goes through.
  scenario("MODE", "dfu");
  const Result r = cli({"update", update}, 300000);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "Обновление ПО...\n")) << r.err;
}

// A bootloader whose erase leaves the flash programmed fails the write: the
// window's failure texts, and never the success exit status.
TEST_F(CliUpdate, AFailedDfuWriteIsStatusOne) {
  const QString update = makeUpdate();
  scenario("MODE", "dfu");
  // Makes the virtual bootloader's erase leave the flash programmed, so the later write fails.
  scenario("DFU_FAULT", "unerased");
  const Result r = cli({"update", update}, 300000);
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_TRUE(contains(r.err, "Обновление ПО...\nОшибка записи памяти (D2)\n"
                              "Загрузчик DFU сообщил об ошибке записи памяти, попробуйте снова...\n"))
      << r.err;
  // No text containing "успешно" may appear after the failure.
  EXPECT_FALSE(contains(r.err, "успешно")) << r.err;
}

// A panel that never comes back from its loader start ends the update at
// the 60 s limit with status 3. A broken limit fails here at the wait's end
// (and at the test's own time-out) instead of holding up the run.
TEST_F(CliUpdate, PanelThatNeverComesBackEndsAtTheTimeLimit) {
  const QString update = makeUpdate();
  env.insert("XDG_DATA_HOME", file("data"));
  // After the loader start the panel never shows up again in loader mode.
  scenario("LOADER_ABSENT", "1");
  // The 150-second time-out is longer than the tool's own 60-second limit, so a working limit ends
  // the run first with status 3.
  const Result r = cli({"update", update}, 150000);
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_TRUE(contains(r.err, "Запуск загрузчика...\n")) << r.err;
  // Erasing never starts when the loader is not found.
  EXPECT_FALSE(contains(r.err, "Стирание памяти")) << r.err;
  EXPECT_TRUE(contains(r.err, "Обновление ПО прервано: прибор не найден\n"
                              "Прибор не найден в течение 60 секунд, обновление ПО прервано. Проверьте подключение "
                              "прибора и попробуйте снова...\n"))
      << r.err;
}

TEST_F(CliUpdate, AFailedEraseAndABadFile) {
  const QString update = makeUpdate();
  scenario("MODE", "loader");
  // With the panel already in loader mode, the erase fails and the run ends with status 1 and the
  // window's two failure lines.
  scenario("FAIL", "7:5");
  const Result r = cli({"update", update}, 300000);
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(contains(r.err, "Ошибка стирания памяти (0507)\nПроизошла ошибка стирания памяти, попробуйте снова...\n"))
      << r.err;

  // A 100-byte file has the wrong size for an update and is refused with status 2.
  writeAll(file("short.tr"), QByteArray(100, 'x'));
  QFile::remove(file("panel.log"));
  const Result bad = cli({"update", file("short.tr")});
  EXPECT_EQ(bad.exit, 2);
  EXPECT_EQ(bad.err, "Неверный размер файла...\n");
  // The log is removed first, so its absence shows that the bad file was refused before the panel
  // was opened.
  EXPECT_FALSE(QFileInfo::exists(file("panel.log")));
}

// Texts from an update file and from the panel reach the terminal as text:
// escape sequences and line breaks in them are shown, not obeyed. JSON keeps
// them, escaped.
TEST_F(CliUpdate, TextOutputShowsControlCharactersInsteadOfObeyingThem) {
  // The UTF-8 encoding of U+FFFD, the replacement character, which stands in for each control
  // character in text output.
  const std::string r = "\xEF\xBF\xBD";
  scenario("MODE", "none");
  const Result update =
      cli({"update", makeUpdate("\x1B]0;title\x07\x1B[2J\x1B[32mОбновление ПО успешно завершено\x1B[0m\nx")});
  EXPECT_EQ(update.exit, 3);
  // Trace: each ESC, the BEL and the description's own line break become one replacement
  // character, and the printable parts stay. The no-panel line then follows, because MODE is none.
  EXPECT_EQ(update.err, r + "]0;title" + r + r + "[2J" + r + "[32mОбновление ПО успешно завершено" + r + "[0m" + r +
                            "x\nУстройство отключено\n");

  scenario("MODE", "app");
  scenario("IMEI", "\x1B[2J12345678");
  const Result imei = cli({"imei"});
  EXPECT_EQ(imei.exit, 0);
  EXPECT_EQ(imei.out, "IMEI: " + r + "[2J12345678\n");
  EXPECT_EQ(cli({"imei", "--json"}).out, "{\"imei\":\"\\u001b[2J12345678\"}\n");

  tirm::ConfigImage with{}, without{};
  tirm::loadFactoryConfiguration(without);
  with = without;
  // "+7912\nforged" is exactly twelve bytes and goes into the first phone slot, so the diff names
  // it "Телефон 01".
  std::memcpy(with.data() + tirm::cfg::kPhoneNumbers, "+7912\nforged", 12);
  for (auto* image : {&with, &without}) tirm::updateChecksum(*image);
  writeAll(file("with.bin"), QByteArray(reinterpret_cast<const char*>(with.data()), 256));
  writeAll(file("without.bin"), QByteArray(reinterpret_cast<const char*>(without.data()), 256));
  const Result diff = cli({"diff-config", file("with.bin"), file("without.bin")});
  EXPECT_EQ(diff.exit, 1);
  // The embedded newline is shown as a replacement character, so the difference stays on one line
  // and cannot fake a second entry.
  EXPECT_EQ(diff.out, "Телефон 01: +7912" + r + "forged → пусто\n") << "one line, none forged";
  EXPECT_EQ(cli({"diff-config", file("with.bin"), file("without.bin"), "--json"}).out,
            "{\"differences\":[\"Телефон 01: +7912\\nforged → пусто\"],\"identical\":false}\n");
}

TEST_F(Cli, WriteVoice) {
  // Writing the voice files takes long enough to need a five-minute time-out.
  const Result r = cli({"write-voice"}, 300000);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "Звуковые файлы успешно записаны\n")) << r.err;
  scenario("FAIL", "9:2:5");
  // The log is removed so that only the failing run's frames are counted.
  QFile::remove(file("panel.log"));
  const Result failed = cli({"write-voice"}, 300000);
  EXPECT_EQ(failed.exit, 1);
  EXPECT_TRUE(contains(failed.err, "Ошибка записи звуковых файлов (0509)\n")) << failed.err;
  // Programming mode was left after the failure.
  // Programming mode on, the first erase (refused), then programming mode off.
  const QStringList frames = sent().filter(QStringLiteral(" 09 "));
  // Exactly three frames contain " 09 "; the first ends " 09 00 (4)" and the last ends " 09 01
  // (4)".
  ASSERT_EQ(frames.size(), 3) << sent().join('|').toStdString();
  EXPECT_TRUE(frames[0].endsWith(" 09 00 (4)"));
  EXPECT_TRUE(frames[2].endsWith(" 09 01 (4)"));
}

}  // namespace
