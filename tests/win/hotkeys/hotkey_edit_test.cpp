// TVisualHotkeyEdit as a real control: keys pressed into it, the modifier buttons and the key
// list, clearing, leaving, the modes, the dialog manager's keys, and real keystrokes through a
// dialog's message loop.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "../test_window.h"
#include "hotkeys/hotkey_code.h"
#include "i18n/default_texts.h"
#include "i18n/shared_texts.h"
#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::WindowText;

// Holds keys in this thread's keyboard state (what GetKeyState reads).
class HeldKeys {
 public:
  // Copies the thread's 256-entry key state, sets the down bit 0x80 (the bit GetKeyState reports)
  // for each listed key, and installs the result; each key must be a virtual-key code below 256.
  explicit HeldKeys(std::vector<int> keys) {
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof state);
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
  }
  // Restores the saved state so held keys never carry over into the next Press or test.
  ~HeldKeys() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

// Window procedure of the test parent; its static counters are shared by all tests, so each test
// resets the one it counts before using it.
struct Parent {
  static inline int changes = 0;
  static inline int okClicks = 0;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Falls through to DefWindowProcW; the real-keystroke test uses the count to show that Alt+R
    // did not fire the button's R mnemonic.
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) ++okClicks;
    // EN_CHANGE counts only when From returns a control for the sending window, so notifications
    // from other children are not counted as the control's.
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE &&
        TVisualHotkeyEdit::From(reinterpret_cast<HWND>(lp))) {
      ++changes;
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
};

