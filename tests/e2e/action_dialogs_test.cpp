// The action dialogs in the real program: actions inserted and edited through their dialogs,
// clicks, a wheel turn and a pixel taken from the screen while a dialog captures, the result saved
// and read back with `tvx dump`.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "app/messages.h"
#include "app/version.h"
#include "e2e_accessible.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

// The dialogs' control ids (win/dialogs/macro_dlg.h).
constexpr int kIdBtnCombo = 110, kIdActCombo = 111, kIdWheelCombo = 112, kIdX = 120, kIdY = 121,
              kIdValue = 129, kIdTimeout = 130, kIdTitle = 140, kIdClass = 141, kIdColorEdit = 143,
              kIdKey = 144, kIdContinue = 151, kIdStop = 153;
// Where the main window goes, and a spot on the screen well away from it and its dialogs.
constexpr RECT kMainRect{0, 0, 560, 420};
constexpr POINT kAway{1000, 600};

std::string MacroBytes(const Actions& list) { return MacroFileBytes(DesktopHeader(), list); }

// A number box's text (the text box inside the spin edit).
std::wstring NumberText(HWND dialog, int id) { return SpinBoxText(GetDlgItem(dialog, id)); }

void SetNumberText(HWND dialog, int id, const std::wstring& text) {
  SetSpinBoxText(GetDlgItem(dialog, id), text);
}

LRESULT ComboIndex(HWND dialog, int id) {
  return SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
}

bool Driver(const std::vector<std::wstring>& script) {
  return RunHelper(L"tvdriver.exe", script) == std::optional<DWORD>(0);
}

std::wstring Num(long v) { return std::to_wstring(v); }

class ActionDialogScenario : public ::testing::Test {
 protected:
  void Open(const Actions& list) {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(folder.Write(L"macro.tvx", MacroBytes(list)));
    ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
    main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    // Out of the way of the spot where the tests click.
    SetWindowPos(main, nullptr, kMainRect.left, kMainRect.top, kMainRect.right - kMainRect.left,
                 kMainRect.bottom - kMainRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    host = FindWindowExW(main, nullptr, L"TvMacroTree", nullptr);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    app.Close();
    app.WaitExit();
  }
  void Command(tv::CmdId id) { PostCommand(main, id); }
  void Key(UINT vk) {
    HWND list = FindWindowExW(host, nullptr, L"SysListView32", nullptr);
    PostMessageW(list, WM_KEYDOWN, vk, 1);
    PostMessageW(list, WM_KEYUP, vk, 0xC0000001);
  }
  HWND WaitForDialog(const std::wstring& title) {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND w : app.Windows(L"#32770", true)) {
        wchar_t buf[256] = {};
        GetWindowTextW(w, buf, 256);
        if (title == buf) found = w;
      }
      return found != nullptr;
    });
    return found;
  }
  bool Accept(HWND dialog) {
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(dialog); });
  }
  std::vector<std::string> SaveAndDump() {
    const std::wstring path = folder.File(L"macro.tvx");
    const std::string before = ReadFileBytes(path);
    Command(tv::CmdId::SaveAct);
    EXPECT_TRUE(WaitUntil([&] {
      return ReadFileBytes(path) != before && app.Caption().back() != L'*';
    })) << "not saved";
    std::vector<std::string> lines;
    for (const auto& line : TvxDump(folder, path)) lines.push_back(WithoutIndex(line));
    return lines;
  }
  // Clicks at the spot until the capturing dialog shows that it took the click (capture starts
  // once the dialog saw the pointer leave it).
  bool ClickUntil(POINT at, const std::function<bool()>& taken) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (!Driver({L"move", Num(at.x), Num(at.y), L"click", L"left"})) return false;
      if (WaitUntil(taken, 3000)) return true;
    }
    return false;
  }

  TempFolder folder;
  Tavolix app;
  HWND main = nullptr;
  HWND host = nullptr;
};

