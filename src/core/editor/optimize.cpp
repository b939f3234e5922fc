#include "editor/optimize.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "editor/bulk_edit.h"

namespace tv {

namespace {

enum class Merge { None, JoinPath, KeepFirst, KeepSecond };

// Sums that a file's values could push past 32 bits stop at the largest value.
int32_t SaturatedSum(int32_t a, int32_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Applies the first rule that fits to A and its successor B and says what became of them.
Merge TryMerge(TMacroAction& a, TMacroAction& b, const OptimizeOptions& o) {
  const TActionType ka = a.ActionType();
  const TActionType kb = b.ActionType();
  if (ka == atMouseMove)
    return kb == atMouseMove && b.Node() != kNoNode ? Merge::JoinPath : Merge::None;
  if (ka == atText && a.fCount == 1 && kb == atText) {
    a.fText += b.fText;
    return Merge::KeepFirst;
  }
  if (o.CharsAsText && ka == atChars && a.fCount == 1 && kb == atChars) {
    a.fText += b.fText;
    return Merge::KeepFirst;
  }
  if (ka == atKey && a.fCount == 1 && a.fParam3 > 0 && kb == atKey && b.fCount == 1 &&
      b.fParam1 == a.fParam1 && b.fParam3 == 0) {
    a.SetActionType(atKeyPress);
    return Merge::KeepFirst;
  }
  if (ka == atMouseButton && a.fCount == 1 && a.fParam2 > 0 && kb == atMouseButton &&
      b.fCount == 1 && b.fParam1 == a.fParam1 && b.fParam2 == 0) {
    a.SetActionType(atClick);
    return Merge::KeepFirst;
  }
  if (ka == atSleep && kb == atSleep) {
    a.fDelay = SaturatedSum(a.fDelay, b.fDelay);
    a.fParam1 = a.fDelay;
    return Merge::KeepFirst;
  }
  if (ka == atFocusWindow && kb == atFocusWindow) return Merge::KeepFirst;
  if ((o.CountSameActions || (ka == atClick && a.fCount == 1)) && IsSameAction(a, b)) {
    b.fCount = SaturatedSum(b.fCount, a.fCount);
    return Merge::KeepSecond;
  }
  return Merge::None;
}

}  // namespace

bool IsSameAction(const TMacroAction& a, const TMacroAction& b) {
  return a.ActionType() == b.ActionType() && a.fParam1 == b.fParam1 && a.fParam2 == b.fParam2 &&
         a.fParam3 == b.fParam3 && a.fParam4 == b.fParam4 && a.fParam5 == b.fParam5;
}

size_t OptimizeRange(MacroTreeModel& tree, std::ptrdiff_t last, std::ptrdiff_t first,
                     const OptimizeOptions& options, size_t bulkFrom) {
  MacroDocument& doc = tree.Document();
  const auto count = static_cast<std::ptrdiff_t>(doc.Count());
  const bool pairMode = first < 0;
  if (pairMode) first = last - 1;
  if (last < 1 || first >= count || last >= count || first > last - 1) return 0;

  // The range, read once.
  const size_t length = static_cast<size_t>(last - first + 1);
  std::vector<TMacroAction*> acts;
  acts.reserve(length);
  auto it = doc.MacroList().IteratorAt(static_cast<size_t>(first));
  for (size_t k = 0; k < length; ++k, ++it) acts.push_back(it->get());

  // The walk: `next` is the position (in the range) of A's current successor.
  std::vector<size_t> doomed;  // document positions, collected from the back
  std::vector<size_t> joined;
  std::vector<std::pair<TMacroAction*, TActionType>> kindChanged;
  TMacroAction* lastKept = nullptr;
  size_t merges = 0;
  size_t next = length - 1;
  const auto at = [first](size_t r) { return static_cast<size_t>(first) + r; };
  for (size_t r = length - 1; r-- > 0;) {
    TMacroAction& a = *acts[r];
    TMacroAction& b = *acts[next];
    const TActionType kindBefore = a.ActionType();
    switch (TryMerge(a, b, options)) {
      case Merge::None: next = r; break;
      case Merge::JoinPath:
        joined.push_back(at(next));
        ++merges;
        next = r;
        break;
      case Merge::KeepFirst:
        doomed.push_back(at(next));
        if (a.ActionType() != kindBefore) kindChanged.emplace_back(&a, kindBefore);
        lastKept = &a;
        ++merges;
        next = r;
        break;
      case Merge::KeepSecond:
        doomed.push_back(at(r));
        lastKept = &b;
        ++merges;
        break;
    }
  }
  if (merges == 0) return 0;
  // Collected from the back, but a kept successor can go after the action before it went:
  // put them in order.
  std::sort(doomed.begin(), doomed.end());
  std::reverse(joined.begin(), joined.end());

  // The decided changes, applied together.
  tree.BeginUpdate();
  TakeRowsAt(tree, joined);
  DeleteActionsAt(tree, doomed, bulkFrom);
  // A button press that became a click (a key down that became a key press) is shown again;
  // only where its row comes or goes does that need more than painting. (Such an action is
  // never deleted later in the walk: no rule deletes a click or a key press that follows.)
  for (auto [a, before] : kindChanged) {
    const bool visible = doc.IsActionVisible(*a);
    if (visible != doc.IsKindVisible(before) || (visible && !MacroTreeModel::HasRow(*a)))
      tree.RefreshActionRow(*a);
  }
  if (pairMode && lastKept) tree.LastAction = lastKept;
  // The kept actions show new values.
  tree.AdoptSequenceChanges();
  tree.EndUpdate();
  return merges;
}

}  // namespace tv
