#pragma once
// The merge pass over neighbouring actions (Optimize, and the recorder's pass over the last
// pair after each click) and the rules it applies.
//
// OptimizeRange(last, first) walks from last - 1 down to first and, at each position i, looks
// at the action A there and its current successor B (merges shorten the list, so B is whatever
// follows A by then). The first rule that fits is applied:
//   1. A is a mouse move: a move B that has a row loses it and joins A's path; else nothing.
//   2. A is text with count 1, B is text: A's text := A's text + B's; B goes.
//   3. (CharsAsText) A is characters with count 1, B is characters: the same.
//   4. A is a key down with count 1, B the same key's up with count 1: A becomes a key press.
//   5. A is a button press with count 1, B the same button's release with count 1: A becomes a
//      click at the press's position.
//   6. Two sleeps: A's delay := A's + B's (A's Param1 follows); B goes.
//   7. Two window changes: B goes.
//   8. (CountSameActions, or A is a single click) A and B are the same action: B's count :=
//      B's + A's; A goes.
// Walking backwards lets chains collapse completely: sleeps of 100, 200 and 300 ms become one
// of 600 ms, three equal clicks one click with count 3.
//
// The pass itself is one linear walk over the range; the changes it decides are then applied
// to the document and its rows together (row by row for a few, in one pass over the list for
// many), so that a million actions take about as long as reading them.
#include <cstddef>
#include <cstdint>

#include "editor/macro_tree_model.h"

namespace tv {

struct OptimizeOptions {
  bool CountSameActions = false;  // setting CountSameActions of section Recording
  bool CharsAsText = true;        // setting CharsAsText of section Recording
};

// The same action: equal kinds and Param1 to Param5; delay, count and texts do not matter.
bool IsSameAction(const TMacroAction& a, const TMacroAction& b);

// Indexes are positions in the document. A negative `first` means last - 1 (pair mode: one
// pair; each merge by rules 2 to 8 then makes the kept action the tree's LastAction).
// Returns the number of merges; 0 and no change when last < 1, first >= count, last >= count
// or first > last - 1. Does not mark the document modified (the Optimize command does).
// `bulkFrom`: from this many deletions on, they are applied in one pass over the list.
size_t OptimizeRange(MacroTreeModel& tree, std::ptrdiff_t last, std::ptrdiff_t first,
                     const OptimizeOptions& options, size_t bulkFrom = 64);

}  // namespace tv
