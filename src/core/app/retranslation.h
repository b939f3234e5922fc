#pragma once
// The main window's re-translation routine: the steps every language change runs, in order.
// The main window's own steps come first (its form, the shared text tables, the command
// captions, the About caption); windows created later register theirs here.
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "i18n/language.h"
#include "platform/text_source.h"

namespace tv {

// Step order of the registered steps (ties keep registration order).
enum RetranslationStep : int {
  kStepRibbon = 5,          // tab, group and special-control captions
  kStepTreeColumns = 6,     // column i of the macro tree: txt::ColumnAction + i
  kStepSettingsDialog = 7,  // the settings dialog's own re-translation
  kStepOtherWindows = 8,    // anything else that is open
};

class Retranslation {
 public:
  using Step = std::function<void()>;
  // Returns an id for Remove.
  int Add(int order, Step step);
  void Remove(int id);
  void Run() const;

 private:
  struct Entry {
    int id;
    int order;
    Step step;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

// Commands: each caption from its tag (TranslateAction; a tag of 0 keeps the designed caption),
// then the About caption: UI text 418, the application title and the version.
void TranslateCommands(TFTLanguage& language, CommandList& commands, const TextSource& texts,
                       std::u16string_view appTitle, std::u16string_view version);

}  // namespace tv
