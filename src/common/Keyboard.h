#pragma once
// Keyboard ways to the controls: shortcuts of the panel and file buttons,
// push buttons that Enter presses, and radio groups that keep one Tab stop.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeySequence>
#include <QPushButton>

namespace tirm {

// What a panel or file button does. A kind of action has the same keys on
// every tab; only the shown tab's button answers them (a hidden tab's
// buttons are not visible, so their window shortcuts do not match).
enum class ButtonAction {
  ReadPanel,    // "Из прибора"
  WritePanel,   // "В прибор", "Обновить": each asks before it writes
  LoadFile,     // "Из файла", "Открыть файл"
  SaveFile,     // "В файл"
  SaveReport,   // "В отчет"
  ReadImei,     // "Прочитать IMEI прибора"
  WriteSounds,  // "Запись звуковых файлов"
};

struct ButtonKeys {
  ButtonAction action;
  const char* keys;    // the button's own shortcut, its key binding for screen readers
  const char* second;  // one more sequence, or nullptr
};

// The shortcut table; the README lists the same keys.
inline constexpr ButtonKeys kButtonKeys[] = {
    {ButtonAction::ReadPanel, "Ctrl+R", "F5"},
    // Not Ctrl+W, which closes things in the desktop's programs.
    {ButtonAction::WritePanel, "Ctrl+U", nullptr},
    {ButtonAction::LoadFile, "Ctrl+O", nullptr},
    {ButtonAction::SaveFile, "Ctrl+S", nullptr},
    {ButtonAction::SaveReport, "Ctrl+Shift+S", nullptr},
    {ButtonAction::ReadImei, "Ctrl+I", nullptr},
    {ButtonAction::WriteSounds, "Ctrl+Shift+U", nullptr},
};

const ButtonKeys& keysOf(ButtonAction action);

// Gives `button` the keys of `action` without touching its caption. The
// second sequence clicks the button the same way as the first.
void giveShortcut(QAbstractButton* button, ButtonAction action);

// A push button that Enter and Return press as Space does, as on the
// workstations the program comes from. It is never a dialog's automatic
// default button, so Enter in a field of a window presses nothing.
class PushButton : public QPushButton {
 public:
  explicit PushButton(const QString& caption, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Keeps the one Tab stop of an exclusive group on its checked option (the
// first one while none is checked), in both Tab directions. Arrow keys
// still move between the options.
void tabStopOnChecked(QButtonGroup* group);

}  // namespace tirm
