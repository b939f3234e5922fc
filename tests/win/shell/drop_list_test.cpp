// TDropList as a real control beside a ComboBox: the CB_ messages answered alike, keys, typing and
// the wheel, the open list made only when first opened, the notices to the parent, the height
// from the font.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/controls/drop_list.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::WindowText;

// The parent keeps the notices its lists send, in order.
struct DropListParent {
  // Being static, the list is shared by every window of the class. SetUp clears it after the
  // controls are made, so each test hears only what its own steps cause.
  static inline std::vector<WORD> notices;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Only WM_COMMAND carrying a control handle in lParam counts as a notice, since menu and
    // accelerator commands carry zero there. Just the notification code (high word of wParam) is
    // kept, not the control id, so notices from both children land in one list.
    if (msg == WM_COMMAND && lp) {
      notices.push_back(HIWORD(wp));
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }
};

// Each test gets a parent window holding the drop list (id 7) above a standard ComboBox (id 8) of
// the same style and size, so the two can be compared message by message.
class DropListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DropListParent::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TvDropListTestParent";
    // After the first test the class already exists and this call fails. The failure is ignored
    // and creation uses the class registered earlier.
    RegisterClassExW(&wc);
    parent_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"TvDropListTestParent", L"lists",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    // TearDown destroys the parent and both children before the fixture's members go, so the font
    // outlives the controls that use it.
    font_.reset(CreateMessageFont(96));
    list_ = TDropList::Create(parent_, 7, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                              static_cast<HFONT>(font_.get()));
    ASSERT_TRUE(list_);
    // The 200 px height includes the drop-down part of the standard combo box. The drop list is
    // sized to match at 335.
    combo_ = CreateWindowExW(0, L"ComboBox", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 10,
                             60, 150, 200, parent_, reinterpret_cast<HMENU>(8),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(combo_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The 200 passed here is remembered as the open list's height, while the closed box takes its
    // height from the font. The third test checks this with 300.
    SetWindowPos(list_, nullptr, 10, 10, 150, 200, SWP_NOZORDER);
    SetForegroundWindow(parent_);
    DropListParent::notices.clear();
  }
  void TearDown() override {
    // A failed ASSERT in SetUp can leave parent_ null. Destroying the parent also destroys both
    // children.
    if (parent_) DestroyWindow(parent_);
  }
  // Neither control has CBS_SORT, so rows keep the order given: the first string is row 0.
  void Fill(HWND box, std::initializer_list<const wchar_t*> rows) {
    for (const wchar_t* row : rows) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  }
  // Answers CB_ERR (-1) while no row is chosen.
  LRESULT Chosen() const { return SendMessageW(list_, CB_GETCURSEL, 0, 0); }
  bool Dropped() const { return SendMessageW(list_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // hwndList is the drop-down list window. For the drop list it stays null until the list is first
  // opened, as the second test checks.
  HWND OpenList() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    return SendMessageW(list_, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))
               ? info.hwndList
               : nullptr;
  }

  HWND parent_ = nullptr;
  HWND list_ = nullptr;
  HWND combo_ = nullptr;
  UniqueGdiObject font_;
};

