#include "EventCsv.h"

#include "EventTexts.h"

namespace tirm {
namespace {

std::string field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void appendRow(std::string& out, std::size_t number, const EventRecord& r) {
  out += std::to_string(number);
  out += ',';
  out += field(eventDateText(r));
  out += ',';
  out += field(eventDescription(r));
  out += ',';
  if (eventHasLoop(r)) out += std::to_string(eventLoop(r));
  out += "\r\n";
}

std::string header(std::size_t rows) {
  std::string out = "\xEF\xBB\xBF";
  out += kEventCsvHeader;
  out += "\r\n";
  out.reserve(out.size() + rows * 56);
  return out;
}

}  // namespace

std::string eventsCsv(const EventList& events) {
  std::string out = header(events.size());
  std::size_t number = 0;
  for (const EventRecord& r : events) appendRow(out, ++number, r);
  return out;
}

std::string eventsCsv(const EventList& events, std::span<const int> rows) {
  std::string out = header(rows.size());
  for (const int row : rows) appendRow(out, static_cast<std::size_t>(row) + 1, events.at(static_cast<std::size_t>(row)));
  return out;
}

}  // namespace tirm
