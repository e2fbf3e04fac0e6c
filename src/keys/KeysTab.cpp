#include "KeysTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Widgets.h"

namespace tirm {

KeysTab::KeysTab(QWidget* parent) : QWidget(parent) {
  keyList = makeListView({{"№", 30}, {"Код ключа", 130}, {"ФИО", 368}, {"Используется", 135}}, this);
  keyList->setAccessibleName(QStringLiteral("Ключи"));
  QVBoxLayout* column = twoColumns(this, keyList);
  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Считать ключи из прибора"), this);
  readFile = makeButton(QStringLiteral("Из файла"), QStringLiteral("Считать ключи из файла"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Прочитать ключи:"), readDevice, readFile, this));
  writeDevice = makeButton(QStringLiteral("В прибор"), QStringLiteral("Сохранить ключи в прибор"), this);
  writeFile = makeButton(QStringLiteral("В файл"), QStringLiteral("Сохранить ключи в файл"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Сохранить ключи:"), writeDevice, writeFile, this));
  column->addWidget(makeEmptyBox(this), 1);
}

void KeysTab::showKeyList(const std::array<KeySlot, 32>& keySlots, int row) {
  keyList->clear();
  for (int i = 0; i < 32; ++i) {
    const KeyRowTexts t = keyRowTexts(keySlots[i], i);
    keyList->addTopLevelItem(new QTreeWidgetItem(
        {QString::fromStdString(t.number), QString::fromStdString(t.code),
         QString::fromStdString(t.name), QString::fromStdString(t.inUse)}));
  }
  keyList->setFocus();
  if (QTreeWidgetItem* item = keyList->topLevelItem(row)) keyList->setCurrentItem(item);
}

int KeysTab::selectedRow() const {
  QTreeWidgetItem* item = keyList->currentItem();
  return item && item->isSelected() ? keyList->indexOfTopLevelItem(item) : -1;
}

}  // namespace tirm
