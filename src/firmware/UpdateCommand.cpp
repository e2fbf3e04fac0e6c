// The firmware update as a subcommand of tirm-cli: a synchronous loop of
// presence polls and steps over the UpdateDriver, as the window runs it.
#include <thread>

#include "CliPanel.h"
#include "UpdateDriver.h"
#include "UpdateFileReader.h"

namespace tirm::cli {
namespace {

int updateCommand(const Arguments& a) {
  UpdateFileResult loaded = readUpdateFileAt(path(a.positional[0]));
  if (const UpdateFileFailure* failure = updateFileFailure(loaded.check)) {
    say(failure->message);
    return kExitUsage;
  }
  const UpdateFile& file = *loaded.file;
  if (!file.description.empty()) say(file.description);
  Panel p;
  const auto updatable = [&p](const PanelStatus&) { return p.session->mailbox().updateKind != 0; };
  if (const int e = p.open(kFindPanel, updatable)) return e;
  OperationMailbox& m = p.session->mailbox();
  if (m.updateKind == 0) {
    say(p.status.present ? p.status.connectionText + ", " + p.status.deviceTypeText : p.status.connectionText);
    if (!p.status.operationText.empty()) say(p.status.operationText);
    return p.status.present ? kExitPanelFailure : kExitNoPanel;
  }
  // As in the window: a panel this program configures is backed up first.
  UpdateDriver driver(file, m.updateKind, defaultBackupRoot());
  DriverProgress shown;
  shown.show(driver.start(UpdateClock::now()));
  const auto nextPoll = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePollMs)); };
  uint8_t code = OpPoll;
  std::any data;
  for (;;) {
    if (const DriverAnswer limit = driver.tick(UpdateClock::now()); limit.end) return shown.finish(*limit.end);
    const auto tick = [&] {
      if (driver.stepRunning()) shown.at(m.progress.load(std::memory_order_relaxed));
    };
    if (!p.session->run(code, std::move(data), tick)) {
      // Dropped: the device it needs was not there. The next poll decides.
      driver.dropped();
      code = OpPoll;
      data.reset();
      nextPoll();
      continue;
    }
    DriverAnswer next = driver.completed(updateFeed(m, code), UpdateClock::now());
    p.session->acknowledge();
    shown.show(next);
    if (next.end) return shown.finish(*next.end);
    if (next.action == DriverAction::Post) {
      code = next.code;
      data = std::move(next.data);
    } else {
      code = OpPoll;
      data.reset();
      nextPoll();
    }
  }
}

}  // namespace

std::span<const Subcommand> updateSubcommands() {
  static const std::vector<Subcommand> table{
      {"update", "update ФАЙЛ",
       "Обновляет ПО прибора из файла обновления (.tr): через загрузчик прибора или загрузчик DFU, как решает\n"
       "окно по найденному прибору. Перед запуском загрузчика конфигурация и ключи прибора сохраняются в\n"
       "~/.local/share/tirm-configurator/backups/. Обновление, не продвинувшееся за 60 секунд, прерывается\n"
       "(статус 3). Ход работы выводится на стандартный вывод ошибок.",
       {}, {}, 1, 1, updateCommand},
  };
  return table;
}

}  // namespace tirm::cli
