#include "ExchangeSetting.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSettings>

#include "OperationMailbox.h"

namespace tirm {

std::unique_ptr<QSettings> userSettings() {
  const QString program = QCoreApplication::applicationName();
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, program, program);
}

ExchangeSetting::ExchangeSetting(QCheckBox& box, OperationMailbox& mailbox, std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {
  const bool fast = settings_ && settings_->value(QLatin1String(kFastExchangeKey), false).toBool();
  box.setChecked(fast);
  mailbox.rhythm = fast ? StatusRhythm::Fast : StatusRhythm::Standard;
  // The worker takes the rhythm at the start of each operation: one that is
  // running ends in the rhythm it began with.
  connect(&box, &QCheckBox::toggled, this, [this, &mailbox](bool checked) {
    mailbox.rhythm = checked ? StatusRhythm::Fast : StatusRhythm::Standard;
    if (!settings_) return;
    settings_->setValue(QLatin1String(kFastExchangeKey), checked);
    settings_->sync();
  });
}

ExchangeSetting::~ExchangeSetting() = default;

}  // namespace tirm
