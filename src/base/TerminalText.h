#pragma once
// Lines for a terminal carry pieces the program does not control: an update
// file's description, the panel's IMEI and configuration texts, file names
// from the command line. A control character among them would act on the
// terminal (set its title, clear the screen, start a forged line), so each is
// shown as U+FFFD instead.
#include <string>
#include <string_view>

namespace tirm::cli {

// `text` with every C0 control but tab, DEL, every C1 control (U+0080 to
// U+009F) and every byte that is not part of valid UTF-8 replaced by U+FFFD.
// Tab stays: it only moves along the line.
std::string terminalText(std::string_view text);

}  // namespace tirm::cli
