#pragma once
// The window's "Быстрый обмен" box: the status rhythm the worker uses, kept
// between runs. The worker knows only the mailbox's rhythm.
#include <QObject>
#include <memory>

class QCheckBox;
class QSettings;

namespace tirm {

class OperationMailbox;

inline constexpr const char* kFastExchangeCaption = "Быстрый обмен";
inline constexpr const char* kFastExchangeKey = "exchange/fast";

// The user's own settings of the program (~/.config/tirm-configurator/).
std::unique_ptr<QSettings> userSettings();

class ExchangeSetting : public QObject {
 public:
  // Shows the kept choice (standard when none was kept) and hands every
  // change to the mailbox and to `settings`; null `settings` keep nothing.
  ExchangeSetting(QCheckBox& box, OperationMailbox& mailbox, std::unique_ptr<QSettings> settings);
  ~ExchangeSetting() override;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tirm
