// What tirm-cli's text lines show of pieces it does not control: text passes
// unchanged, anything a terminal would obey is shown as U+FFFD.
#include <gtest/gtest.h>

#include "TerminalText.h"

namespace tirm::cli {
namespace {

TEST(TerminalText, TextPassesAndControlsAreShownAsReplacementCharacters) {
  struct Case {
    const char* what;
    std::string in;
    std::string shown;
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const Case cases[] = {
      {"Cyrillic text", "Обновление ПО успешно завершено", "Обновление ПО успешно завершено"},
      {"spaces, tab and punctuation", "ШС2:\tтип ШСП → ШСО, «да»", "ШС2:\tтип ШСП → ШСО, «да»"},
      {"no-break space and a four-byte character", "a\xC2\xA0" "b\xF0\x9F\x94\x91", "a\xC2\xA0" "b\xF0\x9F\x94\x91"},
      {"empty", "", ""},
      {"terminal title", "\x1B]0;title\x07", r + "]0;title" + r},
      {"clear screen and colour", "\x1B[2J\x1B[32mok\x1B[0m", r + "[2J" + r + "[32mok" + r + "[0m"},
      {"forged line", "+7912\nforged", "+7912" + r + "forged"},
      {"carriage return and backspace", "a\rb\bc", "a" + r + "b" + r + "c"},
      {"NUL", std::string("a\0b", 3), "a" + r + "b"},
      {"DEL", "a\x7F", "a" + r},
      {"C1 CSI and NEL as characters", "\xC2\x9B" "2J\xC2\x85", r + "2J" + r},
      {"C1 CSI as a lone byte", "\x9B" "2J", r + "2J"},
      {"cut-off sequence", "ok\xD0", "ok" + r},
      {"overlong slash", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalText(c.in), c.shown) << c.what;
}

}  // namespace
}  // namespace tirm::cli