TEST_F(ActionDialogScenario, SleepClickAndWheelInsertedAndTheClickEditedThroughTheirDialogs) {
  Actions list;
  list.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  list.back()->fParam1 = list.back()->fDelay = 300;
  Open(list);
  Key(VK_HOME);

  Command(tv::CmdId::InsertSleepAct);
  HWND sleep = WaitForDialog(L"Insert sleep action");
  ASSERT_NE(sleep, nullptr) << "no sleep dialog";
  EXPECT_EQ(NumberText(sleep, kIdValue), L"200");
  SetNumberText(sleep, kIdValue, L"1500");
  ASSERT_TRUE(Accept(sleep));

  // The tree's key R opens the click dialog for a right click; Cancel inserts nothing.
  Key('R');
  HWND right = WaitForDialog(L"Insert mouse button action");
  ASSERT_NE(right, nullptr) << "no click dialog for the key R";
  EXPECT_EQ(ComboIndex(right, kIdBtnCombo), 1);
  EXPECT_EQ(ComboIndex(right, kIdActCombo), 0);
  PostMessageW(GetDlgItem(right, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(right); }));

  // The click dialog takes a click anywhere on the screen while the pointer is outside it.
  Command(tv::CmdId::InsertClickAct);
  HWND click = WaitForDialog(L"Insert mouse button action");
  ASSERT_NE(click, nullptr) << "no click dialog";
  SendDlgItemMessageW(click, kIdBtnCombo, CB_SETCURSEL, 1, 0);  // Right, until a click comes
  ASSERT_TRUE(ClickUntil(kAway, [&] { return ComboIndex(click, kIdBtnCombo) == 0; }))
      << "the click was not taken up";
  EXPECT_EQ(NumberText(click, kIdX), Num(kAway.x));
  EXPECT_EQ(NumberText(click, kIdY), Num(kAway.y));
  EXPECT_EQ(ComboIndex(click, kIdActCombo), 0);  // Click
  // Two quick clicks on another spot make a double click.
  const POINT twice{kAway.x + 10, kAway.y + 5};
  ASSERT_TRUE(Driver({L"move", Num(twice.x), Num(twice.y), L"click", L"left", L"click", L"left"}));
  ASSERT_TRUE(WaitUntil([&] { return ComboIndex(click, kIdActCombo) == 1; })) << "no double click";
  EXPECT_EQ(NumberText(click, kIdX), Num(twice.x));
  ASSERT_TRUE(Accept(click));

  // Edit the click (the focused row) into a button press.
  Command(tv::CmdId::EditDlgAct);
  HWND edit = WaitForDialog(L"Edit action");
  ASSERT_NE(edit, nullptr) << "no edit dialog";
  EXPECT_EQ(ComboIndex(edit, kIdActCombo), 1);
  SendDlgItemMessageW(edit, kIdActCombo, CB_SETCURSEL, 2, 0);  // Down
  ASSERT_TRUE(Accept(edit));

  // The wheel dialog takes a wheel turn anywhere while it is open.
  Command(tv::CmdId::InsertWheelAct);
  HWND wheel = WaitForDialog(L"Insert mouse wheel action");
  ASSERT_NE(wheel, nullptr) << "no wheel dialog";
  ASSERT_TRUE(Driver({L"move", Num(kAway.x), Num(kAway.y), L"hwheel", L"-240"}));
  ASSERT_TRUE(WaitUntil([&] { return NumberText(wheel, kIdValue) == L"-240"; }))
      << "the wheel turn was not taken up";
  EXPECT_EQ(ComboIndex(wheel, kIdWheelCombo), 1);  // Horizontal
  ASSERT_TRUE(Accept(wheel));

  const std::vector<std::string> dump = SaveAndDump();
  std::string all;
  for (const auto& line : dump) all += line + "\n";
  ASSERT_EQ(dump.size(), 4u) << all;
  EXPECT_EQ(dump[0].substr(0, 25), "sleep delay=300 p1=300 p2");
  EXPECT_EQ(dump[1].substr(0, 27), "sleep delay=1500 p1=1500 p2");
  EXPECT_EQ(dump[2].substr(0, dump[2].find(" p5")),
            "mouseButton delay=50 p1=1 p2=1 p3=" + std::to_string(twice.x) +
                " p4=" + std::to_string(twice.y));
  EXPECT_NE(dump[2].find("count=1"), std::string::npos) << dump[2];
  EXPECT_EQ(dump[3].substr(0, dump[3].find(" p3")), "wheel delay=50 p1=4096 p2=-240");
}

