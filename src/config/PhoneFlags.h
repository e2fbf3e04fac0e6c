#pragma once
// The 13 flags of a phone slot: bit n of its PhoneFlags word is column n.
#include <array>

namespace tirm {

struct PhoneFlagColumn {
  const char* heading;
  const char* tooltip;
};

inline constexpr int kPhoneSlots = 10;
inline constexpr int kPhoneFlagCount = 13;

inline constexpr std::array<PhoneFlagColumn, kPhoneFlagCount> kPhoneFlagColumns{{
    {"SMS", "Отправка SMS"},
    {"GSM", "Голосовое сообщение"},
    {"Упр.", "Управление по SMS"},
    {"Трев.", "Извещение о событии: Тревога ШСО"},
    {"Наруш.", "Извещение о событиях ШСО с задержкой"},
    {"Пож.", "Извещение о событии: Пожаре ШСП"},
    {"Вним.", "Извещение о событии: Внимание ШСП"},
    {"Неиспр.", "Извещение о событии: Неисправность ШСП"},
    {"Пит.", "Извещение о событиях питания прибора"},
    {"Сер.", "Извещение о сервисных событиях"},
    {"Темп.", "Извещения о температуре"},
    {"Врм.", "Включать в извещения время регистрации события"},
    {"ФИО", "Включать в извещение ФИО владельцев ключей ТМ"},
}};

}  // namespace tirm
