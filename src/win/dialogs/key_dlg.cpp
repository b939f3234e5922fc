/*
 * Builds the key action dialog from an action combo and a one-key hotkey edit, placed in rows by
 * the base dialog's helpers. FormShow loads the action and then starts a 50 ms timer. On each tick
 * UpdateUI moves the default button between OK and the key box as the box gains or loses focus, so
 * Enter and Escape reach the box as keys. SaveMacroAction writes the combo index and the hotkey
 * back, with a callback that maps a virtual key to its scan code through MapVirtualKeyW.
 */
#include "win/dialogs/key_dlg.h"

#include <algorithm>

#include "i18n/text_numbers.h"
#include "win/dialogs/dialog_support.h"
#include "win/hotkeys/hotkey_edit.h"

namespace tv {

namespace {

// Timer id of the focus watch; OnMessage claims only WM_TIMER messages carrying this id and passes
// every other message on.
constexpr UINT_PTR kFocusWatchId = 3;

class TKeyDlg final : public TMacroDlg {
 public:
  explicit TKeyDlg(const MacroDlgContext& context) : TMacroDlg(ActionDialogKind::Key, context) {}

 protected:
  void UpdateUI() override {
    // While the key box has the focus, Enter and Escape are keys to take, not OK and Cancel:
    // OK stops being the default button (the box itself takes every key).
    const bool keyFocused = KeyEdit() && KeyEdit()->Focused();
    // Only a change of focus restyles the buttons, so the 50 ms timer does nothing while the focus
    // stays where it is.
    if (keyFocused == keyFocused_) return;
    keyFocused_ = keyFocused;
    SendMessageW(Item(IDOK), BM_SETSTYLE, keyFocused ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    SendMessageW(hwnd_, DM_SETDEFID, keyFocused ? kIdKey : IDOK, 0);
  }
  void CreateFields() override {
    actLabel_ = AddLabel(txt::KeyActionLabel);
    AddCombo(kIdActCombo, txt::KeyActionPress, 3);
    keyLabel_ = AddLabel(txt::KeyLabel);
    TVisualHotkeyEdit::Create(hwnd_, kIdKey, WS_VISIBLE | WS_TABSTOP,
                              {kvmOneKey, false, Font()});
  }
  POINT LayoutFields(const RECT& area) override {
    const int labelWidth = WidestText({actLabel_, keyLabel_});
    const int comboWidth = ComboWidth(txt::KeyActionPress, 3);
    // The key box is at least 200 pixels wide at 96 dpi, and never narrower than the action combo
    // above it.
    const int keyWidth = std::max(comboWidth, S(200));
    const int keyHeight =
        KeyEdit() ? std::max(KeyEdit()->PreferredHeight(), EditHeight()) : EditHeight();
    int y = area.top;
    y = PlaceRow(area.left, y, labelWidth, actLabel_, Item(kIdActCombo), comboWidth,
                 ComboHeight()) +
        S(6);
    y = PlaceRow(area.left, y, labelWidth, keyLabel_, Item(kIdKey), keyWidth, keyHeight);
    // Right edge is the label column, the 8-pixel gap PlaceRow leaves after a label, then the key
    // box; the bottom is the key row's bottom.
    return {area.left + labelWidth + S(8) + keyWidth, y};
  }
  SIZE DesignClientSize() const override { return {341, 200}; }
  void LoadMacroAction() override {
    const KeyFields f = LoadKey(*fAction);
    SetComboIndex(kIdActCombo, f.act);
    if (KeyEdit()) KeyEdit()->SetHotkey(f.hotkey);
  }
  void SaveMacroAction() override {
    // Without a hotkey edit, the hotkey 0 is saved.
    SaveKey({ComboIndex(kIdActCombo), KeyEdit() ? KeyEdit()->Hotkey() : uint16_t{0}}, *fAction,
            [](uint32_t vk) { return static_cast<int32_t>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)); });
  }
  void FormShow() override {
    LoadMacroAction();
    SetTimer(hwnd_, kFocusWatchId, 50, nullptr);
  }
  // Focus starts inside the hotkey edit, on the window KeyCombo returns; with no edit, null lets
  // the dialog manager pick the first tab stop.
  HWND InitialFocus() override { return KeyEdit() ? KeyEdit()->KeyCombo() : nullptr; }
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR&) override {
    if (msg == WM_TIMER && wParam == kFocusWatchId) {
      UpdateUI();
      return true;
    }
    return false;
  }

 private:
  TVisualHotkeyEdit* KeyEdit() const { return TVisualHotkeyEdit::From(Item(kIdKey)); }
  HWND actLabel_ = nullptr, keyLabel_ = nullptr;
  bool keyFocused_ = false;
};

}  // namespace

std::unique_ptr<TMacroDlg> CreateKeyDlg(const MacroDlgContext& context) {
  return std::make_unique<TKeyDlg>(context);
}

}  // namespace tv
