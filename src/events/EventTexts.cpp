#include "EventTexts.h"

#include <iterator>

namespace tirm {
namespace {

struct EventKind {
  const char* text;
  bool loopAppended;
  RowColour colour;
  EventGroup group;
};

using enum RowColour;
using enum EventGroup;

// Indexed by the event code; codes past the end are unknown events. The
// group names what the event is about; the four row colours mark how urgent
// it is, so a group holds events of several colours: a mains loss (red) and
// its return (green) are both power, the siren started (blue) is an alarm.
constexpr EventKind kEventKinds[] = {
    {"220 норма", false, Green, Power},
    {"Нет сети 220", false, Red, Power},
    {"АКБ норма", false, Green, Power},
    {"АКБ неисправен", false, Red, Power},
    {"Выход <+12> рабочий", false, Green, Fault},
    {"Выход <+12> неисправен", false, Cyan, Fault},
    {"Выход <-С> рабочий", false, Green, Fault},
    {"Выход <-С> неисправен", false, Cyan, Fault},
    {"Выход <-Т> рабочий", false, Green, Fault},
    {"Выход <-Т> неисправен", false, Cyan, Fault},
    {"Снят с охраны ШС", true, Blue, Arming},
    {"Взятие охранный ШС", true, Blue, Arming},
    {"Норма ШС", true, Blue, Arming},
    {"Внимание пожарный ШС", true, Cyan, Alarm},
    {"Пожар ШС", true, Red, Alarm},
    {"Неисправность пожарный ШС", true, Cyan, Fault},
    {"Нарушен охранный ШС", true, Cyan, Alarm},
    {"Тревога охранный ШС", true, Red, Alarm},
    {"Запущено оповещение", false, Blue, Alarm},
    {"Остановлено оповещение", false, Blue, Alarm},
    {"Ручной Реле1 - Включено", false, Blue, Service},
    {"Ручной Реле1 - Выключено", false, Blue, Service},
    {"Ручной Реле2 - Включено", false, Blue, Service},
    {"Ручной Реле2 - Выключено", false, Blue, Service},
    {"Ручной Реле3 - Включено", false, Blue, Service},
    {"Ручной Реле3 - Выключено", false, Blue, Service},
    {"Термо Реле1 - Включено", false, Green, Service},
    {"Термо Реле1 - Выключено", false, Green, Service},
    {"Термо Реле2 - Включено", false, Green, Service},
    {"Термо Реле2 - Выключено", false, Green, Service},
    {"Термо Реле3 - Включено", false, Green, Service},
    {"Термо Реле3 - Выключено", false, Green, Service},
    {"Прибор включен", false, Green, Power},
    {"Установлены часы", false, Blue, Service},
    {"Конфигурирование", false, Blue, Service},
    {"Температура ниже минимума", false, Red, Fault},
    {"Температура выше максимума", false, Red, Fault},
};
static_assert(std::size(kEventKinds) == 37, "codes 0 to 36");
constexpr EventGroupName kGroupNames[] = {
    {Alarm, "Тревоги"}, {Fault, "Неисправности"}, {Arming, "Взятие и снятие"}, {Power, "Питание"}, {Service, "Служебные"},
};
constexpr EventKind kUnknownEvent{"Неизвестное событие", false, Cyan, Service};

const EventKind& kindOf(const EventRecord& r) {
  const std::size_t code = eventCode(r);
  return code < std::size(kEventKinds) ? kEventKinds[code] : kUnknownEvent;
}

void appendDigits(std::string& out, uint8_t byte) {
  out += std::to_string(byte >> 4);
  out += std::to_string(byte & 0x0F);
}

}  // namespace

std::string eventDateText(const EventRecord& r) {
  std::string out = "20";
  appendDigits(out, r[5]);
  out += '.';
  appendDigits(out, r[4]);
  out += '.';
  appendDigits(out, r[3]);
  out += ' ';
  appendDigits(out, r[2]);
  out += ':';
  appendDigits(out, r[1]);
  out += ':';
  appendDigits(out, r[0]);
  return out;
}

std::string eventDescription(const EventRecord& r) {
  const EventKind& kind = kindOf(r);
  std::string text = kind.text;
  if (kind.loopAppended) text += std::to_string(eventLoop(r));
  return text;
}

bool eventHasLoop(const EventRecord& r) { return kindOf(r).loopAppended; }

RowColour eventRowColour(const EventRecord& r) { return kindOf(r).colour; }

EventGroup eventGroup(const EventRecord& r) { return kindOf(r).group; }

std::span<const EventGroupName> eventGroups() { return kGroupNames; }

EventTextResult eventText(const EventRecord& r, bool reportForm) {
  return {eventDateText(r) + (reportForm ? "\n\t" : "\n") + eventDescription(r), eventRowColour(r)};
}

}  // namespace tirm
