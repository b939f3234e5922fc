#pragma once
// The macro document: the ordered list of actions (which it owns) and the options that travel
// with it in its file. The main window holds exactly one.
//
// The list operations here are the document-level primitives: they keep the list and notify
// observers, nothing else. The macro tree wraps them (rows, selection, the modified mark).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "macro/action_kinds.h"
#include "macro/action_sequence.h"
#include "macro/macro_action.h"

namespace tv {

// How mouse moves are replayed.
enum TPathMode : uint8_t { pmDirect = 0, pmLinear = 1, pmCurve = 2 };
inline constexpr int kLastPathMode = pmCurve;

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

// The view filter: bit k set means actions of kind k have tree rows. 399 = kinds 0, 1, 2, 3, 7
// and 8 (moves, buttons, wheel, clicks, sleeps, window changes).
inline constexpr uint16_t kDefaultActiveActions = 399;
inline constexpr uint16_t kMouseMoveKinds = KindsShownBy(ViewFilterGroup::MouseMoves);
inline constexpr uint16_t kMouseClickKinds = KindsShownBy(ViewFilterGroup::MouseClicks);
inline constexpr uint16_t kKeyKinds = KindsShownBy(ViewFilterGroup::Keys);
inline constexpr uint16_t kSleepKinds = KindsShownBy(ViewFilterGroup::Sleeps);
inline constexpr uint16_t kFocusKinds = KindsShownBy(ViewFilterGroup::Focus);
// A new document shows every command's kinds but the keys'.
static_assert(kDefaultActiveActions ==
              (kMouseMoveKinds | kMouseClickKinds | kSleepKinds | kFocusKinds));

// Told about changes of the document. Every method has an empty default.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  // One action is about to leave the document and be freed: drop every reference to it.
  virtual void OnActionRemoving(TMacroAction& /*action*/) {}
  // The actions announced by OnActionRemoving or OnDocumentClearing have left the list.
  virtual void OnActionsRemoved() {}
  // All actions are about to be freed.
  virtual void OnDocumentClearing() {}
  // The whole list was replaced (a file was opened): rebuild from scratch.
  virtual void OnActionsReplaced() {}
  // fActiveActions changed.
  virtual void OnViewFilterChanged() {}
  // CurrentFileName or Modified changed.
  virtual void OnDocumentStateChanged() {}
};

class MacroDocument {
 public:
  using ActionPtr = std::unique_ptr<TMacroAction>;
  // A plain list of actions, as a file reader builds it.
  using ActionList = std::vector<ActionPtr>;

  MacroDocument() = default;
  MacroDocument(const MacroDocument&) = delete;
  MacroDocument& operator=(const MacroDocument&) = delete;

  // --- MacroList: the actions in document order ----------------------------------------------
  // Reads like a vector of owning pointers; positions, inserts and removals anywhere cost far
  // less than a walk over the list (see ActionSequence).
  const ActionSequence& MacroList() const { return fMacroList; }
  // The macro tree keeps its row and selection marks in the list.
  ActionSequence& Sequence() { return fMacroList; }
  size_t Count() const { return fMacroList.size(); }
  bool IsEmpty() const { return fMacroList.empty(); }
  TMacroAction& At(size_t index);
  const TMacroAction& At(size_t index) const;

  // Adds at the end; returns the action, which keeps its address while it is in the document.
  TMacroAction& AppendAction(ActionPtr action);
  // Inserts so that the action stands at `index` (0..Count()).
  TMacroAction& InsertAction(size_t index, ActionPtr action);
  // Tells observers, then removes and frees the action.
  void DeleteActionAt(size_t index);
  // Deletes `count` actions from `first` on (observers told of each); linear at worst.
  void DeleteActionRange(size_t first, size_t count);
  // Deletes every action for which `remove` is true, in one pass.
  template <class Pred>
  size_t DeleteActionsIf(Pred remove);
  // Takes every action out and frees them (observers told once, before).
  void ClearActions();
  // Replaces the whole list (after the old one was cleared).
  void ReplaceActions(ActionList actions);
  // The action's position, or nullopt when it is not in this document.
  std::optional<size_t> IndexOf(const TMacroAction& action) const {
    return fMacroList.IndexOf(action);
  }

