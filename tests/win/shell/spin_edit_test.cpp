// TStdSpinEdit and THelpButton as real controls: typing, keys, the arrows, the wheel, leaving
// the box, the notifications to the parent, the layout at two resolutions.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../test_window.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/controls/help_button.h"
#include "win/controls/spin_edit.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::WindowText;

// Holds modifier keys in this thread's keyboard state (what GetKeyState reads).
class HeldKeys {
 public:
  // Copies the thread's current 256-entry key state and sets bit 0x80, the "down" bit, for each
  // listed virtual key, so the control's own GetKeyState calls see Ctrl or Shift held without any
  // real input.
  explicit HeldKeys(std::vector<int> keys) {
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof state);
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
  }
  // Puts back the whole saved state, so the keys count as held only for the scope that owns this
  // object.
  ~HeldKeys() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

// The parent counts the spin edit's change notifications and answers for help buttons.
struct Parent {
  // Static because the window procedure has no per-window storage; SetUp sets it back to 0 before
  // each test.
  static inline int changes = 0;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
      // Counts EN_CHANGE only when the sender is a spin edit, so notifications from the plain edit
      // in other_ are ignored.
      if (HIWORD(wp) == EN_CHANGE && TStdSpinEdit::From(reinterpret_cast<HWND>(lp))) ++changes;
      // BM_CLICK on a help button arrives here as BN_CLICKED, and HelpButtonClicked turns it into
      // the help request that AHelpButtonAsksForHelpByItsKeyword checks.
      if (HIWORD(wp) == BN_CLICKED) HelpButtonClicked(reinterpret_cast<HWND>(lp));
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
};

class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Parent::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TvSpinTestParent";
    // From the second test on, the class already exists and this call fails; the earlier
    // registration stays, so CreateWindowExW below still finds the class.
    RegisterClassExW(&wc);
    parent_ =
        CreateWindowExW(0, L"TvSpinTestParent", L"spin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                        300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    HWND hwnd = TStdSpinEdit::Create(parent_, 40);
    spin_ = TStdSpinEdit::From(hwnd);
    ASSERT_TRUE(spin_);
    // A second focusable box, so a test can move focus away from the spinner, which is when the
    // typed number gets clamped.
    other_ = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 100, 50, 20,
                             parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    font_.reset(CreateMessageFont(96));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    SetWindowPos(hwnd, nullptr, 10, 10, 80, 40, SWP_NOZORDER);
    // Range 1..500 with default 5, the numbers every test below is worked out from.
    spin_->SetMin(1);
    spin_->SetMax(500);
    spin_->SetDefaultValue(5);
    spin_->SetPosition(5);
    spin_->OnChange = [this] { ++onChange_; };
    Parent::changes = 0;
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
  }
  void Type(const std::wstring& chars) {
    for (wchar_t c : chars) SendMessageW(spin_->Edit(), WM_CHAR, c, 0);
  }
  void Key(int vk) { SendMessageW(spin_->Edit(), WM_KEYDOWN, vk, 0); }

  HWND parent_ = nullptr;
  HWND other_ = nullptr;
  TStdSpinEdit* spin_ = nullptr;
  UniqueGdiObject font_;
  int onChange_ = 0;
};

TEST_F(SpinEditTest, TypingIsFilteredAndLeavingClampsTheNumber) {
  SetFocus(spin_->Edit());
  SendMessageW(spin_->Edit(), EM_SETSEL, 0, -1);
  Type(L"9x0a0");
  EXPECT_EQ(WindowText(spin_->Edit()), L"900") << "letters are swallowed";
  EXPECT_GT(onChange_, 0);
  // Position already reads the clamped value while the box still shows 900; the text changes only
  // once focus leaves.
  EXPECT_EQ(spin_->Position(), 500);
  SetFocus(other_);
  EXPECT_EQ(WindowText(spin_->Edit()), L"500");

  SetFocus(spin_->Edit());
  SendMessageW(spin_->Edit(), EM_SETSEL, 1, 1);
  Type(L"-");
  EXPECT_EQ(WindowText(spin_->Edit()), L"500") << "a minus only at the start";
  SendMessageW(spin_->Edit(), EM_SETSEL, 0, -1);
  // With all text selected, a backspace empties the box; the box then shows the default value, 5,
  // at once.
  Type(L"\b");
  EXPECT_EQ(WindowText(spin_->Edit()), L"5") << "an emptied box shows the default at once";
  // The outer window has no text of its own here; its length of 1 comes from the edit's "5".
  EXPECT_EQ(GetWindowTextLengthW(spin_->Hwnd()), 1) << "the control answers with its text";
}

