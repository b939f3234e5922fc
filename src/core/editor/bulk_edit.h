#pragma once
// Changes to many actions at once. A single list operation on the document costs a block of the
// list plus a pass over its block directory (see ActionSequence), so a command that deleted,
// inserted or moved a hundred thousand actions one by one would be quadratic in effect. These
// helpers do the same changes in one pass over the list and then tell the row model once.
//
// Each helper has the result of the corresponding one-by-one operations of the row model
// (DeleteActionAt, RowsChanged, ...); the editor's tests check that against the literal
// algorithms.
#include <cstddef>
#include <vector>

#include "editor/macro_tree_model.h"

namespace tv {

// Deletes the actions at these positions (ascending, no duplicates). Everything that refers to
// them is told, as DeleteActionAt tells it: the rows, the selection, the focus, LastAction,
// BubbleAction, the clipboard list. Nothing else is deleted (a path head's followers must be
// listed to go). From `bulkFrom` actions on, the deletion is one pass over the list.
void DeleteActionsAt(MacroTreeModel& tree, const std::vector<size_t>& indexes, size_t bulkFrom);

// Takes the rows from the actions at these positions (ascending); the actions stay in the
// document without a row, as a path follower does: a selected row leaves the selection, a
// focused row the focus.
void TakeRowsAt(MacroTreeModel& tree, const std::vector<size_t>& indexes);

// The whole list taken out of the document with its row and selection marks, to be rearranged
// freely and put back in one pass. While it is out the document reads as empty: call nothing
// that looks at the document before Commit.
class ListRebuild {
 public:
  struct Entry {
    std::unique_ptr<TMacroAction> action;
    ActionMarks marks = 0;
  };
  explicit ListRebuild(MacroTreeModel& tree);
  ~ListRebuild();
  ListRebuild(const ListRebuild&) = delete;
  ListRebuild& operator=(const ListRebuild&) = delete;

  std::vector<Entry>& Entries() { return entries_; }
  // Puts the entries back in their order (kind marks follow the kinds), keeps every node in step
  // with its row mark and tells the row model.
  void Commit();

 private:
  MacroTreeModel& tree_;
  std::vector<Entry> entries_;
  bool committed_ = false;
};

}  // namespace tv
