// The window's "Быстрый обмен" box: where it is, what it hands the worker,
// and that it is kept between runs in the settings it is given (a file of
// the test's own, never the user's).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "Application.h"
#include "ExchangeSetting.h"

namespace tirm {
namespace {

// Gives each test its own `settings.ini` in a temporary directory; `settings()` opens a new
// QSettings on that file on every call.
struct ExchangeSettingTest : test::AppFixture {
  QTemporaryDir dir;
  QString file() const { return dir.filePath(QStringLiteral("settings.ini")); }
  std::unique_ptr<QSettings> settings() const { return std::make_unique<QSettings>(file(), QSettings::IniFormat); }
  QCheckBox& box() { return *window.fastExchange; }
};

TEST_F(ExchangeSettingTest, TheBoxSitsBesideTheTabsUncheckedByDefault) {
  ASSERT_NE(window.fastExchange, nullptr);
  EXPECT_EQ(box().text(), QStringLiteral("Быстрый обмен"));
  // The box is the tab widget's top-right corner widget, so it stays visible whichever tab is
  // shown.
  EXPECT_EQ(window.tabs->cornerWidget(Qt::TopRightCorner), window.fastExchange) << "in sight from every tab";
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&box())->text(QAccessible::Name), QStringLiteral("Быстрый обмен"));
  EXPECT_FALSE(box().isChecked());
  EXPECT_EQ(mailbox.rhythm.load(), StatusRhythm::Standard) << "the 50 ms rhythm stays the default";
}

TEST_F(ExchangeSettingTest, EachChangeReachesTheMailboxAndIsKeptForTheNextRun) {
  struct Step {
    bool kept;     // what the settings file holds before the run
    bool checked;  // what the user sets during the run
  };
  // Each run's `kept` equals the previous run's `checked`, so together the runs check that the
  // file carries the choice from one run into the next.
  const Step runs[] = {{false, true}, {true, true}, {true, false}, {false, false}};
  {
    QSettings fresh(file(), QSettings::IniFormat);
    // Before the first run the file has no key, which the first run reads as unchecked.
    ASSERT_FALSE(fresh.contains(QLatin1String(kFastExchangeKey)));
  }
  for (const Step& run : runs) {
    SCOPED_TRACE(std::to_string(run.kept) + "->" + std::to_string(run.checked));
    // A new window and mailbox per run stand for a fresh start of the program; only the file
    // carries over.
    MainWindow shown;
    OperationMailbox m;
    ExchangeSetting setting(*shown.fastExchange, m, settings());
    EXPECT_EQ(shown.fastExchange->isChecked(), run.kept);
    EXPECT_EQ(m.rhythm.load(), run.kept ? StatusRhythm::Fast : StatusRhythm::Standard);
    // The click toggles the box, so a change is made even when the wanted value equals the kept
    // one; `setChecked` then puts the wanted value.
    shown.fastExchange->click();
    shown.fastExchange->setChecked(run.checked);
    EXPECT_EQ(m.rhythm.load(), run.checked ? StatusRhythm::Fast : StatusRhythm::Standard);
    // A separate QSettings reads the file back to confirm that the value was written there.
    QSettings kept(file(), QSettings::IniFormat);
    EXPECT_EQ(kept.value(QLatin1String(kFastExchangeKey)).toBool(), run.checked);
  }
}

TEST_F(ExchangeSettingTest, WithoutSettingsNothingIsReadOrKept) {
  {
    QSettings other(file(), QSettings::IniFormat);
    // The file says checked, so a box that stays unchecked proves the file is not read when no
    // settings are given.
    other.setValue(QLatin1String(kFastExchangeKey), true);
  }
  ExchangeSetting setting(box(), mailbox, nullptr);
  EXPECT_FALSE(box().isChecked());
  box().setChecked(true);
  EXPECT_EQ(mailbox.rhythm.load(), StatusRhythm::Fast);
  box().setChecked(false);
  EXPECT_EQ(mailbox.rhythm.load(), StatusRhythm::Standard);
  QSettings untouched(file(), QSettings::IniFormat);
  // The file still holds the true written above; the changes made through the box were not saved.
  EXPECT_TRUE(untouched.value(QLatin1String(kFastExchangeKey)).toBool());
}

// The whole program takes the kept choice at start-up, before its first
// exchange, and the worker paces the identification with it.
TEST_F(ExchangeSettingTest, TheProgramStartsInTheKeptRhythm) {
  {
    QSettings kept(file(), QSettings::IniFormat);
    kept.setValue(QLatin1String(kFastExchangeKey), true);
  }
  ApplicationParts parts;
  // The program's HID layer is a simulated link that sees only the fixture's panel.
  parts.makeHid = [this] {
    auto hid = std::make_unique<sim::SimHidLink>();
    hid->devices = {&panel};
    return std::unique_ptr<HidLink>(std::move(hid));
  };
  parts.makeDfu = [] { return std::make_unique<NullDfuLink>(); };
  auto counting = std::make_unique<test::CountingSleeper>();
  // A reference is kept before ownership moves into `parts`, so the sleep count can still be read
  // once `Application` owns the sleeper.
  test::CountingSleeper& sleeps = *counting;
  parts.sleeper = std::move(counting);
  parts.makeSettings = [this] { return settings(); };
  Application app(std::move(parts), 5);
  // The kept choice is applied while `Application` is being built, before any events are
  // processed.
  EXPECT_TRUE(app.window().fastExchange->isChecked());
  EXPECT_EQ(app.mailbox().rhythm.load(), StatusRhythm::Fast);
  QElapsedTimer timer;
  timer.start();
  while (!app.mailbox().identified && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(app.mailbox().identified, 1);
  EXPECT_EQ(sleeps.sleeps.load(), 0) << "a panel that answers at once is never waited for";
}

}  // namespace
}  // namespace tirm