TEST_F(SpinEditTest, KeysArrowsAndTheWheelStep) {
  spin_->SetPosition(495);
  onChange_ = 0;
  {
    // From 495, Ctrl+Up steps by 10 to 505, which is clamped to the maximum of 500.
    HeldKeys ctrl({VK_CONTROL});
    Key(VK_UP);
  }
  EXPECT_EQ(WindowText(spin_->Edit()), L"500") << "Ctrl steps by 10, clamped";
  Key(VK_NEXT);
  EXPECT_EQ(spin_->Position(), 1) << "Page Down: the minimum";
  Key(VK_PRIOR);
  EXPECT_EQ(spin_->Position(), 500);
  {
    // Shift steps by 100: 500 - 100 = 400.
    HeldKeys shift({VK_SHIFT});
    Key(VK_DOWN);
  }
  EXPECT_EQ(spin_->Position(), 400);
  // Ctrl and Shift together step by 1000: 400 + 1000 = 1400, clamped to 500.
  SendMessageW(spin_->Edit(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL | MK_SHIFT, WHEEL_DELTA), 0);
  EXPECT_EQ(spin_->Position(), 500) << "both keys: 1000";
  // The wheel is sent to the outer control rather than the edit, and it still steps by 1, down to
  // 499.
  SendMessageW(spin_->Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(spin_->Position(), 499);
  // Six steps since the reset: Ctrl+Up, Page Down, Page Up, Shift+Down and two wheel turns. Each
  // one fires both OnChange and a parent notification.
  EXPECT_EQ(onChange_, 6);
  EXPECT_EQ(Parent::changes, 6) << "the parent hears of every step";

  // The arrows: a click on the upper half steps up, the lower half down, again and again.
  RECT r{};
  GetClientRect(spin_->UpDown(), &r);
  auto click = [&](int y) {
    SendMessageW(spin_->UpDown(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, y));
    SendMessageW(spin_->UpDown(), WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, y));
  };
  // y at a quarter of the height hits the upper arrow and three quarters hits the lower one:
  // 499→500, then 500→499→498, then 498→499.
  click(r.bottom / 4);
  EXPECT_EQ(spin_->Position(), 500);
  click(r.bottom * 3 / 4);
  click(r.bottom * 3 / 4);
  EXPECT_EQ(spin_->Position(), 498);
  click(r.bottom / 4);
  EXPECT_EQ(spin_->Position(), 499);
}

TEST_F(SpinEditTest, TheTextBoxAndArrowsFillTheControlAtItsHeight) {
  for (UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    UniqueGdiObject font(CreateMessageFont(dpi));
    SendMessageW(spin_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // Asks for 200 px of height; the checks below expect the control to keep its preferred height
    // instead.
    SetWindowPos(spin_->Hwnd(), nullptr, 0, 0, ScaleForDpi(80, dpi), 200,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT control{}, edit{}, arrows{};
    GetWindowRect(spin_->Hwnd(), &control);
    GetWindowRect(spin_->Edit(), &edit);
    GetWindowRect(spin_->UpDown(), &arrows);
    EXPECT_EQ(control.bottom - control.top, spin_->PreferredHeight()) << "height is fixed";
    EXPECT_GE(control.bottom - control.top, ScaleForDpi(21, dpi));
    EXPECT_EQ(edit.left, control.left);
    EXPECT_EQ(edit.right, arrows.left);
    EXPECT_EQ(arrows.right, control.right);
    EXPECT_EQ(edit.bottom - edit.top, control.bottom - control.top);
    EXPECT_EQ(arrows.bottom - arrows.top, control.bottom - control.top);
    // The text stands in the middle of the box, not at its top.
    RECT text{};
    SendMessageW(spin_->Edit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // EM_GETRECT gives client coordinates, so its two corners are mapped to the screen to match
    // the GetWindowRect values.
    MapWindowPoints(spin_->Edit(), nullptr, reinterpret_cast<POINT*>(&text), 2);
    EXPECT_LE(std::abs((text.top - edit.top) - (edit.bottom - text.bottom)), 3)
        << "text rows " << text.top - edit.top << " from the top, " << edit.bottom - text.bottom
        << " from the bottom";
    EXPECT_EQ(font.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(spin_->Edit(), WM_GETFONT, 0, 0)));
    // Puts back the 96 dpi font so the next pass and later tests start from the same state.
    SendMessageW(spin_->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  EnableWindow(spin_->Hwnd(), FALSE);
  EXPECT_FALSE(IsWindowEnabled(spin_->Edit()));
  EXPECT_FALSE(IsWindowEnabled(spin_->UpDown()));
  EnableWindow(spin_->Hwnd(), TRUE);
  SetFocus(spin_->Hwnd());
  // Focus set on the outer control lands on its edit box.
  EXPECT_EQ(GetFocus(), spin_->Edit());
}

TEST_F(SpinEditTest, AHelpButtonAsksForHelpByItsKeyword) {
  std::vector<std::u16string> asked;
  SetApplicationHelp([&](const std::u16string& keyword) { asked.push_back(keyword); });
  HWND help = CreateHelpButton(parent_, 41, L"&Help", u"settings");
  ASSERT_TRUE(help);
  EXPECT_EQ(HelpKeyword(help), u"settings");
  SendMessageW(help, BM_CLICK, 0, 0);
  SetHelpKeyword(help, u"edit");
  SendMessageW(help, BM_CLICK, 0, 0);
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"settings", u"edit"}));
  EXPECT_FALSE(HelpButtonClicked(other_));
  EXPECT_EQ(HelpKeyword(other_), u"");
  // Clears the callback, since it captures the local vector asked, which is gone once this test
  // returns.
  SetApplicationHelp(nullptr);
}

}  // namespace
}  // namespace tv
