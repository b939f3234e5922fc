/*
 * Adapts the macro tree's row model to the player's ActionRows interface, turning document indexes
 * into actions and rows and back. Each index is checked against the document's count before an
 * action is looked up, so an out-of-range index gives false or nothing instead of a lookup.
 */
#pragma once
// The macro tree's rows as the player sees them (ActionRows over the row model).
#include "editor/macro_tree_model.h"
#include "playback/player_ports.h"

namespace tv {

class TreeActionRows final : public ActionRows {
 public:
  explicit TreeActionRows(MacroTreeModel& tree) : tree_(tree) {}

  bool HasRow(size_t index) override {
    const MacroDocument& doc = tree_.Document();
    return index < doc.Count() && MacroTreeModel::HasRow(doc.At(index));
  }
  std::optional<size_t> FocusedAction() override {
    TMacroAction* focused = tree_.FocusedAction();
    // An action the tree cannot give an index for also yields nothing.
    return focused ? tree_.IndexOf(*focused) : std::nullopt;
  }
  std::optional<std::pair<size_t, size_t>> SelectedActions() override {
    return tree_.SelectedIndexRange();
  }
  void SelectAction(size_t index) override {
    const MacroDocument& doc = tree_.Document();
    if (index >= doc.Count()) return;
    if (auto row = tree_.RowOf(doc.At(index))) tree_.SelectRow(*row);
  }

 private:
  MacroTreeModel& tree_;
};

}  // namespace tv
