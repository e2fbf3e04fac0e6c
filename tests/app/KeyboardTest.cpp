// The window driven from the keyboard alone: shortcuts that act on the
// shown tab, Enter on buttons and on the key list, and radio groups that
// take the focus on their checked option.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "AppFixture.h"
#include "ConfigEditor.h"
#include "ConfigTab.h"
#include "KeyActions.h"
#include "KeyEditWindow.h"
#include "KeysTab.h"
#include "LogTab.h"
#include "StateTab.h"
#include "ThermoWindow.h"
#include "UpdateTab.h"

namespace tirm {
namespace {

struct Keyboard : test::AppFixture {
  void SetUp() override {
    controller.startup(StartupStep::FactoryConfiguration);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Every button of the window with a spy on its clicks.
  std::map<QAbstractButton*, std::unique_ptr<QSignalSpy>> spyOnEveryButton() {
    std::map<QAbstractButton*, std::unique_ptr<QSignalSpy>> spies;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
      spies[b] = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
    return spies;
  }

  // The focus widgets met while pressing Tab (or Shift+Tab) from `start`
  // until the focus comes back to it.
  static std::vector<QWidget*> tabRound(QWidget* start, bool forward) {
    start->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    std::vector<QWidget*> met;
    for (int i = 0; i < 500; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (forward)
        QTest::keyClick(focus, Qt::Key_Tab);
      else
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
      if (QApplication::focusWidget() == start) return met;
      met.push_back(QApplication::focusWidget());
    }
    ADD_FAILURE() << "the focus never came back";
    return met;
  }

  std::vector<QButtonGroup*> radioGroups() {
    ConfigTab& t = *window.configTab;
    return {t.relays[0], t.relays[1], t.relays[2], t.outputT, t.outputC, t.pollPeriod};
  }

  // Each group's options met on a Tab round: exactly its checked one, once.
  void expectGroupsStopAtChecked(bool forward) {
    const std::vector<QWidget*> met = tabRound(window.configTab->deviceName, forward);
    for (QButtonGroup* group : radioGroups()) {
      std::vector<QWidget*> options;
      for (QWidget* w : met)
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && group->buttons().contains(b)) options.push_back(w);
      ASSERT_EQ(options.size(), 1u) << (forward ? "Tab" : "Shift+Tab");
      EXPECT_EQ(options[0], group->checkedButton())
          << (forward ? "Tab" : "Shift+Tab") << " stops at "
          << static_cast<QAbstractButton*>(options[0])->text().toStdString() << ", checked is "
          << group->checkedButton()->text().toStdString();
    }
  }

  // Relays 2 and 3 on their last option, outputs and poll period on their second.
  void showOtherOptions() {
    ConfigImage& image = config().image;
    ConfigForm form = config().editor().readForm();
    form.relays = {1, 3, 3};
    form.outputT = form.outputC = form.pollPeriod = 1;
    collectConfig(form, image, false);
    config().editor().showConfig(false);
  }
};

// The same keys on several tabs: only the shown tab's button answers.
TEST_F(Keyboard, ShortcutsClickTheShownTabsButtonAndOnlyIt) {
  auto spies = spyOnEveryButton();
  int pressed = 0;
  for (int t = 0; t < window.tabs->count(); ++t) {
    window.tabs->setCurrentIndex(t);
    QWidget* page = window.tabs->widget(t);
    // The keys work from a text field too (the configuration's name, the clock).
    const QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
    if (!fields.isEmpty()) fields.first()->setFocus(Qt::TabFocusReason);
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
      if (button->shortcut().isEmpty() || !button->isEnabled()) continue;
      QList<QKeySequence> sequences = {button->shortcut()};
      if (button->shortcut() == QKeySequence(QStringLiteral("Ctrl+R"))) sequences << QKeySequence(Qt::Key_F5);
      for (const QKeySequence& keys : sequences) {
        for (auto& [b, spy] : spies) spy->clear();
        QTest::keySequence(QApplication::focusWidget(), keys);
        QTRY_COMPARE(spies[button]->count(), 1);
        for (auto& [b, spy] : spies) {
          if (b == button) continue;
          EXPECT_EQ(spy->count(), 0) << keys.toString().toStdString() << " also clicked " << b->text().toStdString();
        }
        ++pressed;
      }
    }
  }
  EXPECT_EQ(pressed, 16 + 4) << "every enabled panel and file button but the clock write, and F5 on the four tabs "
                               "that read";
}

TEST_F(Keyboard, ShortcutsDoNothingWhileABoxIsOpen) {
  auto spies = spyOnEveryButton();
  bool tried = false;
  dialogs.onMessage = [&](const test::ShownMessage&) {
    // A real box is a window of its own: the main window is not active.
    QWidget box;
    box.show();
    box.activateWindow();
    if (!QTest::qWaitForWindowActive(&box)) return;
    QTest::keySequence(&box, QKeySequence(QStringLiteral("Ctrl+O")));
    QTest::qWait(150);  // longer than a button's click animation
    tried = true;
  };
  identified();
  window.configTab->writeDevice->click();  // asks before writing
  EXPECT_TRUE(tried);
  EXPECT_EQ(spies[window.configTab->readFile]->count(), 0);
  EXPECT_TRUE(dialogs.fileDialogs.empty());
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonAsSpaceDoes) {
  QPushButton* readFile = window.configTab->readFile;  // opens a file dialog when pressed
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    readFile->setFocus(Qt::TabFocusReason);
    const std::size_t before = dialogs.fileDialogs.size();
    QTest::keyClick(readFile, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(dialogs.fileDialogs.size(), before + 1) << "key " << key;
  }
  // Held down, Enter presses once.
  const std::size_t before = dialogs.fileDialogs.size();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(readFile, &repeat);
  EXPECT_EQ(dialogs.fileDialogs.size(), before);

  // A panel button the same: Enter on "Записать время" writes the clock.
  window.tabs->setCurrentWidget(window.logTab);
  identified();
  window.logTab->currentTime->click();
  window.logTab->writeTime->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window.logTab->writeTime, Qt::Key_Return);
  EXPECT_EQ(mailbox.op, OpSetClock);
}

