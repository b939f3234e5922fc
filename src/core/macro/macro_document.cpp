#include "macro/macro_document.h"

#include <algorithm>

namespace tv {

TMacroAction& MacroDocument::AppendAction(ActionPtr action) {
  action->fIndexHint = static_cast<uint32_t>(fMacroList.size());
  fMacroList.push_back(std::move(action));
  if (fIndexValidBelow == fMacroList.size() - 1) fIndexValidBelow = fMacroList.size();
  return *fMacroList.back();
}

TMacroAction& MacroDocument::InsertAction(size_t index, ActionPtr action) {
  index = std::min(index, fMacroList.size());
  if (index == fMacroList.size()) return AppendAction(std::move(action));
  action->fIndexHint = static_cast<uint32_t>(index);
  auto it =
      fMacroList.insert(fMacroList.begin() + static_cast<std::ptrdiff_t>(index), std::move(action));
  fIndexValidBelow = std::min(fIndexValidBelow, index);
  return **it;
}

void MacroDocument::DeleteActionAt(size_t index) {
  if (index >= fMacroList.size()) return;
  for (auto* o : std::vector<DocumentObserver*>(observers_))
    o->OnActionRemoving(*fMacroList[index]);
  fMacroList.erase(fMacroList.begin() + static_cast<std::ptrdiff_t>(index));
  fIndexValidBelow = std::min(fIndexValidBelow, index);
}

void MacroDocument::ClearActions() {
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnDocumentClearing();
  ActionList old;
  old.swap(fMacroList);
  fIndexValidBelow = 0;
}

void MacroDocument::ReplaceActions(ActionList actions) {
  ClearActions();
  fMacroList = std::move(actions);
  fIndexValidBelow = 0;
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionsReplaced();
}

void MacroDocument::Renumber() const {
  for (size_t i = fIndexValidBelow; i < fMacroList.size(); ++i)
    fMacroList[i]->fIndexHint = static_cast<uint32_t>(i);
  fIndexValidBelow = fMacroList.size();
}

std::optional<size_t> MacroDocument::IndexOf(const TMacroAction& action) const {
  size_t hint = action.fIndexHint;
  if (hint < fIndexValidBelow) {
    if (fMacroList[hint].get() == &action) return hint;
    // Hints below the valid mark are right for the actions of this document.
    return std::nullopt;
  }
  Renumber();
  hint = action.fIndexHint;
  if (hint < fMacroList.size() && fMacroList[hint].get() == &action) return hint;
  return std::nullopt;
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
  SetModified(true);
}

void MacroDocument::SetPathMode(int selection) {
  fPathMode = static_cast<TPathMode>(std::clamp(selection, 0, kLastPathMode));
  SetModified(true);
}

void MacroDocument::SetDocRepeatCount(uint16_t count) {
  if (count == fDocRepeatCount) return;
  fDocRepeatCount = count;
  SetModified(true);
}

void MacroDocument::SetActiveActions(uint16_t set) {
  fActiveActions = set;
  SetModified(true);
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnViewFilterChanged();
}

void MacroDocument::SetFilterKinds(uint16_t kinds, bool on) {
  SetActiveActions(on ? static_cast<uint16_t>(fActiveActions | kinds)
                      : static_cast<uint16_t>(fActiveActions & ~kinds));
}

bool MacroDocument::IsKindVisible(TActionType kind) const {
  if (kind == atNone) return true;
  if (kind < 0 || kind > 15) return false;
  return (fActiveActions & KindBit(kind)) != 0;
}

void MacroDocument::AddObserver(DocumentObserver* observer) {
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
