// The firmware update as a subcommand of tirm-cli.
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <thread>
#include "CliPanel.h"
#include "FailureText.h"
#include "UpdateBackup.h"
#include "UpdateFileReader.h"
#include "UpdateSteps.h"

namespace tirm::cli {
namespace {

std::string hexByte(uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[value >> 4], kHex[value & 0x0F]};
}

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
  UpdateChain chain(m.updateKind, m.updateKind == 1);
  UpdateBackupData backup;
  std::vector<uint8_t> plain;
  StepProgress shown;
  shown.step(kUpdateFirstStepText, 0);
  auto lastSeen = std::chrono::steady_clock::now();
  uint8_t code = OpPoll;
  std::any data;
  bool stepRunning = false;
  for (;;) {
    if (!stepRunning && std::chrono::steady_clock::now() - lastSeen > std::chrono::milliseconds(kUpdateLimitMs)) {
      shown.end();
      say(kUpdateLimitOperationText);
      say(kUpdateLimitMessage);
      return kExitNoPanel;
    }
    if (!p.session->run(code, std::move(data), [&] { if (stepRunning) shown.at(m.progress.load(std::memory_order_relaxed)); })) {
      // Dropped: the device it needs was not there. The next poll decides.
      stepRunning = false;
      code = OpPoll;
      std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePollMs));
      continue;
    }
    const UpdateCompletion c{code, p.session->status(), m.appPresent.load() != 0, m.loaderPresent.load() != 0,
                             m.dfuPresent.load() != 0, dfuResultOf(m)};
    const uint8_t command = p.session->command();
    if (stepRunning && code == updateStepRow(chain.lastPosted()).code) {
      shown.at(m.progress.load());
      stepRunning = false;
      lastSeen = std::chrono::steady_clock::now();
      if (code == OpReadConfig && c.status == kStatusOk) backup.config = p.session->result<ConfigImage>();
      if (code == OpReadKeys) {
        if (c.status == kStatusOk) backup.keys = p.session->result<KeyList>();
        bool failed = false;
        const QString report = backupReport(saveUpdateBackup(defaultBackupRoot(), QDateTime::currentDateTime(), backup), failed);
        shown.end();
        say(report.toStdString());
      }
    }
    if (UpdateChain::recognised(c)) lastSeen = std::chrono::steady_clock::now();
    const UpdateNext next = chain.complete(c);
    p.session->acknowledge();
    switch (next.outcome) {
      case UpdateOutcome::Wait:
        code = OpPoll;
        std::this_thread::sleep_for(std::chrono::milliseconds(kUpdatePollMs));
        break;
      case UpdateOutcome::Post: {
        const UpdateStepRow& row = updateStepRow(next.step);
        if (row.data == UpdateData::Plain) plain = makePlainImage(file.image, file.loaderParameter);
        if (next.step == UpdateStep::BackupConfig) data = ConfigImage{};
        else if (next.step == UpdateStep::BackupKeys) data = emptyKeyList();
        else data = updateStepTransfer(row, file.image, plain, file.loaderParameter);
        if (row.text) shown.step(row.text, row.progressMax);
        code = row.code;
        stepRunning = true;
        break;
      }
      case UpdateOutcome::Succeeded:
        shown.end();
        say(kUpdateSuccessText);
        return kExitOk;
      case UpdateOutcome::Failed:
        shown.end();
        say(failureMessage(next.error->prefix, c.status, command));
        say(next.error->message);
        return kExitPanelFailure;
      case UpdateOutcome::DfuFailed:
        shown.end();
        // The DFU result stands where a status would, with no command byte.
        say((next.step == UpdateStep::DfuWrite ? kDfuWriteFailurePrefix : kDfuLeaveFailurePrefix) + hexByte(c.dfuResult) + ")");
        say(dfuFailureMessage(c.dfuResult));
        return kExitPanelFailure;
    }
  }
}

}  // namespace

std::span<const Subcommand> updateSubcommands() {
  static const std::vector<Subcommand> table{
      {"update", "update ФАЙЛ",
       "Обновляет ПО прибора из файла обновления (.tr): через загрузчик прибора или загрузчик DFU, как решает\n"
       "окно по найденному прибору. Перед запуском загрузчика конфигурация и ключи прибора сохраняются в\n"
       "~/.local/share/tirm-configurator/backups/. Прибор, пропавший более чем на 60 секунд, прерывает\n"
       "обновление (статус 3). Ход работы выводится на стандартный вывод ошибок.",
       {}, {}, 1, 1, updateCommand},
  };
  return table;
}

}  // namespace tirm::cli
