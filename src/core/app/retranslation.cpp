/*
 * Keeps re-translation steps sorted by their order number, runs them in that order, and fills the
 * command captions for the current language.
 */
#include "app/retranslation.h"

#include <algorithm>

namespace tv {

// upper_bound finds the first entry with a larger order, so a new step goes after every step of
// equal order: with orders 5, 6, 6, 8, Add(6) inserts at index 3.
int Retranslation::Add(int order, Step step) {
  const int id = nextId_++;
  auto pos = std::upper_bound(entries_.begin(), entries_.end(), order,
                              [](int o, const Entry& e) { return o < e.order; });
  entries_.insert(pos, Entry{id, order, std::move(step)});
  return id;
}

// An id that was never returned, or was already removed, leaves the list unchanged.
void Retranslation::Remove(int id) {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
      entries_.end());
}

void Retranslation::Run() const {
  // A step may register or remove others: run over a copy.
  std::vector<Entry> steps = entries_;
  for (const auto& entry : steps)
    if (entry.step) entry.step();
}

void TranslateCommands(TFTLanguage& language, CommandList& commands, const TextSource& texts,
                       std::u16string_view appTitle, std::u16string_view version) {
  for (auto& command : commands.All())
    language.TranslateAction(command.tag, command.caption, command.hint);
  // This is set after the loop, so it replaces whatever caption TranslateAction gave the About
  // command.
  Command& about = commands[CmdId::AboutAct];
  about.caption =
      texts.Text(about.tag) + u" " + std::u16string(appTitle) + u" " + std::u16string(version);
}

}  // namespace tv
