#pragma once
// The rows of the macro view as the document alone decides them: every action whose kind
// passes the view filter has one, except a mouse move right after another mouse move (it
// belongs to the path row above it). Nothing is focused or selected. Serves the player where no
// macro tree is connected.
#include "macro/macro_document.h"
#include "playback/player_ports.h"

namespace tv {

class DocumentRows final : public ActionRows {
 public:
  explicit DocumentRows(const MacroDocument& doc) : doc_(doc) {}

  bool HasRow(size_t index) override {
    if (index >= doc_.Count()) return false;
    const TMacroAction& a = doc_.At(index);
    if (!doc_.IsActionVisible(a)) return false;
    return !(a.ActionType() == atMouseMove && index > 0 &&
             doc_.At(index - 1).ActionType() == atMouseMove);
  }
  std::optional<size_t> FocusedAction() override { return std::nullopt; }
  std::optional<std::pair<size_t, size_t>> SelectedActions() override { return std::nullopt; }
  void SelectAction(size_t) override {}

 private:
  const MacroDocument& doc_;
};

}  // namespace tv
