// Writing the voice messages as a subcommand of tirm-cli: a synchronous
// loop over the SoundWriteDriver, as the sound window runs it.
#include <optional>

#include "CliPanel.h"
#include "SoundWriteDriver.h"

namespace tirm::cli {
namespace {

int writeVoiceCommand(const Arguments&) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  SoundWriteDriver driver;
  DriverProgress shown;
  std::optional<ProcedureEnd> end;
  DriverAnswer next = driver.start();
  for (;;) {
    shown.show(next);
    if (next.end) end = std::move(next.end);
    if (next.action != DriverAction::Post) break;
    const uint8_t code = next.code;
    if (!p.session->run(code, std::move(next.data))) {
      next = driver.dropped();
      continue;
    }
    const SoundFeed feed = soundFeed(p.session->mailbox(), code);
    p.session->acknowledge();
    next = driver.completed(feed);
  }
  // A panel gone midway is told as every subcommand tells it.
  if (!end || end->reason == EndReason::NoPanel) {
    shown.end();
    say(kDisconnectedText);
    return kExitNoPanel;
  }
  return shown.finish(*end);
}

}  // namespace

std::span<const Subcommand> voiceSubcommands() {
  static const std::vector<Subcommand> table{
      {"write-voice", "write-voice",
       "Записывает в прибор 33 голосовых сообщения, которые несёт программа, как окно \"Запись звуковых\n"
       "файлов\". Ход работы выводится на стандартный вывод ошибок.",
       {}, {}, 0, 0, writeVoiceCommand},
  };
  return table;
}

}  // namespace tirm::cli
