#include "RegexFilter.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace tirm {

struct RegexFilter::Impl {
  pcre2_code* code = nullptr;
};

RegexFilter::RegexFilter(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF, &error, &offset, nullptr);
  if (!impl_->code) throw std::invalid_argument("bad filter pattern");
}

RegexFilter::~RegexFilter() { pcre2_code_free(impl_->code); }

std::string RegexFilter::apply(std::string_view utf8) const {
  // The result is never longer than the input: every match is removed.
  std::string out(utf8.size() + 1, '\0');
  PCRE2_SIZE outLen = out.size();
  const int rc = pcre2_substitute(
      impl_->code, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0,
      PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr,
      reinterpret_cast<PCRE2_SPTR>(""), 0, reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
  if (rc < 0) {
    // Invalid UTF-8 cannot be matched; keep only the ASCII bytes that the
    // pattern would keep, byte by byte.
    std::string kept;
    for (char c : utf8) {
      if (static_cast<unsigned char>(c) >= 0x80) continue;
      const std::string one(1, c);
      if (apply(one) == one) kept += c;
    }
    return kept;
  }
  out.resize(outLen);
  return out;
}

std::optional<std::string> RegexFilter::changed(std::string_view utf8) const {
  std::string filtered = apply(utf8);
  if (filtered == utf8) return std::nullopt;
  return filtered;
}

const RegexFilter& phoneDigitsFilter() {
  static const RegexFilter filter("[^0-9+]");
  return filter;
}

const RegexFilter& keyCodeFilter() {
  static const RegexFilter filter("[^0-9A-Fa-f]");
  return filter;
}

}  // namespace tirm
