#include "editor/bulk_edit.h"

#include <algorithm>

namespace tv {

namespace {

ActionSequence& Seq(MacroTreeModel& tree) { return tree.Document().Sequence(); }

}  // namespace

void DeleteActionsAt(MacroTreeModel& tree, const std::vector<size_t>& indexes, size_t bulkFrom) {
  if (indexes.empty()) return;
  MacroDocument& doc = tree.Document();
  tree.BeginUpdate();
  if (indexes.size() < bulkFrom) {
    // One by one from the back: positions before a deleted action stay valid, and a path's
    // followers (which stand after their head) are gone before the head is.
    for (size_t i = indexes.size(); i-- > 0;) tree.DeleteActionAt(indexes[i]);
    tree.EndUpdate();
    return;
  }
  // Rows first, all together: the row model then only drops its references as each action
  // goes, instead of locating each row in the list.
  size_t next = 0;
  Seq(tree).RewriteMarks([&](size_t index, TMacroAction& a, ActionMarks& marks) {
    if (next >= indexes.size() || indexes[next] != index) return;
    ++next;
    marks = static_cast<ActionMarks>(marks & ~(kMarkRow | kMarkSelected));
    a.SetNode(kNoNode);
  });
  // The document asks about every action once, in order.
  size_t position = 0;
  next = 0;
  doc.DeleteActionsIf([&](const TMacroAction&) {
    const bool doomed = next < indexes.size() && indexes[next] == position;
    if (doomed) ++next;
    ++position;
    return doomed;
  });
  tree.AdoptSequenceChanges();
  tree.EndUpdate();
}

void TakeRowsAt(MacroTreeModel& tree, const std::vector<size_t>& indexes) {
  if (indexes.empty()) return;
  tree.BeginUpdate();
  if (indexes.size() < 64) {
    for (size_t index : indexes) {
      Seq(tree).SetMarks(index, kMarkRow | kMarkSelected, false);
      Seq(tree).At(index).SetNode(kNoNode);
    }
  } else {
    size_t next = 0;
    Seq(tree).RewriteMarks([&](size_t index, TMacroAction& a, ActionMarks& marks) {
      if (next >= indexes.size() || indexes[next] != index) return;
      ++next;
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
