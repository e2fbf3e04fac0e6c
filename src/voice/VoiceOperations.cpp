// The voice-message programming mode: entering and leaving it, erasing and
// storing the files.
#include "VoiceOperations.h"

#include <array>

namespace tirm {
namespace {

void opSoundModeOn(OperationContext& c) {
  c.io.send1(CmdModule, 0);
  c.io.waitStatus();
}

void opSoundModeOff(OperationContext& c) {
  c.io.send1(CmdModule, 1);
  c.io.waitStatus();
}

void opEraseSoundFile(OperationContext& c) {
  c.io.frame().payload()[0] = c.data<Transfer>().selector;
  c.io.send2(CmdModule, 2);
  c.io.waitStatus();
}

void opWriteSoundFile(OperationContext& c) {
  if (!steps::blockSend(c, CmdWriteBlock, false)) return;
  const Transfer& t = c.data<Transfer>();
  uint8_t* p = c.io.frame().payload();
  p[0] = t.selector;
  p[1] = static_cast<uint8_t>(t.length);
  p[2] = static_cast<uint8_t>(t.length >> 8);
  c.io.send2(CmdModule, 3);
  c.io.waitStatus();
}

constexpr std::array<OperationRow, 4> kRows{{
    {OpSoundModeOn, Needs::App, opSoundModeOn},
    {OpSoundModeOff, Needs::App, opSoundModeOff},
    {OpEraseSoundFile, Needs::App, opEraseSoundFile},
    {OpWriteSoundFile, Needs::App, opWriteSoundFile},
}};

}  // namespace

std::span<const OperationRow> voiceOperations() { return kRows; }

}  // namespace tirm
