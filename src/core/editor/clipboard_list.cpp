/*
 * Keeps references to document actions as a vector plus a pointer-to-position map. When the
 * document removes an action, its slot is nulled rather than erased, so the positions stored in
 * where_ stay valid and live_ counts the non-null slots.
 */
#include "editor/clipboard_list.h"

namespace tv {

ClipboardList::ClipboardList(MacroDocument& doc) : doc_(doc) { doc_.AddObserver(this); }

ClipboardList::~ClipboardList() { doc_.RemoveObserver(this); }

void ClipboardList::Fill(const std::vector<TMacroAction*>& actions, bool cutting) {
  // Clearing first drops the map entries of a previous fill.
  Clear();
  items_ = actions;
  where_.reserve(actions.size());
  for (size_t i = 0; i < items_.size(); ++i) where_.emplace(items_[i], i);
  live_ = items_.size();
  isCutting_ = cutting;
}

void ClipboardList::Clear() {
  items_.clear();
  where_.clear();
  live_ = 0;
}

std::vector<TMacroAction*> ClipboardList::Actions() const {
  std::vector<TMacroAction*> out;
  out.reserve(live_);
  for (TMacroAction* a : items_)
    if (a) out.push_back(a);
  return out;
}

// The empty check skips the lookup on every removal while the list holds nothing.
void ClipboardList::OnActionRemoving(TMacroAction& action) {
  if (where_.empty()) return;
  auto it = where_.find(&action);
  if (it == where_.end()) return;
  items_[it->second] = nullptr;
  where_.erase(it);
  --live_;
}

void ClipboardList::OnDocumentClearing() { Clear(); }

}  // namespace tv
