#include "KeysTab.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Keyboard.h"
#include "Widgets.h"

namespace tirm {

KeysTab::KeysTab(QWidget* parent) : QWidget(parent) {
  keyList = makeListView({{"№", 30}, {"Код ключа", 130}, {"ФИО", 368}, {"Используется", 135}}, this);
  keyList->setAccessibleName(QStringLiteral("Ключи"));
  // The selected slot stays marked while the buttons have the focus.
  QPalette palette = keyList->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  keyList->setPalette(palette);
  connect(keyList, &QTreeWidget::itemDoubleClicked, this, [this] { emit editRequested(); });
  keyList->installEventFilter(this);

  QVBoxLayout* column = twoColumns(this, keyList);
  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Считать ключи из прибора"), this);
  readFile = makeButton(QStringLiteral("Из файла"), QStringLiteral("Считать ключи из файла"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Прочитать ключи:"), readDevice, readFile, this));
  writeDevice = makeButton(QStringLiteral("В прибор"), QStringLiteral("Сохранить ключи в прибор"), this);
  writeFile = makeButton(QStringLiteral("В файл"), QStringLiteral("Сохранить ключи в файл"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Сохранить ключи:"), writeDevice, writeFile, this));
  giveShortcut(readDevice, ButtonAction::ReadPanel);
  giveShortcut(readFile, ButtonAction::LoadFile);
  giveShortcut(writeDevice, ButtonAction::WritePanel);
  giveShortcut(writeFile, ButtonAction::SaveFile);
  column->addWidget(makeEmptyBox(this), 1);
}

bool KeysTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == keyList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit editRequested();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void KeysTab::showKeyList(const KeyList& keys, int row) {
  keyList->clear();
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const KeyRowTexts t = keyRowTexts(keys[static_cast<std::size_t>(i)], i);
    auto* item = new QTreeWidgetItem({QString::fromStdString(t.number), QString::fromStdString(t.code),
                                      QString::fromStdString(t.name), QString::fromStdString(t.inUse)});
    keyList->addTopLevelItem(item);
  }
  keyList->setFocus();
  if (QTreeWidgetItem* item = keyList->topLevelItem(row)) keyList->setCurrentItem(item);
}

int KeysTab::selectedRow() const {
  QTreeWidgetItem* item = keyList->currentItem();
  return item && item->isSelected() ? keyList->indexOfTopLevelItem(item) : -1;
}

}  // namespace tirm