class HotkeyEditTest : public ::testing::Test {
 protected:
  // Builds a visible control parent, the hotkey control with id 50, a 96-dpi message font and a
  // plain edit as a second focus target; a repeated RegisterClassExW fails once the class exists,
  // and creation still uses the registered class.
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Parent::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"TvHotkeyTestParent";
    RegisterClassExW(&wc);
    parent_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"TvHotkeyTestParent", L"hotkey",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 520, 200, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    // font_ owns the font for the whole test, because WM_SETFONT leaves deleting the font to the
    // caller.
    font_.reset(CreateMessageFont(96));
    HWND hwnd = TVisualHotkeyEdit::Create(parent_, 50);
    edit_ = TVisualHotkeyEdit::From(hwnd);
    ASSERT_TRUE(edit_);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    SetWindowPos(hwnd, nullptr, 10, 10, 460, 40, SWP_NOZORDER);
    other_ = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 100, 50, 20,
                             parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // onChange_ counts the control's own callback, while Parent::changes counts the EN_CHANGE
    // notifications that reach the parent.
    edit_->OnChange = [this] { ++onChange_; };
    Parent::changes = 0;
    SetForegroundWindow(parent_);
    SetFocus(edit_->Hwnd());
  }
  // Destroying the parent also destroys the hotkey control and the plain edit, which are its
  // children.
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
  }
  // The window that takes the keys: the list's edit box, or the list itself.
  HWND KeyTarget() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(edit_->KeyCombo(), &info);
    return info.hwndItem ? info.hwndItem : edit_->KeyCombo();
  }
  // Holds the given keys for one down/up pair sent straight to the key target, so the control sees
  // them synchronously without the queue; with Alt held it sends the system-key messages, as
  // Windows does.
  void Press(int vk, std::vector<int> held = {}) {
    HeldKeys keys(held);
    const bool alt = std::find(held.begin(), held.end(), VK_MENU) != held.end();
    SendMessageW(KeyTarget(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0);
    SendMessageW(KeyTarget(), alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
  }
  // Expected list text for a code, built with the same HotkeyToText call, shared texts and system
  // key names, then widened unit by unit to wchar_t (both are 16-bit on Windows).
  std::wstring Name(uint16_t code) const {
    const std::u16string text = HotkeyToText(code, CurrentSharedTexts(), &SystemKeyNames());
    return std::wstring(text.begin(), text.end());
  }
  bool Checked(HotkeyEditModel::Modifier m) const {
    return Button_GetCheck(edit_->ModifierButton(m)) == BST_CHECKED;
  }
  // The tests treat a rectangle with no width as a hidden part.
  bool Visible(RECT r) const { return r.right > r.left; }

  HWND parent_ = nullptr;
  HWND other_ = nullptr;
  TVisualHotkeyEdit* edit_ = nullptr;
  UniqueGdiObject font_;
  int onChange_ = 0;
};

// Ctrl+Alt+R as the control encodes it: the modifier flags or'ed with the key's virtual-key code.
constexpr uint16_t kCtrlAltR = kHotkeyCtrl | kHotkeyAlt | 'R';

TEST_F(HotkeyEditTest, KeysPressedBecomeTheCombination) {
  // Each case gives the key pressed, the keys held during the press, the expected code and whether
  // that code counts as poor.
  struct Case {
    int vk;
    std::vector<int> held;
    uint16_t code;
    bool bad;
  } cases[] = {
      {VK_F5, {}, VK_F5, true},  // a bare function key
      {'R', {VK_CONTROL, VK_MENU}, kCtrlAltR, false},
      {'R', {VK_CONTROL}, kHotkeyCtrl | 'R', true},          // a letter with one modifier
      {VK_F6, {}, kHotkeyCtrl | VK_F6, false},               // nothing held: the buttons' modifiers
      {VK_CONTROL, {VK_CONTROL}, kHotkeyCtrl, true},         // Ctrl alone: no key
      {VK_BACK, {VK_SHIFT}, kHotkeyShift | VK_BACK, false},  // not the clearing Backspace
      {VK_F5, {VK_LWIN}, kHotkeyWin | VK_F5, true},          // Win is no Shift, Ctrl or Alt
      {VK_F5, {VK_LWIN, VK_SHIFT}, kHotkeyWin | kHotkeyShift | VK_F5, false},
  };
  // All cases run in order on one control, so state carries over; for example, the F6 case holds
  // nothing and takes Ctrl from the button the previous Ctrl+R case left checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    onChange_ = 0;
    Press(c.vk, c.held);
    EXPECT_EQ(edit_->Hotkey(), c.code);
    EXPECT_EQ(edit_->IsBadHotkey(), c.bad);
    EXPECT_EQ(Visible(edit_->WarnRect()), c.bad) << "the warning shows once the key is up";
    EXPECT_TRUE(Visible(edit_->ResetRect()));
    // onChange_ is reset per case, so every single press must fire the callback.
    EXPECT_GT(onChange_, 0);
    // The expected button states and list text come from splitting the expected code, not from the
    // held keys.
    const HotkeyParts parts = HotkeyToParts(c.code);
    EXPECT_EQ(Checked(HotkeyEditModel::kCtrl), parts.ctrl);
    EXPECT_EQ(Checked(HotkeyEditModel::kAlt), parts.alt);
    EXPECT_EQ(Checked(HotkeyEditModel::kWin), parts.win);
    EXPECT_EQ(WindowText(edit_->KeyCombo()), Name(parts.key));
  }
  EXPECT_GT(Parent::changes, 0) << "the parent hears of the changes";

  // Typing puts nothing into the list; Backspace alone clears.
  SendMessageW(KeyTarget(), WM_CHAR, L'x', 0);
  // The last case left F5 in the list, and the typed character must not have replaced that text.
  EXPECT_EQ(WindowText(edit_->KeyCombo()), Name(VK_F5));
  // Backspace with nothing held clears everything, including the Win button the last case left
  // checked.
  Press(VK_BACK);
  EXPECT_EQ(edit_->Hotkey(), 0);
  EXPECT_FALSE(Visible(edit_->ResetRect()));
  EXPECT_FALSE(Visible(edit_->WarnRect()));
  EXPECT_EQ(WindowText(edit_->KeyCombo()), Name(0)) << "the None entry";
  EXPECT_FALSE(Checked(HotkeyEditModel::kWin));
}