TEST_F(ActionDialogScenario, WindowTimeoutEditedAndPixelPickedFromTheScreen) {
  Actions list;
  list.push_back(std::make_unique<tv::TMacroAction>(tv::atFocusWindow));
  list.back()->fText = u"app.exe|Report | Draft|AppClass";
  list.back()->fDelay = 0;  // as recorded
  Open(list);
  TempFolder logs;
  LoggingHelper colour;
  // A patch of one colour where the test picks (COLORREF 0x00BBGGRR).
  ASSERT_TRUE(colour.Start(L"tvcolor.exe", logs,
                           {Num(kAway.x - 100), Num(kAway.y - 100), L"200", L"200", L"0x3366CC",
                            L"0x3366CC", L"600000"}));
  Key(VK_HOME);

  Command(tv::CmdId::EditDlgAct);
  HWND window = WaitForDialog(L"Edit action");
  ASSERT_NE(window, nullptr) << "no window dialog";
  EXPECT_EQ(ChildText(window, kIdTitle), L"Report | Draft");
  EXPECT_EQ(ChildText(window, kIdClass), L"AppClass");
  EXPECT_EQ(NumberText(window, kIdTimeout), L"0");
  EXPECT_EQ(IsDlgButtonChecked(window, kIdStop), BST_CHECKED);
  SetNumberText(window, kIdTimeout, L"30");
  CheckRadioButton(window, kIdContinue, kIdStop, kIdContinue);
  ASSERT_TRUE(Accept(window));

  Command(tv::CmdId::InsertPixelAct);
  HWND pixel = WaitForDialog(L"Insert pixel action");
  ASSERT_NE(pixel, nullptr) << "no pixel dialog";
  EXPECT_EQ(NumberText(pixel, kIdTimeout), L"120");
  ASSERT_TRUE(ClickUntil(kAway, [&] { return ChildText(pixel, kIdColorEdit) == L"3366CC"; }))
      << "no pixel picked: " << Utf8(ChildText(pixel, kIdColorEdit));
  EXPECT_EQ(NumberText(pixel, kIdX), Num(kAway.x));
  // The start/stop recording hotkey while the dialog is active picks the pixel under the pointer.
  const POINT other{kAway.x + 20, kAway.y - 30};
  ASSERT_TRUE(Driver({L"move", Num(other.x), Num(other.y)}));
  PostMessageW(pixel, tv::WM_DLGHOTKEY, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return NumberText(pixel, kIdX) == Num(other.x); }));
  EXPECT_EQ(NumberText(pixel, kIdY), Num(other.y));
  ASSERT_TRUE(Accept(pixel));

  const std::vector<std::string> dump = SaveAndDump();
  ASSERT_EQ(dump.size(), 2u);
  EXPECT_EQ(dump[0].substr(0, dump[0].find(" p1")),
            "focusWindow delay=65566 (timeout 30 s, then continue)");
  EXPECT_NE(dump[0].find("text=\"app.exe|Report | Draft|AppClass\""), std::string::npos) << dump[0];
  EXPECT_EQ(dump[1].substr(0, dump[1].find(" p4")),
            "waitPixel delay=196728 (timeout 120 s, then stop) p1=" + std::to_string(other.x) +
                " p2=" + std::to_string(other.y) + " p3=" + std::to_string(0x3366CC));
}

