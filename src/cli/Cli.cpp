#include "Cli.h"

#include <QJsonObject>
#include <algorithm>
#include <optional>

#include "CliPanel.h"
#include "Program.h"

namespace tirm::cli {
namespace {

int statusCommand(const Arguments& a) {
  int seconds = 0;
  if (const std::string* wait = a.value("--wait")) {
    bool ok = false;
    seconds = QString::fromStdString(*wait).toInt(&ok);
    if (!ok || seconds < 0) {
      say("--wait: нужно целое число секунд не меньше 0");
      return kExitUsage;
    }
  }
  Panel p;
  if (const int e = p.open(std::chrono::seconds(seconds), [](const PanelStatus& s) { return s.identified; })) return e;
  const PanelStatus& s = p.status;
  if (a.has("--json")) {
    printJson(QJsonObject{{"connection", QString::fromStdString(s.connectionText)},
                          {"deviceType", QString::fromStdString(s.deviceTypeText)},
                          {"operation", QString::fromStdString(s.operationText)},
                          {"present", s.present},
                          {"identified", s.identified}});
  } else {
    out(s.connectionText);
    out(s.deviceTypeText);
    if (!s.operationText.empty()) out(s.operationText);
  }
  return s.identified ? kExitOk : s.present ? kExitPanelFailure : kExitNoPanel;
}

const Subcommand kStatus{"status", "status [--wait СЕКУНДЫ] [--json]",
       "Ищет прибор и печатает то, что показала бы строка состояния окна: подключение и тип прибора.\n"
       "  --wait СЕКУНДЫ  ждать поддерживаемый прибор до стольких секунд (по умолчанию: один опрос)\n"
       "  --json          результат одной строкой JSON: connection, deviceType, operation, present, identified\n"
       "Статус выхода 0 только для опознанного поддерживаемого прибора, 1 для неподдерживаемого,\n"
       "3 если прибора нет.",
       {"--wait"}, {"--json"}, 0, 0, statusCommand};

// The connection's own subcommand, then every feature's in the list's order.
const std::vector<Subcommand>& subcommands() {
  static const std::vector<Subcommand> table = [] {
    std::vector<Subcommand> t{kStatus};
    for (const FeatureCore* core : featureCores())
      for (const Subcommand& c : core->subcommands()) t.push_back(c);
    return t;
  }();
  return table;
}

// Every subcommand talks to the panel (diff-config when a side is "panel"),
// so each takes --fast; the parser adds it rather than every feature's table.
constexpr const char* kFastOption = "--fast";
constexpr const char* kFastHelp =
    "  --fast          быстрый обмен: состояние прибора читается сразу после запроса, затем с растущими\n"
    "                  паузами (1, 2, 5, 10, 20, 50 мс), а не через 50 мс перед каждым чтением; если прибор\n"
    "                  с ним работает неправильно, не указывайте --fast\n";

std::string synopsis(const Subcommand& c) { return std::string(c.synopsis) + " [--fast]"; }

constexpr const char* kCommonHelp =
    "Результаты печатаются на стандартный вывод, сообщения и ход работы - на стандартный вывод ошибок.\n"
    "Статус выхода: 0 успех; 1 прибор сообщил об ошибке (печатается текст ошибки окна со статусом и\n"
    "командой); 2 неверный вызов или негодный файл; 3 прибор не найден, либо с ним работает окно\n"
    "Конфигуратора или другой tirm-cli.\n";

std::string subcommandHelp(const Subcommand& c) {
  return "Использование: tirm-cli " + synopsis(c) + "\n\n" + c.help + "\n" + kFastHelp;
}

std::optional<std::string> parse(const Subcommand& c, const std::vector<std::string>& args, Arguments& a) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (c.valued.count(arg)) {
      if (i + 1 >= args.size()) return arg + ": нужно значение";
      a.values[arg] = args[++i];
    } else if (c.flags.count(arg) || arg == kFastOption) {
      a.flags.insert(arg);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      return "неизвестный параметр " + arg;
    } else {
      a.positional.push_back(arg);
    }
  }
  if (a.positional.size() < c.minPositional || a.positional.size() > c.maxPositional)
    return "неверное число аргументов";
  return std::nullopt;
}

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

std::string fullHelp() {
  std::string text =
      "Использование: tirm-cli ПОДКОМАНДА [ПАРАМЕТРЫ]\n"
      "Работа с прибором ТИРМ-2 GSM без окна: настройка, чтение, сравнение конфигураций.\n"
      "Подробно о подкоманде: tirm-cli ПОДКОМАНДА --help\n\n";
  for (const Subcommand& c : subcommands()) text += "  " + synopsis(c) + "\n";
  text += "\n";
  text += kCommonHelp;
  for (const Subcommand& c : subcommands()) text += "\n" + subcommandHelp(c);
  return text;
}

int run(const std::vector<std::string>& given) {
  useOperations(programOperations());
  // --fast may also come before the subcommand, as the option of them all.
  const bool fastFirst = !given.empty() && given[0] == kFastOption;
  std::vector<std::string> args(given.begin() + (fastFirst ? 1 : 0), given.end());
  if (fastFirst && !args.empty() && !isHelp(args[0])) args.emplace_back(kFastOption);
  if (args.empty()) {
    sayVerbatim(fullHelp());
    return kExitUsage;
  }
  if (isHelp(args[0])) {
    std::fputs(fullHelp().c_str(), stdout);
    return kExitOk;
  }
  const auto& table = subcommands();
  const auto it = std::find_if(table.begin(), table.end(), [&](const Subcommand& c) { return args[0] == c.name; });
  if (it == table.end()) {
    say("tirm-cli: неизвестная подкоманда " + args[0] + " (см. tirm-cli --help)");
    return kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (std::any_of(rest.begin(), rest.end(), isHelp)) {
    std::fputs(subcommandHelp(*it).c_str(), stdout);
    return kExitOk;
  }
  Arguments a;
  if (const auto error = parse(*it, rest, a)) {
    say("tirm-cli " + std::string(it->name) + ": " + *error);
    sayVerbatim(subcommandHelp(*it));
    return kExitUsage;
  }
  useRhythm(a.has(kFastOption) ? StatusRhythm::Fast : StatusRhythm::Standard);
  return it->run(a);
}

}  // namespace tirm::cli
