#include "editor/bulk_edit.h"

#include <algorithm>
#include <unordered_set>

namespace tv {

namespace {

ActionSequence& Seq(MacroTreeModel& tree) { return tree.Document().Sequence(); }

}  // namespace

void DeleteActions(MacroTreeModel& tree, const std::vector<TMacroAction*>& actions,
                   size_t bulkFrom) {
  if (actions.empty()) return;
  MacroDocument& doc = tree.Document();
  if (actions.size() < bulkFrom) {
    // One by one, from the back: positions before a deleted action stay valid, and a path's
    // followers (which stand after their head) are gone before the head is.
    std::vector<size_t> indexes;
    indexes.reserve(actions.size());
    for (TMacroAction* a : actions)
      if (auto index = doc.IndexOf(*a)) indexes.push_back(*index);
    std::sort(indexes.begin(), indexes.end());
    tree.BeginUpdate();
    for (size_t i = indexes.size(); i-- > 0;) tree.DeleteActionAt(indexes[i]);
    tree.EndUpdate();
    return;
  }
  std::unordered_set<const TMacroAction*> doomed(actions.begin(), actions.end());
  tree.BeginUpdate();
  // Rows first, all together: the row model then only drops its references as each action
  // goes, instead of locating each row in the list.
  Seq(tree).RewriteMarks([&](size_t, TMacroAction& a, ActionMarks& marks) {
    if (!doomed.count(&a)) return;
    marks = static_cast<ActionMarks>(marks & ~(kMarkRow | kMarkSelected));
    a.SetNode(kNoNode);
  });
  doc.DeleteActionsIf([&](const TMacroAction& a) { return doomed.count(&a) != 0; });
  tree.AdoptSequenceChanges();
  tree.EndUpdate();
}

void TakeRows(MacroTreeModel& tree, const std::vector<TMacroAction*>& actions) {
  if (actions.empty()) return;
  tree.BeginUpdate();
  if (actions.size() < 64) {
    for (TMacroAction* a : actions) {
      auto index = tree.IndexOf(*a);
      if (!index) continue;
      Seq(tree).SetMarks(*index, kMarkRow | kMarkSelected, false);
      a->SetNode(kNoNode);
    }
  } else {
    std::unordered_set<const TMacroAction*> set(actions.begin(), actions.end());
    Seq(tree).RewriteMarks([&](size_t, TMacroAction& a, ActionMarks& marks) {
      if (!set.count(&a)) return;
      marks = static_cast<ActionMarks>(marks & ~(kMarkRow | kMarkSelected));
      a.SetNode(kNoNode);
    });
  }
  tree.AdoptSequenceChanges();
  tree.EndUpdate();
}

ListRebuild::ListRebuild(MacroTreeModel& tree) : tree_(tree) {
  ActionSequence& seq = Seq(tree_);
  std::vector<ActionMarks> marks;
  marks.reserve(seq.size());
  seq.RewriteMarks([&](size_t, TMacroAction&, ActionMarks& m) { marks.push_back(m); });
  auto all = seq.RemoveIf([](const TMacroAction&) { return true; });
  entries_.resize(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    entries_[i].action = std::move(all[i]);
    entries_[i].marks = marks[i];
  }
}

ListRebuild::~ListRebuild() {
  if (!committed_) Commit();
}

void ListRebuild::Commit() {
  if (committed_) return;
  committed_ = true;
  ActionSequence& seq = Seq(tree_);
  std::vector<std::unique_ptr<TMacroAction>> actions;
  actions.reserve(entries_.size());
  for (auto& e : entries_) actions.push_back(std::move(e.action));
  seq.Assign(std::move(actions));
  seq.RewriteMarks([&](size_t index, TMacroAction& a, ActionMarks& marks) {
    // Assign set the kind marks from the kinds; the rest comes from the entry.
    marks = static_cast<ActionMarks>((entries_[index].marks & ~kKindMarks) | (marks & kKindMarks));
    if (!(marks & kMarkRow)) marks = static_cast<ActionMarks>(marks & ~kMarkSelected);
    a.SetNode((marks & kMarkRow) ? kRowNode : kNoNode);
  });
  entries_.clear();
  tree_.AdoptSequenceChanges();
}

}  // namespace tv

namespace tv {

// The row model's side of the helpers above (declared with its operations): after the list's
// actions, rows or selection marks were changed directly, forget the focus and the selection
// anchor where they lost their rows, and tell the view and the main window once.
void MacroTreeModel::AdoptSequenceChanges() {
  BeginUpdate();
  if (anchor_ && !HasRow(*anchor_)) anchor_ = nullptr;
  if (focused_ && !HasRow(*focused_)) FocusChangedTo(nullptr);
  RowsChangedFrom(0);
  pendingRepaintAll_ = true;
  pendingSelection_ = true;
  EndUpdate();
}

}  // namespace tv
