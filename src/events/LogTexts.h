#pragma once
// What the event log's and the clock's operations and files say, for the
// window and the command line alike.
#include <string>

namespace tirm {

inline constexpr const char* kLogReadingText = "Чтение событий прибора...";
inline constexpr const char* kLogReadText = "Регистратор успешно прочитан";
inline constexpr const char* kLogEmptyText = "Регистратор не содержит событий";
inline constexpr const char* kLogReadFailure = "Ошибка чтения регистратора (";
inline constexpr const char* kClockSetText = "Время успешно установленно";
inline constexpr const char* kClockSetFailure = "Ошибка записи времени (";
inline constexpr const char* kJournalSavedText = "Журнал успешно сохранен в файл";
inline constexpr const char* kJournalLoadedText = "Журнал успешно прочитан из файла";
inline constexpr const char* kReportSavedText = "Журнал успешно сохранен";
inline constexpr const char* kTableSavedText = "Таблица успешно сохранена";
inline constexpr const char* kClockTextRefused =
    "Время не записано: в поле должны стоять действительные дата и время в виде "
    "ГГГГ.ММ.ДД чч:мм:сс, например 2024.03.15 10:20:30.";

// File messages; `name` is the file name without its folder.
inline std::string logCreateErrorText(const std::string& name) { return "Не удалось создать файл: " + name; }
inline std::string journalOpenErrorText(const std::string& name) { return "Не удалось открыть файл: " + name; }
inline std::string notAJournalText(const std::string& name) { return "Файл " + name + " не является журналом!"; }

}  // namespace tirm