  // --- document state --------------------------------------------------------------------------
  const std::u16string& CurrentFileName() const { return fCurrentFileName; }
  void SetCurrentFileName(const std::u16string& name);
  bool Modified() const { return fModified; }
  void SetModified(bool modified);

  int32_t Speed() const { return fSpeed; }
  void SetSpeed(int32_t speed);  // marks modified when it changes
  TPathMode PathMode() const { return fPathMode; }
  // The ribbon's choice: always marks modified; below 0 counts as 0, above the last as the last.
  void SetPathMode(int selection);
  // Loading a file sets the mode without marking anything.
  void LoadPathMode(TPathMode mode) { fPathMode = mode; }
  uint16_t DocRepeatCount() const { return fDocRepeatCount; }
  void SetDocRepeatCount(uint16_t count);  // marks modified when it changes

  bool SaveMousePath = true;
  bool RelativeMouseMove = false;
  TPoint RelativeOffset;
  bool ShouldExport = false;

  // The view filter.
  uint16_t ActiveActions() const { return fActiveActions; }
  // Replaces the set, marks the document modified and tells observers.
  void SetActiveActions(uint16_t set);
  bool ShowMouseMoves() const { return (fActiveActions & kMouseMoveKinds) != 0; }
  bool ShowMouseClicks() const { return (fActiveActions & kMouseClickKinds) == kMouseClickKinds; }
  bool ShowKeys() const { return false; }
  bool ShowSleeps() const { return (fActiveActions & kSleepKinds) != 0; }
  bool ShowFocus() const { return (fActiveActions & kFocusKinds) != 0; }
  void SetShowMouseMoves(bool on) { SetFilterKinds(kMouseMoveKinds, on); }
  void SetShowMouseClicks(bool on) { SetFilterKinds(kMouseClickKinds, on); }
  // Key kinds are never shown: both states remove them.
  void SetShowKeys(bool) { SetFilterKinds(kKeyKinds, false); }
  void SetShowSleeps(bool on) { SetFilterKinds(kSleepKinds, on); }
  void SetShowFocus(bool on) { SetFilterKinds(kFocusKinds, on); }
  // Whether actions of this kind pass the view filter. A kind not set yet always passes; kinds
  // this program does not know never do.
  bool IsKindVisible(TActionType kind) const;
  bool IsActionVisible(const TMacroAction& action) const {
    return IsKindVisible(action.ActionType());
  }

  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);

 private:
  void SetFilterKinds(uint16_t kinds, bool on);
  void StateChanged();

  ActionSequence fMacroList;
  std::u16string fCurrentFileName;
  bool fModified = false;
  int32_t fSpeed = 100;
  TPathMode fPathMode = pmDirect;
  uint16_t fDocRepeatCount = 1;
  uint16_t fActiveActions = kDefaultActiveActions;
  std::vector<DocumentObserver*> observers_;
};

template <class Pred>
size_t MacroDocument::DeleteActionsIf(Pred remove) {
  std::vector<char> drop;
  drop.reserve(fMacroList.size());
  size_t dropped = 0;
  for (const auto& action : fMacroList) {
    drop.push_back(remove(*action) ? 1 : 0);
    dropped += static_cast<size_t>(drop.back());
  }
  if (dropped == 0) return 0;
  // Observers hear of each action while it is still in the document.
  size_t position = 0;
  for (const auto& action : fMacroList) {
    if (drop[position++])
      for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionRemoving(*action);
  }
  position = 0;
  auto gone = fMacroList.RemoveIf([&](const TMacroAction&) { return drop[position++] != 0; });
  for (auto* o : std::vector<DocumentObserver*>(observers_)) o->OnActionsRemoved();
  return gone.size();
}

}  // namespace tv
