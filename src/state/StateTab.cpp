#include "StateTab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Colours.h"
#include "Keyboard.h"
#include "StateRecord.h"
#include "Widgets.h"

namespace tirm {

StateTab::StateTab(QWidget* parent) : QWidget(parent) {
  stateList = makeListView({{"Параметр", 330}, {"Состояние", 333}}, this);
  stateList->setAccessibleName(QStringLiteral("Состояние"));
  QVBoxLayout* column = twoColumns(this, stateList);
  readDevice = makeButton(QStringLiteral("Из прибора"), QStringLiteral("Считать состояние из прибора"), this);
  column->addWidget(makeButtonBox(QStringLiteral("Прочитать состояние:"), readDevice, nullptr, this));
  auto* imeiBox = makeEmptyBox(this);
  auto* imeiColumn = new QVBoxLayout(imeiBox);
  imeiColumn->setContentsMargins(2, 4, 2, 4);
  readImei = makeButton(QStringLiteral("Прочитать IMEI прибора"), QStringLiteral("Считать IMEI с прибора"), imeiBox);
  readImei->setFixedSize(196, 20);
  imeiColumn->addWidget(readImei);
  giveShortcut(readDevice, ButtonAction::ReadPanel);
  giveShortcut(readImei, ButtonAction::ReadImei);
  imeiText = new QLabel(imeiBox);
  // As wide as the 202-pixel box leaves inside its frame.
  imeiText->setFixedSize(196, 18);
  imeiText->setAlignment(Qt::AlignCenter);
  setColoredText(imeiText, QString(), kColorSuccess);
  imeiColumn->addWidget(imeiText);
  imeiColumn->addStretch();
  column->addWidget(imeiBox, 1);
}

void StateTab::showState(const StateRecord& record) {
  stateList->clear();
  for (const StateRow& r : stateRows(record)) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(r.parameter), QString::fromStdString(r.state)});
    paintRow(item, r.colour);
    stateList->addTopLevelItem(item);
  }
  stateList->setFocus();
}

void StateTab::showImei(const ImeiBytes& imei) {
  setColoredText(imeiText, QString::fromStdString(tirm::imeiText(imei)), kColorSuccess);
}

}  // namespace tirm
