#include "MainWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

#include "ConfigTab.h"
#include "ExchangeSetting.h"
#include "Features.h"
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
  for (const FeatureUi* ui : featureUis()) {
    if (!ui->makeTab) continue;
    QWidget* tab = ui->makeTab();
    tabs->addTab(tab, QString::fromUtf8(ui->tabTitle));
    featureTabs_.add(tab);
  }
  // Named for the tests and the tools that drive the window.
  configTab = featureTabs_.find<ConfigTab>();
  logTab = featureTabs_.find<LogTab>();
  keysTab = featureTabs_.find<KeysTab>();
  stateTab = featureTabs_.find<StateTab>();
  updateTab = featureTabs_.find<UpdateTab>();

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