TEST_F(Keyboard, EnterInTheClockFieldWritesNothing) {
  window.tabs->setCurrentWidget(window.logTab);
  identified();
  window.logTab->currentTime->click();  // a clock text that could be written
  QSignalSpy written(window.logTab->writeTime, &QAbstractButton::clicked);
  QLineEdit* field = window.logTab->clockField;
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::qWait(150);
  EXPECT_EQ(written.count(), 0);
  EXPECT_EQ(mailbox.op, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Keyboard, EnterOnAKeyRowOpensTheKeyEditor) {
  window.tabs->setCurrentWidget(window.keysTab);
  controller.feature<KeyActions>().showKeyList(4);
  QTreeWidget* list = window.keysTab->keyList;
  ASSERT_EQ(QApplication::focusWidget(), list) << "the list has the focus after it is shown";
  QTest::keyClick(list, Qt::Key_Down);
  int editedRow = -1;
  QTimer::singleShot(0, [&] {
    if (auto* editor = window.findChild<KeyEditWindow*>(); editor && editor->isVisible()) {
      editedRow = window.keysTab->selectedRow();
      editor->close();
    }
  });
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(editedRow, 5);
}

TEST_F(Keyboard, TabReachesEachRadioGroupAtItsCheckedOption) {
  expectGroupsStopAtChecked(true);
  showOtherOptions();
  expectGroupsStopAtChecked(true);
}

TEST_F(Keyboard, ShiftTabReachesEachRadioGroupAtItsCheckedOption) {
  expectGroupsStopAtChecked(false);
  showOtherOptions();
  expectGroupsStopAtChecked(false);
}

TEST_F(Keyboard, ArrowKeysMoveTheGroupsStopWithTheCheck) {
  QButtonGroup* relay = window.configTab->relays[1];
  QAbstractButton* first = relay->checkedButton();
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Down);
  QAbstractButton* now = relay->checkedButton();
  ASSERT_NE(now, first);
  expectGroupsStopAtChecked(false);
  expectGroupsStopAtChecked(true);
}

// The thermocontrol window's two modes: Shift+Tab too reaches "Нагрев" when
// it is the one checked, not the first option.
TEST_F(Keyboard, ThermoModesAreOneTabStopAtTheCheckedMode) {
  for (bool heating : {true, false}) {
    ThermoWindow thermo(&window);
    ConfigImage image = config().image;
    writeThermo(image, {heating, 10, 30});
    thermo.load(image);
    thermo.show();
    thermo.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &thermo);
    for (bool forward : {true, false}) {
      const std::vector<QWidget*> met = tabRound(thermo.minimum, forward);
      const QWidget* checked = heating ? thermo.heating : thermo.cooling;
      const QWidget* other = heating ? thermo.cooling : thermo.heating;
      EXPECT_EQ(std::count(met.begin(), met.end(), checked), 1) << heating << forward;
      EXPECT_EQ(std::count(met.begin(), met.end(), other), 0) << heating << forward;
    }
  }
}

}  // namespace
}  // namespace tirm
