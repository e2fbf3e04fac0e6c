#pragma once
// Removes every match of a character-class pattern from a text (PCRE2, UTF-8).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tirm {

class RegexFilter {
 public:
  explicit RegexFilter(std::string_view pattern);
  ~RegexFilter();
  RegexFilter(const RegexFilter&) = delete;
  RegexFilter& operator=(const RegexFilter&) = delete;

  // The text with every match removed.
  std::string apply(std::string_view utf8) const;
  // The filtered text only when it differs from the input: the caller then
  // writes it back and puts the caret after its last character.
  std::optional<std::string> changed(std::string_view utf8) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The two filters of the main window.
const RegexFilter& phoneDigitsFilter();  // "[^0-9+]"
const RegexFilter& keyCodeFilter();      // "[^0-9A-Fa-f]"

}  // namespace tirm
