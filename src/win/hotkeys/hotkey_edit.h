#pragma once
// TVisualHotkeyEdit: the control that edits a hotkey code (window class "TvVisualHotkeyEdit").
// Left to right: four toggle buttons for Shift, Ctrl, Alt and Win (full mode only), the key
// list (typing is suppressed: a key pressed while it has the focus becomes the combination),
// a picture that clears the control and a warning picture with its reason as a tooltip: a
// combination that makes no good global hotkey, or one its owner says is taken or chosen twice.
// It tells its parent of every change with WM_COMMAND (its id, EN_CHANGE).
// Create it by class name or with Create; the object lives as long as its window.
#include <windows.h>

#include <functional>

#include "win/common/control_class.h"
#include "hotkeys/hotkey_edit_model.h"

namespace tv {

class TDropList;

inline constexpr wchar_t kHotkeyEditClass[] = L"TvVisualHotkeyEdit";
// The warning picture, a child window whose text is the warning's hint (empty while hidden).
inline constexpr int kHotkeyWarnId = 30;

// What a hotkey edit is made with: the key list is built and filled once, for these.
struct HotkeyEditOptions {
  TKeyViewMode keyViewMode = kvmFull;
  bool restrictHotkeys = true;
  HFONT font = nullptr;
};

class TVisualHotkeyEdit {
 public:
  static bool Register();
  static HWND Create(HWND parent, int id, DWORD style = WS_VISIBLE | WS_TABSTOP,
                     const HotkeyEditOptions& options = {});
  // The object behind a hotkey edit window; null for other windows.
  static TVisualHotkeyEdit* From(HWND hwnd);

  HWND Hwnd() const { return hwnd_; }
  HWND KeyCombo() const { return combo_; }
  HWND ModifierButton(HotkeyEditModel::Modifier m) const { return buttons_[m]; }
  // The picture areas in client coordinates (empty while hidden).
  RECT ResetRect() const;
  RECT WarnRect() const;

  uint16_t Hotkey() const { return model_.Hotkey(); }
  void SetHotkey(uint16_t code) { model_.SetHotkey(code); }
  bool IsBadHotkey() const { return model_.IsBadHotkey(); }
  // A warning the owner knows of (the combination is taken, or chosen twice), with its hint;
  // empty takes it back. No change notice follows.
  void SetConflictHint(const std::u16string& hint);
  HWND Warning() const { return warn_; }
  // The properties: each change rebuilds the key list and shows the code again.
  void SetKeyViewMode(TKeyViewMode mode) {
    Change([&] { model_.SetKeyViewMode(mode); });
  }
  void SetShowNoneKey(bool value) {
    Change([&] { model_.SetShowNoneKey(value); });
  }
  void SetShowMouse(bool value) {
    Change([&] { model_.SetShowMouse(value); });
  }
  void SetShowResetButton(bool value) {
    Change([&] { model_.SetShowResetButton(value); });
  }
  void SetRestrictHotkeys(bool value) {
    Change([&] { model_.SetRestrictHotkeys(value); });
  }
  void SetAllowsingleFunctionKeys(bool value) {
    Change([&] { model_.SetAllowsingleFunctionKeys(value); });
  }
  void SetExcludeKeys(const std::u16string& keys) {
    Change([&] { model_.SetExcludeKeys(keys); });
  }
  void SetIncludeKeys(const std::u16string& keys) {
    Change([&] { model_.SetIncludeKeys(keys); });
  }
  // The key list takes the Tab key instead of moving the focus on.
  void SetWantTab(bool value) { model_.WantTab = value; }
  const HotkeyEditModel& Model() const { return model_; }
  // The control or its key list has the focus.
  bool Focused() const;
  // The key names of the current language: captions, list and the shown code.
  void Translate();
  // The UI text number the translation walk knows this control by (its tag): a walk over
  // the form calls Translate.
  void SetHotkeyTag(int tag);
  int HotkeyTag() const;
  // The key list's tooltip.
  void SetHotkeyHint(const std::wstring& hint);

  // The height the control keeps for its font.
  int PreferredHeight() const;

  std::function<void()> OnChange;

 private:
  TVisualHotkeyEdit();
  friend struct ControlClass<TVisualHotkeyEdit>;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  // Every message of the key list comes here first: the keys pressed into it are the hotkey.
  bool ListMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void Change(const std::function<void()>& change);
  void CreateChildren();
  void CreateCombo();
  // The list shows a key that is not among its rows (a text of its own) or only its rows.
  void SetComboEditable(bool editable);
  int ButtonWidth(UINT dpi) const;
  void Layout();
  void PlaceIfMoved(HWND child, const RECT& r);
  void Paint();
  void EnsureButtons();
  void EnsureTooltip();
  void AddListTools();
  // True when a caption changed (the buttons are laid out again).
  bool SyncButtons();
  HICON ResetPicture() const;
  HICON WarnPicture() const;
  int IconSize() const;
  // The warning picture's place, visibility and hint.
  void SyncWarning();
  HBRUSH Background(HDC dc) const;
  // Puts the model's state on the screen (buttons, list, selection, pictures).
  void Sync();
  void FillCombo();
  void ModelChanged();
  bool Contains(HWND other) const;

  HWND hwnd_ = nullptr;
  HWND combo_ = nullptr;
  TDropList* list_ = nullptr;  // the object behind combo_
  HWND buttons_[4] = {};
  HWND tooltip_ = nullptr;
  HWND warn_ = nullptr;
  std::wstring warnHint_;
  HFONT font_ = nullptr;
  int droppedHeight_ = 0;  // the key list's height with its list open, as last placed
  HotkeyEditModel model_;
  uint64_t shownRevision_ = 0;
  bool comboEditable_ = true;
  bool syncing_ = false;
  std::wstring hint_;
};

}  // namespace tv
