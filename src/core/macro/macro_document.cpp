/*
 * Implements MacroDocument's list edits, option setters and observer calls on top of the
 * ActionSequence it owns. Removals keep one order: observers hear OnActionRemoving (or
 * OnDocumentClearing) while the actions are still in the list, then the list changes, then
 * OnActionsRemoved follows. Every notification loop walks a copy of observers_, so an observer may
 * add or remove observers from inside a callback without breaking the loop. Option changes reach
 * OnDocumentStateChanged only through SetModified or SetCurrentFileName, and each of those two
 * notifies only on a real change.
 */
#include "macro/macro_document.h"

#include <algorithm>
#include <stdexcept>

namespace tv {

TMacroAction& MacroDocument::At(size_t index) {
  // Only positions 0..Count()-1 are valid; anything else throws std::out_of_range before the
  // sequence is touched.
  if (index >= fMacroList.size()) throw std::out_of_range("MacroDocument::At");
  return fMacroList.At(index);
}

const TMacroAction& MacroDocument::At(size_t index) const {
  if (index >= fMacroList.size()) throw std::out_of_range("MacroDocument::At");
  return fMacroList.At(index);
}

TMacroAction& MacroDocument::AppendAction(ActionPtr action) {
  return fMacroList.PushBack(std::move(action));
}

TMacroAction& MacroDocument::InsertAction(size_t index, ActionPtr action) {
  return fMacroList.Insert(index, std::move(action));
}

void MacroDocument::DeleteActionAt(size_t index) {
  // An out-of-range index is a silent no-op, and observers hear nothing.
  if (index >= fMacroList.size()) return;
  // Observers get the action by reference before Remove frees it, so they can drop their pointers
  // to it.
  for (auto* o : std::vector<DocumentObserver*>(observers_))
    o->OnActionRemoving(fMacroList.At(index));
  fMacroList.Remove(index);
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionsRemoved();
}

void MacroDocument::DeleteActionRange(size_t first, size_t count) {
  if (first >= fMacroList.size()) return;
  // Clamp to what is left: first 10, count 100 in a list of 15 deletes 5.
  count = std::min(count, fMacroList.size() - first);
  // A few at a time one by one; a long run in one pass over the list.
  if (count <= 64) {
    // Always at `first`: each deletion shifts the next action down into that position.
    for (size_t i = 0; i < count; ++i) DeleteActionAt(first);
    return;
  }
  // DeleteActionsIf calls the predicate once per action in document order, so this running counter
  // is each action's position; first 100, count 200 drops positions 100..299.
  size_t position = 0;
  DeleteActionsIf([&](const TMacroAction&) {
    bool inRange = position >= first && position < first + count;
    ++position;
    return inRange;
  });
}

void MacroDocument::ClearActions() {
  // One OnDocumentClearing stands for all actions instead of one OnActionRemoving each.
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnDocumentClearing();
  fMacroList.Clear();
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionsRemoved();
}

void MacroDocument::ReplaceActions(ActionList actions) {
  // Observers see the clearing pair first, then OnActionsReplaced once the new list is in place;
  // the modified mark is left alone.
  ClearActions();
  fMacroList.Assign(std::move(actions));
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionsReplaced();
}

void MacroDocument::SetCurrentFileName(const std::u16string& name) {
  if (name == fCurrentFileName) return;
  fCurrentFileName = name;
  StateChanged();
}

void MacroDocument::SetModified(bool modified) {
  if (modified == fModified) return;
  fModified = modified;
  StateChanged();
}

void MacroDocument::SetSpeed(int32_t speed) {
  if (speed == fSpeed) return;
  fSpeed = speed;
  // Observers learn of this only through the modified mark, so a document already modified tells
  // nobody.
  SetModified(true);
}

void MacroDocument::SetPathMode(int selection) {
  // Clamped: -3 gives pmDirect, 7 gives pmCurve; marks modified even when the mode is unchanged.
  fPathMode = static_cast<TPathMode>(std::clamp(selection, 0, kLastPathMode));
  SetModified(true);
}

void MacroDocument::SetDocRepeatCount(uint16_t count) {
  if (count == fDocRepeatCount) return;
  fDocRepeatCount = count;
  SetModified(true);
}

void MacroDocument::SetActiveActions(uint16_t set) {
  // No equality check: OnViewFilterChanged fires even when `set` equals the current filter.
  fActiveActions = set;
  SetModified(true);
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnViewFilterChanged();
}

void MacroDocument::SetFilterKinds(uint16_t kinds, bool on) {
  // Only the given bits change: kinds 0x0003 with on false clears bits 0 and 1 and keeps the rest.
  SetActiveActions(on ? static_cast<uint16_t>(fActiveActions | kinds)
                      : static_cast<uint16_t>(fActiveActions & ~kinds));
}

bool MacroDocument::IsKindVisible(TActionType kind) const {
  if (kind == atNone) return true;
  // Kinds outside 0..15 have no bit in the 16-bit filter, so they fail.
  if (kind < 0 || kind > 15) return false;
  return (fActiveActions & KindBit(kind)) != 0;
}

void MacroDocument::AddObserver(DocumentObserver* observer) {
  // A second add of the same observer is ignored, so each is called once per event.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void MacroDocument::RemoveObserver(DocumentObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void MacroDocument::StateChanged() {
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnDocumentStateChanged();
}

}  // namespace tv
