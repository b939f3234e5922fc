#pragma once
// ClbList: the editor's clipboard, a list of references to actions of the open document. It
// owns none of them and always refers to live actions: an action that leaves the document
// leaves the list at once, and emptying the document empties it. The system clipboard is not
// used.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "macro/macro_document.h"

namespace tv {

class ClipboardList final : public DocumentObserver {
 public:
  explicit ClipboardList(MacroDocument& doc);
  ~ClipboardList() override;
  ClipboardList(const ClipboardList&) = delete;
  ClipboardList& operator=(const ClipboardList&) = delete;

  // Replaces the contents (Copy, Cut).
  void Fill(const std::vector<TMacroAction*>& actions, bool cutting);
  void Clear();
  bool Empty() const { return live_ == 0; }
  size_t Count() const { return live_; }
  // The listed actions that are still in the document, in list order.
  std::vector<TMacroAction*> Actions() const;
  // The list was filled by Cut.
  bool IsCutting() const { return isCutting_; }

  // DocumentObserver
  void OnActionRemoving(TMacroAction& action) override;
  void OnDocumentClearing() override;

 private:
  MacroDocument& doc_;
  std::vector<TMacroAction*> items_;  // null where an action left the document
  std::unordered_map<const TMacroAction*, size_t> where_;
  size_t live_ = 0;
  bool isCutting_ = false;
};

}  // namespace tv
