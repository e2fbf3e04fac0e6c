#pragma once
// The main window with its key tab, the simulated panel, and a way to act
// inside the modal key editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "AppFixture.h"
#include "KeyActions.h"
#include "KeyCode.h"
#include "KeyEditWindow.h"
#include "KeyReadWindow.h"
#include "KeysTab.h"

namespace tirm::test {

struct KeysFixture : AppFixture {
  KeysTab& tab = *window.keysTab;

  KeyActions& keys() { return controller.feature<KeyActions>(); }
  KeyList& list() { return controller.feature<KeyActions>().keys(); }
  QTreeWidget* view() { return tab.keyList; }
  QString cell(int row, int column) { return view()->topLevelItem(row)->text(column); }

  // Runs `inside` while the editor of the selected row is open, after
  // `open` has opened it (a double-click, Enter, a dispatch); the editor is
  // closed afterwards if `inside` left it open. Returns whether it opened.
  bool withEditor(const std::function<void()>& open, const std::function<void(KeyEditWindow&)>& inside) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      KeyEditWindow* editor = window.findChild<KeyEditWindow*>();
      if (!editor || !editor->isVisible()) return;
      opened = true;
      inside(*editor);
      if (editor->isVisible()) editor->close();
    });
    open();
    // An editor that never opened leaves the timer's call pending.
    QApplication::processEvents();
    return opened;
  }
  bool withEditor(int row, const std::function<void(KeyEditWindow&)>& inside) {
    keys().showKeyList(row);
    return withEditor([this] { controller.dispatch("keys.edit"); }, inside);
  }

  static KeySlot slotOf(const KeyCode& code, const char* name, uint8_t inUse) {
    KeySlot slot;
    slot.fill(0xFF);
    storeKey(slot, code, name, true);
    slot[kKeyInUseOffset] = inUse;
    return slot;
  }
};

// A code that passes the 1-Wire check.
inline KeyCode validCode(uint8_t family, uint8_t serial) {
  KeyCode code = {family, serial, 0x4B, 0x3A, 0x12, 0x00, 0x00, 0};
  code[7] = oneWireCrc8(code.data(), 7);
  return code;
}

}  // namespace tirm::test
