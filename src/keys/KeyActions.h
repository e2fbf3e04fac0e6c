#pragma once
// The key tab's actions: the key table read from and written to the panel,
// key files, the key editor and the wait for a key at the panel's reader.
#include <memory>

#include "Controller.h"
#include "KeyReadWindow.h"
#include "KeyRecord.h"

namespace tirm {

class KeyEditWindow;
class KeysTab;

class KeyActions : public FeatureActions {
 public:
  KeyActions(Controller& controller, KeysTab& tab);
  void startup(StartupStep step) override;
  void showKeyList(int row);

  // Opens the editor for slot 0..31 and runs it until it closes.
  void editKey(int slot);
  // Run by the editor's "Считать ключ через прибор".
  void readKeyAtReader(KeyEditWindow& editor);
  // The reader wait's clock; tests give one that ticks in simulated seconds.
  void setReaderTicker(std::unique_ptr<SecondTicker> ticker) { ticker_ = std::move(ticker); }

  // The key table the tab shows and edits.
  KeyList& keys() { return keys_; }

 private:
  void writeToDevice();
  void readFromFile();
  void writeToFile();
  void saveEdited(KeyEditWindow& editor, int slot);
  void removeEdited(KeyEditWindow& editor, int slot);
  void editorSink();

  Controller& controller_;
  KeysTab& tab_;
  std::unique_ptr<SecondTicker> ticker_ = std::make_unique<TimerTicker>();
  KeyList keys_ = emptyKeyList();
};

}  // namespace tirm
