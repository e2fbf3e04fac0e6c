// The state's and the IMEI's subcommands of tirm-cli.
#include <QJsonArray>
#include <QJsonObject>
#include "CliPanel.h"
#include "FailureText.h"
#include "StateOperations.h"
#include "StateTexts.h"

namespace tirm::cli {
namespace {

int stateCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadState, kStateReadFailure)) {
    p.session->acknowledge();
    return e;
  }
  const auto rows = stateRows(p.session->result<StateRecord>());
  p.session->acknowledge();
  say(kStateReadText);
  if (a.has("--json")) {
    QJsonArray list;
    for (const StateRow& row : rows)
      list.append(QJsonObject{{"parameter", QString::fromStdString(row.parameter)},
                              {"state", QString::fromStdString(row.state)}});
    printJson(list);
  } else {
    for (const StateRow& row : rows) out(row.parameter + ": " + row.state);
  }
  return kExitOk;
}

int imeiCommand(const Arguments& a) {
  Panel p;
  if (const int e = p.openIdentified()) return e;
  if (const int e = p.run(OpReadImei, kImeiReadFailure)) {
    if (p.session->status() == kStatusNoPower) say(kImeiNoPowerText);
    p.session->acknowledge();
    return e;
  }
  const std::string text = imeiText(p.session->result<ImeiBytes>());
  p.session->acknowledge();
  say(kImeiReadText);
  if (a.has("--json")) {
    // The digits: the window's text after its "IMEI: ".
    printJson(QJsonObject{{"imei", QString::fromStdString(text.substr(text.find(": ") + 2))}});
  } else {
    out(text);
  }
  return kExitOk;
}

}  // namespace

std::span<const Subcommand> stateSubcommands() {
  static const std::vector<Subcommand> table{
      {"state", "state [--json]",
       "Читает состояние прибора: ШС1, ШС2, питание и выходы, по строке \"параметр: состояние\".\n"
       "  --json  массив объектов parameter, state",
       {}, {"--json"}, 0, 0, stateCommand},
      {"imei", "imei [--json]",
       "Читает IMEI GSM-модуля прибора.\n"
       "  --json  {\"imei\": \"...\"}",
       {}, {"--json"}, 0, 0, imeiCommand},
  };
  return table;
}

}  // namespace tirm::cli
