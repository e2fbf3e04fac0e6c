// The configuration's subcommands of tirm-cli: read, write and compare.
#include <cstring>
#include <QJsonArray>
#include <QJsonObject>
#include "CliPanel.h"
#include "ConfigDiff.h"
#include "ConfigOperations.h"
#include "ConfigTexts.h"

namespace tirm::cli {
namespace {

bool configSizeAccepted(qint64 size) { return size == static_cast<qint64>(sizeof(ConfigImage)); }

std::optional<ConfigImage> configFromFile(const std::string& file) {
  const std::optional<QByteArray> data =
      readFile(file, configSizeAccepted, configOpenErrorText, configNotAConfigurationText);
  if (!data) return std::nullopt;
  ConfigImage image;
  std::memcpy(image.data(), data->constData(), image.size());
  return image;
}

// The panel's configuration into `image`.
int readPanelConfig(Panel& p, ConfigImage& image) {
  if (const int e = p.run(OpReadConfig, kConfigReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  image = p.session->result<ConfigImage>();
  p.session->acknowledge();
  say(kConfigReadText);
  return kExitOk;
}

int readConfigCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  ConfigImage image;
  if (const int e = readPanelConfig(p, image)) return e;
  // Passwords and phone numbers: the file is its owner's only, as the window's.
  if (!writeFile(a.positional[0], image, true, configCreateErrorText)) return kExitUsage;
  say(kConfigSavedText);
  return kExitOk;
}

int writeConfigCommand(const Arguments& a) {
  // The file is checked before the panel is touched.
  std::optional<ConfigImage> image = configFromFile(a.positional[0]);
  if (!image) return kExitUsage;
  say(kConfigLoadedText);
  Panel p;
  if (const int e = p.openIdentified()) return e;
  // As the window's collection before a write: a fresh checksum.
  updateChecksum(*image);
  const int e = p.run(OpWriteConfig, kConfigWriteFailure, *image);
  p.session->acknowledge();
  if (e == kExitOk) say(kConfigWrittenText);
  return e;
}

int diffConfigCommand(const Arguments& a) {
  const std::string& left = a.positional[0];
  const std::string& right = a.positional[1];
  std::optional<ConfigImage> images[2];
  // Files first: a bad file is refused before the panel is touched.
  for (int i = 0; i < 2; ++i) {
    const std::string& source = i == 0 ? left : right;
    if (source == "panel") continue;
    images[i] = configFromFile(source);
    if (!images[i]) return kExitUsage;
  }
  if (!images[0] || !images[1]) {
    Panel p;
    if (const int e = p.openIdentified()) return e;
    ConfigImage panel;
    if (const int e = readPanelConfig(p, panel)) return e;
    for (auto& image : images)
      if (!image) image = panel;
  }
  const std::vector<std::string> lines = configDifferences(*images[0], *images[1]);
  if (a.has("--json")) {
    QJsonArray list;
    for (const std::string& line : lines) list.append(QString::fromStdString(line));
    printJson(QJsonObject{{"identical", lines.empty()}, {"differences", list}});
  } else {
    for (const std::string& line : lines) out(line);
  }
  return lines.empty() ? kExitOk : kExitPanelFailure;
}

}  // namespace

std::span<const Subcommand> configSubcommands() {
  static const std::vector<Subcommand> table{
      {"read-config", "read-config ФАЙЛ",
       "Читает конфигурацию из прибора и сохраняет её в ФАЙЛ (256 байт, как \"В файл\" в окне; имя берётся\n"
       "как есть, расширение не добавляется). Файл доступен только владельцу; старый файл заменяется\n"
       "только после полной записи.",
       {}, {}, 1, 1, readConfigCommand},
      {"write-config", "write-config ФАЙЛ",
       "Записывает конфигурацию из ФАЙЛА в прибор с новой контрольной суммой, как \"В прибор\" в окне.\n"
       "Файл длиной не 256 байт отвергается (статус 2) до обращения к прибору.",
       {}, {}, 1, 1, writeConfigCommand},
      {"diff-config", "diff-config A B [--json]",
       "Сравнивает две конфигурации; A и B: файлы или слово panel (конфигурация прибора).\n"
       "Печатает каждое различающееся поле под подписью редактора, например\n"
       "  ШС2: тип ШСП → ШСО\n"
       "  Телефон 03: +79123456789 → пусто\n"
       "  --json  {\"identical\": ..., \"differences\": [...]}\n"
       "Статус выхода 0 если конфигурации совпадают, 1 если различаются.",
       {}, {"--json"}, 2, 2, diffConfigCommand},
  };
  return table;
}

}  // namespace tirm::cli
