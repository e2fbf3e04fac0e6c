#pragma once
// Results go to standard output, messages and progress to standard error.
#include <cstdio>
#include <string>
#include <unistd.h>

namespace tirm::cli {

inline void out(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}
inline void say(const std::string& line) {
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}
// Progress is drawn only for a person at a terminal.
inline bool progressShown() { return ::isatty(STDERR_FILENO) == 1; }
inline void progress(const std::string& text) {
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
}
inline void progressEnd() { std::fputc('\n', stderr); }

}  // namespace tirm::cli