// The key dialog's lists as the user works them: the action list with the keyboard (type-ahead,
// Alt+Down, arrows, Enter, F4, Esc), the key list with the mouse (a key pressed, the list opened
// with a click and the row below it clicked).
TEST_F(ActionDialogScenario, TheKeyDialogsListsWorkWithTheKeyboardAndTheMouse) {
  Actions list;
  list.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  list.back()->fParam1 = list.back()->fDelay = 300;
  Open(list);
  Key(VK_HOME);
  Command(tv::CmdId::InsertKeyAct);
  HWND dialog = WaitForDialog(L"Insert key action");
  ASSERT_NE(dialog, nullptr) << "no key dialog";
  HWND action = GetDlgItem(dialog, kIdActCombo);
  HWND keyList = FindWindowExW(GetDlgItem(dialog, kIdKey), nullptr, L"TvDropList", nullptr);
  ASSERT_NE(keyList, nullptr);
  auto dropped = [](HWND box) { return SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  SetForegroundWindow(dialog);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(dialog) == keyList; })) << "the key list starts";

  // Back from the key list to the action list, then a letter picks the row it starts.
  PressKey(VK_TAB, {VK_SHIFT});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(dialog) == action; }));
  PressKey('U');
  ASSERT_TRUE(WaitUntil([&] { return ComboIndex(dialog, kIdActCombo) == 2; })) << "type-ahead";
  EXPECT_EQ(TextOf(action), L"Up");
  struct Step {
    WORD key;
    std::initializer_list<WORD> held;
    bool open;
    LRESULT row;
  } steps[] = {
      {VK_DOWN, {VK_MENU}, true, 2},  // Alt+Down opens at the chosen row
      {VK_UP, {}, true, 1},
      {VK_RETURN, {}, false, 1},  // Enter closes the list, not the dialog
      {VK_F4, {}, true, 1},
      {VK_END, {}, true, 2},
      {VK_ESCAPE, {}, false, 1},  // Esc takes the row back
      {VK_HOME, {}, false, 0},    // closed, the keys move too
      {VK_DOWN, {}, false, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    PressKey(s.key, s.held);
    EXPECT_TRUE(WaitUntil([&] {
      return dropped(action) == s.open && ComboIndex(dialog, kIdActCombo) == s.row;
    })) << "open " << dropped(action) << " row " << ComboIndex(dialog, kIdActCombo);
  }
  ASSERT_TRUE(IsWindow(dialog));
  {
    // A screen reader reads the list as a combo box with its value.
    ScopedCom com;
    const AccessibleRef object = AccessibleOfWindow(action);
    ASSERT_TRUE(object);
    EXPECT_EQ(object.Role(), ROLE_SYSTEM_COMBOBOX);
    EXPECT_EQ(object.Value(), L"Down");
    EXPECT_TRUE(object.State() & STATE_SYSTEM_FOCUSED);
  }

  // A click on the key list's text gives it the focus, one on its arrow opens it (again, until
  // the dialog is where the system says), Esc closes it, a key pressed goes into it, and a click
  // on the row below picks that row.
  auto clickOn = [&](HWND box, int fromRight) {
    RECT r{};
    GetWindowRect(box, &r);
    ClickAt({fromRight ? r.right - fromRight : r.left + 8, (r.top + r.bottom) / 2});
  };
  clickOn(keyList, 0);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(dialog) == keyList; }));
  EXPECT_FALSE(dropped(keyList)) << "the text part of the key list takes the focus only";
  ASSERT_TRUE(WaitUntil([&] {
    clickOn(keyList, 6);  // on the arrow
    return WaitUntil([&] { return dropped(keyList); }, 3000);
  })) << "a click on the arrow does not open the key list";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !dropped(keyList); }));
  ASSERT_TRUE(IsWindow(dialog));
  PressKey('P');
  ASSERT_TRUE(WaitUntil([&] { return TextOf(keyList) == L"P"; })) << Utf8(TextOf(keyList));
  clickOn(keyList, 6);  // on the arrow
  ASSERT_TRUE(WaitUntil([&] { return dropped(keyList); }));
  const LRESULT chosen = SendMessageW(keyList, CB_GETCURSEL, 0, 0);
  const LRESULT top = SendMessageW(keyList, CB_GETTOPINDEX, 0, 0);
  const LRESULT rowHeight = SendMessageW(keyList, CB_GETITEMHEIGHT, 0, 0);
  ASSERT_GE(chosen, top);
  HWND rows = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto shown = app.Windows(L"TvDropListRows", true);
    rows = shown.empty() ? nullptr : shown.front();
    return rows != nullptr;
  })) << "no open list on the screen";
  POINT row{10, static_cast<LONG>((chosen - top + 1) * rowHeight + rowHeight / 2)};
  ClientToScreen(rows, &row);
  ClickAt(row);
  ASSERT_TRUE(WaitUntil([&] { return !dropped(keyList) && TextOf(keyList) == L"Q"; }))
      << Utf8(TextOf(keyList));
  EXPECT_EQ(ComboIndex(dialog, kIdActCombo), 1) << "the other list kept its row";
  ASSERT_TRUE(Accept(dialog));

  const std::vector<std::string> dump = SaveAndDump();
  ASSERT_EQ(dump.size(), 2u);
  const std::string& key = dump[1];
  EXPECT_EQ(key.substr(0, 4), "key ") << key;
  EXPECT_NE(key.find(" p1=" + std::to_string('Q') + " "), std::string::npos) << key;
  EXPECT_NE(key.find(" p3=1"), std::string::npos) << "a key going down: " << key;
}

}  // namespace
}  // namespace tve2e
