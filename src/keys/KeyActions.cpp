#include "KeyActions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "Colours.h"
#include "Dialogs.h"
#include "KeyCode.h"
#include "KeyEditWindow.h"
#include "KeyFiles.h"
#include "KeyOperations.h"
#include "KeyTexts.h"
#include "KeysTab.h"
#include "StatusStrip.h"

namespace tirm {

namespace {
constexpr uint8_t kReaderSeconds = 10;

QString slotText(int slot, const char* suffix) {
  return QStringLiteral("Ключ №") + QString::number(slot + 1) + QString::fromUtf8(suffix);
}

QString hexByte(uint8_t value) {
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

void centreOver(QWidget& window, const QWidget& over) {
  window.move(over.geometry().center() - window.rect().center());
}
}  // namespace

KeyActions::KeyActions(Controller& c, KeysTab& tab) : controller_(c), tab_(tab) {
  c.bind(tab.readDevice, c.addDispatch({"keys.readDevice", kIdle | kIdentified, [this, &c] { c.post(OpReadKeys, keys_); }}));
  c.bind(tab.readFile, c.addDispatch({"keys.readFile", kIdle, [this] { readFromFile(); }}));
  c.bind(tab.writeDevice, c.addDispatch({"keys.writeDevice", kIdle | kIdentified, [this] { writeToDevice(); }}));
  c.bind(tab.writeFile, c.addDispatch({"keys.writeFile", kIdle, [this] { writeToFile(); }}));
  const int edit = c.addDispatch({"keys.edit", kIdle, [this] { editKey(tab_.selectedRow()); },
                                  [this] { return tab_.selectedRow() >= 0; }});
  QObject::connect(&tab, &KeysTab::editRequested, &c, [&c, edit] { c.dispatch(edit); });

  c.addCompletion({OpReadKeys, kKeysReadText, kKeysReadFailure,
                   [this, &c] {
                     keys_ = c.mailbox().data<KeyList>();
                     showKeyList(0);
                   },
                   // The slots of the blocks read before the failure are the
                   // panel's already: show the list as it now stands, so that
                   // a write or a save never sends a table nobody saw.
                   [this, &c] {
                     keys_ = c.mailbox().data<KeyList>();
                     showKeyList(std::max(0, tab_.selectedRow()));
                   }});
  c.addCompletion({OpWriteKeys, kKeysWrittenText, kKeysWriteFailure, nullptr, nullptr});
}

void KeyActions::startup(StartupStep step) {
  if (step == StartupStep::KeyTable) showKeyList(0);
}

void KeyActions::showKeyList(int row) { tab_.showKeyList(keys_, row); }

void KeyActions::writeToDevice() {
  if (controller_.dialogs().message(MessageKind::Question, QStringLiteral("Запись ключей"),
                                    QStringLiteral("Записать ключи в прибор?")))
    controller_.post(OpWriteKeys, keys_);
}

void KeyActions::readFromFile() {
  if (!loadKeyFile(controller_.dialogs(), keys_)) return;
  showKeyList(0);
  controller_.strip().setOperation(QString::fromUtf8(kKeysLoadedText), kColorSuccess);
}

void KeyActions::writeToFile() {
  if (saveKeyFile(controller_.dialogs(), keys_))
    controller_.strip().setOperation(QString::fromUtf8(kKeysSavedText), kColorSuccess);
}

// ---- the editor

void KeyActions::editorSink() {
  // The poll pauses while the editor is open. The only completion that can
  // arrive is a reader result that came after its wait gave up: it is
  // dropped like the completion step drops it, without a message.
  OperationMailbox& m = controller_.mailbox();
  controller_.setCompletionSink([&m](uint8_t) { m.acknowledge(); });
}

void KeyActions::editKey(int slot) {
  if (slot < 0 || slot >= static_cast<int>(kKeySlots)) return;
  KeyEditWindow editor(&controller_.window());
  editor.load(keys_[static_cast<std::size_t>(slot)]);
  QObject::connect(editor.readKey, &QPushButton::clicked, &editor, [this, &editor] { readKeyAtReader(editor); });
  QObject::connect(editor.remove, &QPushButton::clicked, &editor, [this, &editor, slot] { removeEdited(editor, slot); });
  QObject::connect(editor.save, &QPushButton::clicked, &editor, [this, &editor, slot] { saveEdited(editor, slot); });
  editorSink();
  centreOver(editor, controller_.window());
  const bool changed = editor.exec() == QDialog::Accepted;
  controller_.clearCompletionSink();
  if (changed) showKeyList(slot);
}

void KeyActions::removeEdited(KeyEditWindow& editor, int slot) {
  clearKey(keys_[static_cast<std::size_t>(slot)]);
  controller_.strip().setOperation(slotText(slot, " удален из списка"), kColorSuccess);
  editor.accept();
}

void KeyActions::saveEdited(KeyEditWindow& editor, int slot) {
  const KeyCodeCheck check = validateKeyCode(editor.codeField->text().toStdString());
  if (!check.code) {
    controller_.dialogs().message(MessageKind::Error, QStringLiteral("Некорректный ключ"),
                                  QString::fromUtf8(check.failure));
    return;
  }
  storeKey(keys_[static_cast<std::size_t>(slot)], *check.code,
           editor.nameField->text().toStdString(), editor.useKey->isChecked());
  controller_.strip().setOperation(slotText(slot, " сохранен в списке"), kColorSuccess);
  editor.accept();
}

// ---- the reader

void KeyActions::readKeyAtReader(KeyEditWindow& editor) {
  OperationMailbox& m = controller_.mailbox();
  if (!m.idle() || !m.identified) return;
  KeyReadWindow wait(&editor);
  uint8_t countdown = kReaderSeconds;
  bool over = false;
  // Takes the reader's completion if it is waiting: the result into the
  // editor or the status into the strip, then the window closes.
  const auto takeCompletion = [&] {
    const uint8_t code = m.done.load(std::memory_order_acquire);
    if (over || code == 0) return;
    if (code == OpReadKeyAtReader) {
      const uint8_t status = m.frame.status();
      if (status == kStatusOk) {
        editor.showReaderCode(m.data<KeyCode>());
        controller_.strip().setOperation(QStringLiteral("Ключ успешно считан"), kColorSuccess);
      } else {
        // The status alone, unlike the other failure texts.
        controller_.strip().setOperation(QStringLiteral("Истекло время ожидания ключа (") + hexByte(status) +
                                             QStringLiteral(")"),
                                         kColorError);
      }
    }
    m.acknowledge();
    over = true;
    wait.finish();
  };
  controller_.setCompletionSink([&takeCompletion](uint8_t) { takeCompletion(); });
  ticker_->start([&] {
    if (over) return;
    wait.showCountdown(--countdown);
    // Time is up: the window closes without a word; a result that comes
    // later is dropped by the editor's sink or the completion step.
    if (countdown == 0) {
      over = true;
      wait.finish();
      return;
    }
    takeCompletion();
  });
  if (m.post(OpReadKeyAtReader)) {
    centreOver(wait, editor);
    wait.exec();
  }
  ticker_->stop();
  editorSink();
}

}  // namespace tirm
