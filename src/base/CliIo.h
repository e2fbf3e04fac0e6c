#pragma once
// Results go to standard output, messages and progress to standard error.
// Text lines pass through terminalText(): they carry pieces from files and
// from the panel. JSON and the program's own help are written as they are.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "TerminalText.h"

namespace tirm::cli {

inline void writeLine(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

inline void out(const std::string& line) { writeLine(stdout, terminalText(line)); }
inline void say(const std::string& line) {
  std::fflush(stdout);
  writeLine(stderr, terminalText(line));
}
// JSON escapes its own control characters; help is the program's own text of many lines.
inline void outVerbatim(const std::string& text) { writeLine(stdout, text); }
inline void sayVerbatim(const std::string& text) {
  std::fflush(stdout);
  writeLine(stderr, text);
}
// Progress is drawn only for a person at a terminal.
inline bool progressShown() { return ::isatty(STDERR_FILENO) == 1; }
inline void progress(const std::string& text) {
  std::fprintf(stderr, "\r%s\033[K", terminalText(text).c_str());
  std::fflush(stderr);
}
inline void progressEnd() { std::fputc('\n', stderr); }

}  // namespace tirm::cli
