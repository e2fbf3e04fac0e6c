// Writing the voice messages as a subcommand of tirm-cli.
#include "CliPanel.h"
#include "FailureText.h"
#include "SoundWriteChain.h"

namespace tirm::cli {
namespace {

int writeVoiceCommand(const Arguments&) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  SoundWriteChain chain;
  StepProgress shown;
  SoundNext next = chain.start();
  int at = 0;
  for (;;) {
    if (next.stepText) shown.step(*next.stepText, kSoundProgressMax);
    if (next.progress) at = *next.progress;
    shown.at(at);
    if (!p.session->run(next.post, chain.transfer())) {
      chain.dropped();
      shown.end();
      say(kDisconnectedText);
      return kExitNoPanel;
    }
    const uint8_t status = p.session->status(), command = p.session->command();
    p.session->acknowledge();
    const SoundNext done = chain.complete(status);
    if (done.outcome == SoundOutcome::Continue) {
      next = done;
      continue;
    }
    if (done.outcome == SoundOutcome::Succeeded) {
      shown.at(done.progress.value_or(at));
      shown.end();
      say(kSoundWriteSuccess);
      return kExitOk;
    }
    shown.end();
    say(failureMessage(kSoundWriteFailurePrefix, status, command));
    // Programming mode is left once, whatever that answers: the failure stands.
    if (done.post != OpNone) {
      if (p.session->run(done.post, chain.transfer())) {
        p.session->acknowledge();
        chain.complete(p.session->status());
      }
    }
    say(status == kStatusNoPower ? kSoundWriteNoPower : soundStageRow(done.failedStage).errorText);
    return kExitPanelFailure;
  }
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
