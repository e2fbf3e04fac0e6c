// The key table's subcommands of tirm-cli.
#include <span>
#include "CliPanel.h"
#include "KeyFile.h"
#include "KeyOperations.h"
#include "KeyTexts.h"

namespace tirm::cli {
namespace {

int readKeysCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadKeys, kKeysReadFailure, emptyKeyList())) {
    p.session->acknowledge();
    return e;
  }
  const KeyList keys = p.session->result<KeyList>();
  p.session->acknowledge();
  say(kKeysReadText);
  // Key codes open doors: the file is its owner's only, as the window's.
  if (!writeFile(a.positional[0], keyFileBytes(keys), true, keyCreateErrorText)) return kExitUsage;
  say(kKeysSavedText);
  return kExitOk;
}

int writeKeysCommand(const Arguments& a) {
  const std::optional<QByteArray> data =
      readFile(a.positional[0], [](qint64 size) { return size == static_cast<qint64>(kKeyFileSize); },
               keyOpenErrorText, notAKeyListText);
  if (!data) return kExitUsage;
  const std::optional<KeyList> keys = keyListFromFile(
      std::span(reinterpret_cast<const uint8_t*>(data->constData()), static_cast<std::size_t>(data->size())));
  if (!keys) return kExitUsage;
  say(kKeysLoadedText);
  Panel p;
  if (const int e = p.openIdentified()) return e;
  const int e = p.run(OpWriteKeys, kKeysWriteFailure, *keys);
  p.session->acknowledge();
  if (e == kExitOk) say(kKeysWrittenText);
  return e;
}

}  // namespace

std::span<const Subcommand> keySubcommands() {
  static const std::vector<Subcommand> table{
      {"read-keys", "read-keys ФАЙЛ",
       "Читает 32 ключа Touch Memory из прибора и сохраняет их в ФАЙЛ (1024 байта, как в окне);\n"
       "файл доступен только владельцу.",
       {}, {}, 1, 1, readKeysCommand},
      {"write-keys", "write-keys ФАЙЛ",
       "Записывает ключи из ФАЙЛА (1024 байта) в прибор. Файл другой длины отвергается (статус 2)\n"
       "до обращения к прибору.",
       {}, {}, 1, 1, writeKeysCommand},
  };
  return table;
}

}  // namespace tirm::cli
