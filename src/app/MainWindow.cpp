#include "MainWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include "ConfigTab.h"
#include "ExchangeSetting.h"
#include "KeyExamplePicture.h"
#include "KeysTab.h"
#include "PngImage.h"
#include "LogTab.h"
#include "StateTab.h"
#include "StatusStrip.h"
#include "UpdateTab.h"

namespace tirm {

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setFixedSize(895, 392);

  tabs = new QTabWidget(this);
  tabs->setGeometry(2, 2, 891, 367);
  configTab = new ConfigTab;
  logTab = new LogTab;
  keysTab = new KeysTab;
  stateTab = new StateTab;
  updateTab = new UpdateTab;
  tabs->addTab(configTab, QStringLiteral("Конфигуратор"));
  tabs->addTab(logTab, QStringLiteral("Регистратор"));
  tabs->addTab(keysTab, QStringLiteral("Ключи Touch Memory"));
  tabs->addTab(stateTab, QStringLiteral("Состояние прибора"));
  tabs->addTab(updateTab, QStringLiteral("Обновление ПО прибора"));

  // A setting of the connection, not of one tab: in the free corner of the
  // tab row it is in sight whatever tab is shown, and leaves the tabs' and
  // the status strip's fixed layouts as they are.
  fastExchange = new QCheckBox(QString::fromUtf8(kFastExchangeCaption), tabs);
  tabs->setCornerWidget(fastExchange, Qt::TopRightCorner);

  statusStrip = new StatusStrip(this);
  statusStrip->setGeometry(2, 370, 891, 20);

  if (const auto picture = decodePng(keyExamplePng())) {
    const QImage image(picture->pixels.data(), static_cast<int>(picture->width),
                       static_cast<int>(picture->height), QImage::Format_RGBA8888);
    keyPicture = QPixmap::fromImage(image.copy());
  }

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void MainWindow::bringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

}  // namespace tirm