TEST_F(DropListTest, AnswersTheListMessagesAsAComboBoxDoes) {
  // The same messages to both; every answer and the text shown must agree.
  struct Step {
    UINT msg;
    WPARAM wParam;
    const wchar_t* text;  // as lParam
    LPARAM value;         // as lParam when there is no text
  } steps[] = {
      {CB_ADDSTRING, 0, L"Press", 0},       {CB_ADDSTRING, 0, L"Down", 0},
      {CB_ADDSTRING, 0, L"Up", 0},          {CB_GETCOUNT, 0, nullptr, 0},
      {CB_GETCURSEL, 0, nullptr, 0},        {CB_SETCURSEL, 1, nullptr, 0},
      {CB_INSERTSTRING, 0, L"First", 0},    {CB_GETCURSEL, 0, nullptr, 0},
      {CB_INSERTSTRING, static_cast<WPARAM>(-1), L"Last", 0},
      {CB_GETLBTEXTLEN, 1, nullptr, 0},     {CB_GETLBTEXTLEN, 9, nullptr, 0},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"up", 0},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), L"U", 0},
      {CB_FINDSTRINGEXACT, 3, L"first", 0}, {CB_SETITEMDATA, 2, nullptr, -42},
      {CB_GETITEMDATA, 2, nullptr, 0},      {CB_GETITEMDATA, 9, nullptr, 0},
      {CB_DELETESTRING, 0, nullptr, 0},     {CB_GETCURSEL, 0, nullptr, 0},
      {CB_GETITEMDATA, 1, nullptr, 0},      {CB_DELETESTRING, 1, nullptr, 0},
      {CB_GETCURSEL, 0, nullptr, 0},        {CB_DELETESTRING, 7, nullptr, 0},
      {CB_SETCURSEL, 2, nullptr, 0},        {CB_SETCURSEL, 5, nullptr, 0},
      {CB_GETCURSEL, 0, nullptr, 0},        {CB_SETCURSEL, 0, nullptr, 0},
      {CB_SETMINVISIBLE, 5, nullptr, 0},    {CB_GETDROPPEDSTATE, 0, nullptr, 0},
      {CB_RESETCONTENT, 0, nullptr, 0},     {CB_GETCOUNT, 0, nullptr, 0},
      {CB_GETCURSEL, 0, nullptr, 0},
  };
  int i = 0;
  // The steps trace one evolving list. Three adds give a count of 3. Choosing row 1 ("Down") and
  // then inserting "First" at 0 moves the selection to 2. Row 1's text length is then 5, for
  // "Press". Exact search for "up" finds "Up" at 3 regardless of case, while "U" finds nothing. A
  // search for "first" starting after row 3 wraps round to row 0. Item data set on row 2 follows
  // the row to index 1 once row 0 is deleted. Indices past the end, such as 9, answer CB_ERR.
  for (const Step& s : steps) {
    // The step index and the message in hex name the failing step.
    SCOPED_TRACE(::testing::Message() << "step " << i++ << " message 0x" << std::hex << s.msg);
    const LPARAM lParam = s.text ? reinterpret_cast<LPARAM>(s.text) : s.value;
    EXPECT_EQ(SendMessageW(list_, s.msg, s.wParam, lParam),
              SendMessageW(combo_, s.msg, s.wParam, lParam));
    // Comparing the shown text after every step checks that it follows the selection the same way
    // in both controls.
    EXPECT_EQ(WindowText(list_), WindowText(combo_));
  }
  // The last step emptied the list, so this fills rows 0 "Press" and 1 "Down" from scratch.
  Fill(list_, {L"Press", L"Down"});
  SendMessageW(list_, CB_SETCURSEL, 1, 0);
  wchar_t row[16] = {};
  // The answer is the length without the terminator: 5 for "Press". The shown text is the chosen
  // row "Down", 4 characters.
  EXPECT_EQ(SendMessageW(list_, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row)), 5);
  EXPECT_STREQ(row, L"Press");
  EXPECT_EQ(WindowText(list_), L"Down");
  EXPECT_EQ(GetWindowTextLengthW(list_), 4);
  // The low two style bits hold the combo kind, and the drop list must report CBS_DROPDOWNLIST
  // there.
  EXPECT_EQ(GetWindowLongW(list_, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_TRUE(TDropList::IsComboLike(list_));
  EXPECT_TRUE(TDropList::IsComboLike(combo_));
  EXPECT_FALSE(TDropList::IsComboLike(parent_));
}

TEST_F(DropListTest, KeysTypingAndTheWheelChooseRowsAndTellTheParent) {
  Fill(list_, {L"Apple", L"Banana", L"Berry", L"Cherry", L"Date", L"Fig"});
  SetFocus(list_);
  ASSERT_EQ(GetFocus(), list_);
  // Taking the focus is the first notice, before any key.
  EXPECT_EQ(DropListParent::notices, std::vector<WORD>{CBN_SETFOCUS});
  // The helpers send messages straight to the control rather than through the input queue, so each
  // effect is complete when the call returns.
  auto key = [&](WPARAM vk) { SendMessageW(list_, WM_KEYDOWN, vk, 0); };
  auto type = [&](wchar_t c) { SendMessageW(list_, WM_CHAR, c, 0); };
  auto wheel = [&](int delta) {
    // The wheel delta goes in the high word of wParam, with positive meaning away from the user
    // (up the list).
    SendMessageW(list_, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
  };
  EXPECT_EQ(OpenList(), nullptr) << "no list window before the list is opened";

  // Each step is an action, whether the list is then open, and the chosen row. Rows 0 to 5 run
  // "Apple" to "Fig". Down from no choice gives 0. End gives 5, and Down at the end stays at 5
  // without a notice. One notch up gives 4. Two notches down from 4 stop at 5. Typing 'b' picks
  // "Banana" (1). PageDown in the open list gives 5, and Esc brings back 1. Bit 29 of lParam marks
  // Alt, so that step is Alt+Down.
  struct Step {
    std::function<void()> act;
    bool open;
    LRESULT row;
  } steps[] = {
      {[&] { key(VK_DOWN); }, false, 0},
      {[&] { key(VK_END); }, false, 5},
      {[&] { key(VK_DOWN); }, false, 5},
      {[&] { wheel(WHEEL_DELTA); }, false, 4},
      {[&] { wheel(-2 * WHEEL_DELTA); }, false, 5},
      {[&] { key(VK_HOME); }, false, 0},
      {[&] { type(L'b'); }, false, 1},
      {[&] { key(VK_F4); }, true, 1},
      {[&] { key(VK_NEXT); }, true, 5},
      {[&] { key(VK_ESCAPE); }, false, 1},  // the row from before the list opened
      {[&] { SendMessageW(list_, WM_SYSKEYDOWN, VK_DOWN, 1 << 29); }, true, 1},
      {[&] { key(VK_UP); }, true, 0},
      {[&] { key(VK_RETURN); }, false, 0},
      {[&] { SendMessageW(list_, CB_SHOWDROPDOWN, TRUE, 0); }, true, 0},
      {[&] { SetFocus(parent_); }, false, 0},  // leaving closes the list
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    s.act();
    EXPECT_EQ(Dropped(), s.open);
    EXPECT_EQ(Chosen(), s.row);
    // Once made, the list window's visibility must match the dropped state.
    if (HWND open = OpenList()) {
      EXPECT_EQ(IsWindowVisible(open) != FALSE, s.open);
    }
  }
  // Closing hides the list window without destroying it.
  EXPECT_NE(OpenList(), nullptr);

  // What the parent heard, in order, from the first key to leaving.
  const std::vector<WORD> heard = {
      CBN_SETFOCUS,   CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE,    CBN_SELCHANGE,
      CBN_SELCHANGE,  CBN_SELCHANGE, CBN_DROPDOWN,  CBN_SELCHANGE,    CBN_SELCHANGE,
      CBN_CLOSEUP,    CBN_SELENDCANCEL, CBN_DROPDOWN, CBN_SELCHANGE,  CBN_CLOSEUP,
      CBN_SELENDOK,   CBN_DROPDOWN,  CBN_CLOSEUP,   CBN_SELENDCANCEL, CBN_KILLFOCUS,
  };
  // Six selection changes follow the focus notice, one fewer than the key and wheel steps because
  // Down at the end changes nothing. On Esc the restored row is announced before CBN_CLOSEUP and
  // CBN_SELENDCANCEL; Enter ends with CBN_SELENDOK instead.
  EXPECT_EQ(DropListParent::notices, heard);
}

TEST_F(DropListTest, IsAsHighAsItsFontAndRemembersTheOpenHeight) {
  // 144 dpi is 150 %, so the font and the width are half as large again as at 96.
  for (UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    UniqueGdiObject font(CreateMessageFont(dpi));
    // With a new font the closed box takes a new height. The 300 asked for at 469 is kept only as
    // the open height.
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    SetWindowPos(list_, nullptr, 10, 10, ScaleForDpi(150, dpi), 300, SWP_NOZORDER);
    // The font's text height is measured in a device context, and the old object is selected back
    // before release.
    HDC dc = GetDC(list_);
    HGDIOBJ old = SelectObject(dc, font.get());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    RECT closed{}, open{};
    GetWindowRect(list_, &closed);
    const LONG height = closed.bottom - closed.top;
    EXPECT_GT(height, tm.tmHeight) << "the text fits";
    EXPECT_LT(height, 2 * tm.tmHeight);
    // With -1, CB_GETITEMHEIGHT gives the selection field's height. The closed box is 6 px (at 96
    // dpi) taller, scaled by the window's own dpi and not by the loop's font dpi.
    EXPECT_EQ(SendMessageW(list_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
              height - ScaleForDpi(6, DpiForWindow(list_)));
    // The dropped rectangle covers the box plus its open list, so it starts at the box's top and
    // is as tall as set at 469.
    ASSERT_EQ(SendMessageW(list_, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open)),
              CB_OKAY);
    EXPECT_EQ(open.bottom - open.top, 300);
    EXPECT_EQ(open.top, closed.top);
  }
  // A field height set as a dialog sets it makes the closed box that much higher.
  SendMessageW(list_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30);
  RECT closed{};
  GetWindowRect(list_, &closed);
  EXPECT_EQ(closed.bottom - closed.top, 30 + ScaleForDpi(6, DpiForWindow(list_)));
}

// A click opens the list below the box; a click on a row picks it and closes the list; a click
// beside the open list closes it and keeps the row.
TEST_F(DropListTest, TheMouseOpensTheListAndPicksARow) {
  // WM_LBUTTONDOWN at client point (5, 5) falls on the closed box and opens it.
  Fill(list_, {L"Press", L"Down", L"Up"});
  SendMessageW(list_, CB_SETCURSEL, 0, 0);
  SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(Dropped());
  HWND open = OpenList();
  ASSERT_TRUE(open);
  // The open list holds the mouse capture, so the next messages are sent to it with coordinates in
  // its client area.
  EXPECT_EQ(GetCapture(), open) << "the open list follows the mouse";
  RECT box{}, rows{};
  GetWindowRect(list_, &box);
  GetWindowRect(open, &rows);
  EXPECT_EQ(rows.top, box.bottom);
  EXPECT_EQ(rows.left, box.left);
  EXPECT_EQ(rows.right, box.right);
  // y -5 lies above the list, on the box itself. This is the release of the press that opened the
  // list.
  SendMessageW(open, WM_LBUTTONUP, 0, MAKELPARAM(5, -5));
  EXPECT_TRUE(Dropped()) << "the press that opened the list leaves it open";
  // With 0, CB_GETITEMHEIGHT gives a row's height. The middle of row 2 is 2.5 rows down: with 16
  // px rows, y is 40.
  const int rowHeight = static_cast<int>(SendMessageW(list_, CB_GETITEMHEIGHT, 0, 0));
  const LPARAM third = MAKELPARAM(5, 2 * rowHeight + rowHeight / 2);
  // The move comes first so that the row under the mouse is the one the click picks.
  SendMessageW(open, WM_MOUSEMOVE, 0, third);
  SendMessageW(open, WM_LBUTTONDOWN, MK_LBUTTON, third);
  SendMessageW(open, WM_LBUTTONUP, 0, third);
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Chosen(), 2);
  EXPECT_EQ(WindowText(list_), L"Up");
  EXPECT_FALSE(IsWindowVisible(open));

  SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(Dropped());
  // Row 0 is hovered, then the click lands at (-50, -50), outside the list. The choice must stay
  // at row 2 rather than take the hovered row.
  SendMessageW(open, WM_MOUSEMOVE, 0, MAKELPARAM(5, rowHeight / 2));
  SendMessageW(open, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-50, -50));
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Chosen(), 2) << "a click beside the list keeps the row";
  // Reopening reuses the same list window.
  EXPECT_EQ(OpenList(), open) << "the list window is made once";
}

}  // namespace
}  // namespace tv