TEST_F(HotkeyEditTest, TheWarningIsAWindowThatNamesItsReason) {
  // The warning is a child window of the control with id kHotkeyWarnId, and Warning() returns that
  // same handle.
  HWND warning = GetDlgItem(edit_->Hwnd(), kHotkeyWarnId);
  ASSERT_EQ(warning, edit_->Warning());
  EXPECT_FALSE(IsWindowVisible(warning));
  Press('R', {VK_CONTROL});  // a poor combination
  EXPECT_TRUE(IsWindowVisible(warning));
  EXPECT_EQ(WindowText(warning), W(DefaultText(txt::PoorHotkeyHint)));
  // The warning's screen rectangle, mapped into the control's client coordinates as two points,
  // must equal WarnRect, so the layout and the child window agree.
  RECT placed{}, warn = edit_->WarnRect();
  GetWindowRect(warning, &placed);
  MapWindowPoints(nullptr, edit_->Hwnd(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_TRUE(EqualRect(&placed, &warn));

  // The owner knows more: its reason comes first, also for a good combination. Setting it is
  // no change of the code (the owner sets it in answer to one).
  const int changes = Parent::changes;
  edit_->SetConflictHint(u"Also chosen for Play.");
  EXPECT_EQ(Parent::changes, changes);
  EXPECT_EQ(WindowText(warning), L"Also chosen for Play.");
  // Ctrl+Alt+R is not poor, yet the owner's hint keeps the warning shown.
  Press('R', {VK_CONTROL, VK_MENU});
  EXPECT_FALSE(edit_->IsBadHotkey());
  EXPECT_TRUE(IsWindowVisible(warning));
  EXPECT_EQ(WindowText(warning), L"Also chosen for Play.");
  // An empty hint hides and empties the warning, since this combination has no poor-hotkey reason
  // of its own.
  edit_->SetConflictHint(u"");
  EXPECT_FALSE(IsWindowVisible(warning));
  EXPECT_EQ(WindowText(warning), L"");
  // A hint that was set before clearing must not keep the warning shown once the code is empty.
  edit_->SetConflictHint(u"Taken.");
  Press(VK_BACK);
  EXPECT_FALSE(IsWindowVisible(warning)) << "no combination, nothing to warn of";
}

// Counts the drop-down state queries sent to windows of this thread.
struct DroppedStateQueries {
  // Static so the hook procedure, which receives no user data, can reach it.
  static inline int count = 0;
  // WH_CALLWNDPROC sees each message sent to a window of the hooked thread before its window
  // procedure; this one only counts and always passes the message on.
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == CB_GETDROPPEDSTATE) ++count;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

// Every message the key list receives passes through the control; none of them may make the
// control ask the list about itself again (that recursed as deep as the system allows, for
// each of the 119 keys put into the list: seconds per control under Wine).
TEST_F(HotkeyEditTest, CreatingTheControlSendsNoQueriesToItsList) {
  int& queries = DroppedStateQueries::count;
  queries = 0;
  // The hook covers this thread only, where every message sent to the new control's list is a
  // direct call that still passes the hook.
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &DroppedStateQueries::Hook, nullptr,
                                 GetCurrentThreadId());
  ASSERT_TRUE(hook);
  // A second control with id 51: its creation, font, code setting and translation all count toward
  // whileCreating.
  HWND second = TVisualHotkeyEdit::Create(parent_, 51);
  SendMessageW(second, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  TVisualHotkeyEdit* edit = TVisualHotkeyEdit::From(second);
  ASSERT_TRUE(edit);
  edit->SetHotkey(kCtrlAltR);
  edit->Translate();
  const int whileCreating = queries;
  queries = 0;
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  GetComboBoxInfo(edit->KeyCombo(), &info);
  HWND target = info.hwndItem ? info.hwndItem : edit->KeyCombo();
  // One key down and up, sent like Press but with nothing held, measures the queries a single key
  // causes.
  SendMessageW(target, WM_KEYDOWN, VK_F7, 0);
  SendMessageW(target, WM_KEYUP, VK_F7, 0);
  const int perKey = queries;
  UnhookWindowsHookEx(hook);
  DestroyWindow(second);
  EXPECT_EQ(whileCreating, 0);
  EXPECT_LE(perKey, 2) << "a key asks whether the list is open as it goes down and up";
}

TEST_F(HotkeyEditTest, TheButtonsAndTheListMakeACode) {
  // BM_CLICK clicks Ctrl and then Alt, and each click toggles that button's check.
  SendMessageW(edit_->ModifierButton(HotkeyEditModel::kCtrl), BM_CLICK, 0, 0);
  SendMessageW(edit_->ModifierButton(HotkeyEditModel::kAlt), BM_CLICK, 0, 0);
  EXPECT_EQ(GetFocus(), KeyTarget()) << "a button click hands the focus to the list";
  HWND combo = edit_->KeyCombo();
  // CB_FINDSTRINGEXACT returns CB_ERR (-1) when nothing matches; requiring a value above 0 also
  // rules out the first entry.
  const int index = static_cast<int>(SendMessageW(
      combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"P")));
  ASSERT_GT(index, 0);
  // CB_SETCURSEL sends no selection notification, so the test sends the close-up command to the
  // control itself, the way it would arrive from the list.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(parent_, WM_NULL, 0, 0);
  SendMessageW(edit_->Hwnd(), WM_COMMAND, MAKEWPARAM(10, CBN_CLOSEUP),
               reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(edit_->Hotkey(), kHotkeyCtrl | kHotkeyAlt | 'P');
  EXPECT_FALSE(edit_->IsBadHotkey());

  // A click on the clear picture.
  RECT reset = edit_->ResetRect();
  ASSERT_TRUE(Visible(reset));
  // Client coordinates of the reset picture's centre; for example, a rectangle from 400 to 420 and
  // from 10 to 30 gives (410, 20), packed with x low and y high.
  const LPARAM at = MAKELPARAM((reset.left + reset.right) / 2, (reset.top + reset.bottom) / 2);
  SendMessageW(edit_->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(edit_->Hwnd(), WM_LBUTTONUP, 0, at);
  // Clearing through the picture also unchecks the modifier buttons.
  EXPECT_EQ(edit_->Hotkey(), 0);
  EXPECT_FALSE(Checked(HotkeyEditModel::kCtrl));
}

TEST_F(HotkeyEditTest, ACodeSetFromOutsideIsShownAndLeavingWithNoneResets) {
  // A code set from outside checks its buttons, names F9 in the list and fires OnChange exactly
  // once.
  edit_->SetHotkey(kHotkeyShift | kHotkeyCtrl | VK_F9);
  EXPECT_TRUE(Checked(HotkeyEditModel::kShift));
  EXPECT_TRUE(Checked(HotkeyEditModel::kCtrl));
  EXPECT_EQ(WindowText(edit_->KeyCombo()), L"F9");
  EXPECT_EQ(onChange_, 1);

  // Ctrl alone gives a code with no key, and Backspace then clears it; with the list text emptied,
  // moving the focus to the plain edit must leave the None entry shown.
  Press(VK_CONTROL, {VK_CONTROL});
  Press(VK_BACK);
  SetWindowTextW(edit_->KeyCombo(), L"");
  SetFocus(other_);
  EXPECT_EQ(WindowText(edit_->KeyCombo()), Name(0));
}

TEST_F(HotkeyEditTest, OneKeyAndPickOnlyModes) {
  // As the key dialog has it: any single key.
  edit_->SetKeyViewMode(kvmOneKey);
  // With restriction off, even a lone modifier is not counted as poor here.
  edit_->SetRestrictHotkeys(false);
  EXPECT_FALSE(IsWindowVisible(edit_->ModifierButton(HotkeyEditModel::kShift)));
  Press('A', {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(edit_->Hotkey(), 'A') << "the key alone, whatever is held";
  // A modifier pressed by itself becomes the code: its flag with no other key, named in the list
  // like any other code.
  Press(VK_CONTROL, {VK_CONTROL});
  EXPECT_EQ(edit_->Hotkey(), kHotkeyCtrl);
  EXPECT_EQ(WindowText(edit_->KeyCombo()), Name(kHotkeyCtrl));
  EXPECT_FALSE(edit_->IsBadHotkey());

  // Hiding the None entry changes the list's style, so the combo handle is fetched again
  // afterwards.
  edit_->SetShowNoneKey(false);
  HWND combo = edit_->KeyCombo();
  // The low two style bits hold the combo type: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
  EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST) << "pick-only";
  wchar_t first[64] = {};
  // The first entry must now be a real key rather than the None text.
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_NE(std::wstring(first), Name(0));
  Press('B');
  EXPECT_EQ(edit_->Hotkey(), 'B') << "keys reach the recreated list";
}

TEST_F(HotkeyEditTest, TheDialogManagerMovesOnWithTabUnlessTheControlWantsIt) {
  // These MSGs are built the way the dialog manager passes them in the lParam of WM_GETDLGCODE.
  MSG tab{KeyTarget(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  MSG enter{KeyTarget(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  // Asks the key window what it wants for a message, as IsDialogMessage does before it handles Tab
  // or Enter itself.
  auto code = [&](MSG& m) {
    return static_cast<UINT>(
        SendMessageW(KeyTarget(), WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)));
  };
  EXPECT_FALSE(code(tab) & (DLGC_WANTALLKEYS | DLGC_WANTTAB));
  EXPECT_TRUE(code(enter) & DLGC_WANTALLKEYS) << "Enter can be a hotkey";
  // After SetWantTab the control claims Tab, so Ctrl+Alt+Tab can become a code.
  edit_->SetWantTab(true);
  EXPECT_TRUE(code(tab) & DLGC_WANTTAB);
  Press(VK_TAB, {VK_CONTROL, VK_MENU});
  EXPECT_EQ(edit_->Hotkey(), kHotkeyCtrl | kHotkeyAlt | VK_TAB);
}

TEST_F(HotkeyEditTest, PartsFillTheControlAtTwoResolutions) {
  // At 96 and 144 dpi the control gets a matching message font and a width of 460 scaled; the 100
  // asked for as height must give way to PreferredHeight.
  for (UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    UniqueGdiObject font(CreateMessageFont(dpi));
    SendMessageW(edit_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    SetWindowPos(edit_->Hwnd(), nullptr, 0, 0, ScaleForDpi(460, dpi), 100,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT control{}, combo{}, first{}, last{};
    GetWindowRect(edit_->Hwnd(), &control);
    GetWindowRect(edit_->KeyCombo(), &combo);
    GetWindowRect(edit_->ModifierButton(HotkeyEditModel::kShift), &first);
    GetWindowRect(edit_->ModifierButton(HotkeyEditModel::kWin), &last);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(edit_->KeyCombo(), &info);
    EXPECT_EQ(control.bottom - control.top, edit_->PreferredHeight()) << "height is fixed";
    // Layout order: the Shift button starts at the control's left edge, the Win button ends before
    // the list, and the list ends inside the control.
    EXPECT_EQ(first.left, control.left);
    EXPECT_GE(combo.left, last.right);
    EXPECT_LE(combo.right, control.right);
    // The bound subtracts the 96-dpi value of 300 at both resolutions, so the list must take
    // nearly all of the width beyond the buttons.
    EXPECT_GT(combo.right - combo.left, control.right - control.left - ScaleForDpi(300, 96))
        << "the list takes what is left";
    // Gives the control back the fixture font before the local font is deleted at the end of the
    // loop body.
    SendMessageW(edit_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
}

// A caption longer than the designed button ("Umschalt" in German; here a large font) widens all
// four buttons alike instead of touching their frames.
TEST_F(HotkeyEditTest, ModifierButtonsAreWideEnoughForTheirCaptions) {
  // A 240-dpi message font makes the captions wider than the designed buttons.
  UniqueGdiObject big(CreateMessageFont(240));
  SendMessageW(edit_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(big.get()), TRUE);
  SetWindowPos(edit_->Hwnd(), nullptr, 0, 0, 900, 100, SWP_NOMOVE | SWP_NOZORDER);
  HDC dc = GetDC(edit_->Hwnd());
  // Each caption is measured with the same font selected into a DC of the control, and the old
  // object is selected back before the DC is released.
  HGDIOBJ old = SelectObject(dc, big.get());
  int width = -1;
  for (auto m : {HotkeyEditModel::kShift, HotkeyEditModel::kCtrl, HotkeyEditModel::kAlt,
                 HotkeyEditModel::kWin}) {
    HWND button = edit_->ModifierButton(m);
    const std::wstring caption = WindowText(button);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    RECT r{};
    GetWindowRect(button, &r);
    // Each button must fit its caption with at least 8 pixels to spare.
    EXPECT_GE(r.right - r.left, text.cx + 8) << caption.size();
    // width holds the previous button's width; -1 marks the first button, which has nothing to
    // compare against.
    if (width >= 0) {
      EXPECT_EQ(r.right - r.left, width) << "all alike";
    }
    width = r.right - r.left;
  }
  SelectObject(dc, old);
  ReleaseDC(edit_->Hwnd(), dc);
  // Restores the fixture font before big deletes the large one at scope end.
  SendMessageW(edit_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

// Real keystrokes while the control sits in a window driven by the dialog manager: Alt+letter
// is the combination, not a mnemonic or the menu.
TEST_F(HotkeyEditTest, RealKeystrokesThroughTheDialogManager) {
  // An OK button whose caption gives it the R mnemonic; if Alt+R were taken as that mnemonic,
  // Parent would count an OK click.
  HWND button = CreateWindowExW(0, L"Button", L"&R button", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                                130, 80, 24, parent_, reinterpret_cast<HMENU>(IDOK),
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(button);
  Parent::okClicks = 0;
  // SendInput goes to the focus of the foreground thread, so the parent must be in front; focus is
  // set again once it is, in case activation moved it.
  SetForegroundWindow(parent_);
  SetFocus(edit_->Hwnd());
  ASSERT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == parent_; }));
  SetFocus(edit_->Hwnd());
  auto key = [](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
  };
  // Ctrl, Alt and R go down, R comes up, then Alt and Ctrl are released in reverse order, as a
  // person types them.
  INPUT inputs[] = {key(VK_CONTROL, false), key(VK_MENU, false), key('R', false),
                    key('R', true),         key(VK_MENU, true),  key(VK_CONTROL, true)};
  // SendInput returns how many events it inserted; any fewer means the input was blocked.
  ASSERT_EQ(SendInput(6, inputs, sizeof(INPUT)), 6u);
  const ULONGLONG end = GetTickCount64() + 15000;
  // Pumps like a dialog loop through IsDialogMessageW for up to 15 seconds, stopping as soon as
  // the code arrives; Sleep keeps the loop from spinning while input is pending.
  while (edit_->Hotkey() != kCtrlAltR && GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(parent_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    Sleep(5);
  }
  EXPECT_EQ(edit_->Hotkey(), kCtrlAltR);
  EXPECT_EQ(Parent::okClicks, 0) << "no mnemonic";
  // The keystrokes must not have moved the focus out of the control.
  EXPECT_TRUE(edit_->Focused());
}

}  // namespace
}  // namespace tv
