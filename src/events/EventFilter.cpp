#include "EventFilter.h"

#include <algorithm>

namespace tirm {

std::string foldCase(std::string_view utf8) {
  std::string out(utf8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c + 32);
    } else if ((c == 0xD0 || c == 0xD1) && i + 1 < out.size()) {
      auto& next = reinterpret_cast<unsigned char&>(out[i + 1]);
      // А-П (D0 90-9F) go to а-п (D0 B0-BF), Р-Я (D0 A0-AF) to р-я
      // (D1 80-8F), Ѐ-Џ (D0 80-8F) to ѐ-џ (D1 90-9F).
      if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
        next = static_cast<unsigned char>(next + 0x20);
      } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
        c = 0xD1;
        next = static_cast<unsigned char>(next - 0x20);
      } else if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
        c = 0xD1;
        next = static_cast<unsigned char>(next + 0x10);
      }
      ++i;
    }
  }
  return out;
}

namespace {

// As eventDateText writes it, without a string per record.
void appendDate(std::string& out, const EventRecord& r) {
  const auto nibble = [&out](int v) {
    if (v > 9) out += '1', v -= 10;
    out += static_cast<char>('0' + v);
  };
  static constexpr char kAfter[6] = {0, ':', ':', ' ', '.', '.'};
  out += "20";
  for (int i = 5; i >= 0; --i) {
    nibble(r[static_cast<std::size_t>(i)] >> 4);
    nibble(r[static_cast<std::size_t>(i)] & 0x0F);
    if (kAfter[i]) out += kAfter[i];
  }
}

}  // namespace

EventIndex::EventIndex(const EventList& events) {
  // An event's text depends on its code and loop only: each is folded once.
  std::vector<std::string> folded(256 * 64);
  std::vector<bool> made(256 * 64);
  rows_.reserve(events.size());
  starts_.reserve(events.size() + 1);
  splits_.reserve(events.size());
  text_.reserve(events.size() * 48);
  for (const EventRecord& r : events) {
    rows_.push_back({eventDay(r).value_or(-1), eventHour(r).value_or(-1),
                     eventHasLoop(r) ? eventLoop(r) : kNoLoop, static_cast<uint8_t>(eventGroup(r)),
                     static_cast<uint8_t>(eventRowColour(r))});
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    appendDate(text_, r);
    splits_.push_back(static_cast<uint32_t>(text_.size()));
    const std::size_t kind = std::size_t{eventCode(r)} << 6 | eventLoop(r);
    if (!made[kind]) {
      folded[kind] = foldCase(eventDescription(r));
      made[kind] = true;
    }
    text_ += folded[kind];
  }
  starts_.push_back(static_cast<uint32_t>(text_.size()));
}

bool EventIndex::keeps(const Row& row, const EventCriteria& c) const {
  if (c.loop && row.loop != *c.loop) return false;
  if (c.group && row.group != static_cast<uint8_t>(*c.group)) return false;
  if ((c.from || c.to) && row.day < 0) return false;
  if (c.from && row.day < *c.from) return false;
  if (c.to && row.day > *c.to) return false;
  return true;
}

std::vector<int> EventIndex::match(const EventCriteria& criteria) const {
  const std::string needle = foldCase(criteria.text);
  const std::string_view all = text_;
  std::vector<int> kept;
  kept.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!keeps(rows_[i], criteria)) continue;
    if (!needle.empty() && all.substr(starts_[i], splits_[i] - starts_[i]).find(needle) == std::string_view::npos &&
        all.substr(splits_[i], starts_[i + 1] - splits_[i]).find(needle) == std::string_view::npos)
      continue;
    kept.push_back(static_cast<int>(i));
  }
  return kept;
}

std::vector<uint8_t> EventIndex::loops() const {
  bool seen[256] = {};
  for (const Row& r : rows_)
    if (r.loop != kNoLoop) seen[r.loop] = true;
  std::vector<uint8_t> out;
  for (int l = 0; l < 256; ++l)
    if (seen[l]) out.push_back(static_cast<uint8_t>(l));
  return out;
}

std::optional<DayNumber> EventIndex::firstDay() const {
  std::optional<DayNumber> first;
  for (const Row& r : rows_)
    if (r.day >= 0 && (!first || r.day < *first)) first = r.day;
  return first;
}

std::optional<DayNumber> EventIndex::lastDay() const {
  std::optional<DayNumber> last;
  for (const Row& r : rows_)
    if (r.day >= 0 && (!last || r.day > *last)) last = r.day;
  return last;
}

}  // namespace tirm
