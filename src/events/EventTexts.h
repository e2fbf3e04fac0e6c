#pragma once
// The Russian renderings of an event record for the list and the report.
#include <span>
#include <string>

#include "EventRecord.h"
#include "RowColour.h"

namespace tirm {

// What an event is about, as the log's kind filter offers it. The event
// table gives each code its group beside its row colour.
enum class EventGroup { Alarm, Fault, Arming, Power, Service };

struct EventGroupName {
  EventGroup group;
  const char* name;
};
// Every group in the filter's order, with the name the filter shows.
std::span<const EventGroupName> eventGroups();

// "20YY.MM.DD hh:mm:ss" from the record's twelve digits, each nibble as its
// decimal text: nothing is cut, so a nibble above 9 takes two characters.
std::string eventDateText(const EventRecord& r);

// The event's text from the code table; loop events (codes 10-17) carry the
// loop number right after it ("Норма ШС12").
std::string eventDescription(const EventRecord& r);
// Whether the event is a loop's (its text carries the loop number).
bool eventHasLoop(const EventRecord& r);
RowColour eventRowColour(const EventRecord& r);
EventGroup eventGroup(const EventRecord& r);

struct EventTextResult {
  std::string text;
  RowColour colour;
};

// List form: date, LF, event text. Report form: date, LF, tab, event text.
EventTextResult eventText(const EventRecord& r, bool reportForm);

}  // namespace tirm
