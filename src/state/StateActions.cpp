#include "StateActions.h"

#include <QPushButton>

#include "Dialogs.h"
#include "StateTab.h"
#include "StateOperations.h"
#include "StateTexts.h"

namespace tirm {

StateActions::StateActions(Controller& c, StateTab& tab) : controller_(c), tab_(tab) {
  c.bind(tab.readDevice, c.addDispatch({"state.readDevice", kIdle | kIdentified, [&c] { c.post(OpReadState); }}));
  c.bind(tab.readImei, c.addDispatch({"state.readImei", kIdle | kIdentified, [&c] { c.post(OpReadImei); }}));

  // A failed read keeps the rows and the IMEI line as they were.
  c.addCompletion({OpReadState, kStateReadText, kStateReadFailure,
                   [this] { tab_.showState(controller_.mailbox().data<StateRecord>()); }, nullptr});
  c.addCompletion({OpReadImei, kImeiReadText, kImeiReadFailure,
                   [this] { tab_.showImei(controller_.mailbox().data<ImeiBytes>()); }, [this] { imeiFailed(); }});
}

void StateActions::imeiFailed() {
  if (controller_.mailbox().frame.status() == kStatusNoPower)
    controller_.dialogs().message(MessageKind::Warning, QString::fromUtf8(kImeiNoPowerTitle),
                                  QString::fromUtf8(kImeiNoPowerText));
}

}  // namespace tirm
