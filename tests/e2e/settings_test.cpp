// Settings in the real program: a hotkey and a playback option changed in the settings dialog
// are in config.xml once the dialog closes with OK, and after a restart the hotkey starts a
// recording while another program has the focus. The program runs portable from a folder of
// its own, so that its settings file lies there.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/commands.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "settings/prefs_dlg_ids.h"

namespace tve2e {
namespace {

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void PressCtrlAltR() {
  INPUT inputs[] = {Key(VK_CONTROL, false), Key(VK_MENU, false), Key('R', false),
                    Key('R', true),         Key(VK_MENU, true),  Key(VK_CONTROL, true)};
  SendInput(6, inputs, sizeof(INPUT));
}

void PressKey(WORD vk) {
  INPUT inputs[] = {Key(vk, false), Key(vk, true)};
  SendInput(2, inputs, sizeof(INPUT));
}

// A copy of the program in a folder of its own, run portable, so that its settings file lies
// there.
struct PortableCopy {
  TempFolder folder;
  bool Make() {
    return folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe") &&
           folder.Copy(BinPath(L"tvkey.dll"), L"tvkey.dll") &&
           folder.Copy(BinPath(L"tvlang.dll"), L"tvlang.dll");
  }
  std::wstring Exe() const { return folder.File(L"tavolix.exe"); }
};

// Opens the settings dialog by its command and shows the hotkey page, chosen in the tree.
HWND OpenHotkeyPage(const Tavolix& app, HWND main) {
  PostCommand(main, tv::CmdId::SettingsAct);
  HWND dialog = nullptr;
  WaitUntil([&] {
    for (HWND w : app.Windows(L"#32770", true))
      if (GetDlgItem(w, tv::kPrefsTree)) dialog = w;
    return dialog != nullptr;
  });
  if (!dialog) return nullptr;
  HWND tree = GetDlgItem(dialog, tv::kPrefsTree);
  auto node = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (int i = 0; i < 2; ++i)
    node = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
  HWND hotkeyEdit = GetDlgItem(dialog, tv::kPrefsRecHotkey);
  if (!WaitUntil([&] { return IsWindowVisible(hotkeyEdit) != FALSE; })) return nullptr;
  SetForegroundWindow(dialog);
  if (!WaitUntil([&] { return GetForegroundWindow() == dialog; })) return nullptr;
  return dialog;
}

// The key list of a hotkey box.
HWND KeyListOf(HWND hotkeyEdit) { return FindWindowExW(hotkeyEdit, nullptr, L"ComboBox", nullptr); }

// The user clicks a child window of the program.
void ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  ClickAt({r.left + std::min<LONG>(10, (r.right - r.left) / 2), (r.top + r.bottom) / 2});
}

// The window that has the keyboard focus in the window's thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// The user clicks into a box until it has the keyboard focus: a dialog that has just come up
// may not be on the screen yet where the system says it is, and the click then meets what lies
// below.
bool ClickInto(HWND box) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    ClickOn(box);
    if (WaitUntil(
            [&] {
              HWND focus = FocusOf(box);
              return focus && (focus == box || IsChild(box, focus));
            },
            3000))
      return true;
  }
  return false;
}

TEST(Settings, AChangeInTheDialogIsStoredAndTakesEffectAfterARestart) {
  PortableCopy copy;
  ASSERT_TRUE(copy.Make());
  const std::wstring exe = copy.Exe();
  const std::wstring config = copy.folder.File(L"config.xml");

  {
    Tavolix app;
    ASSERT_TRUE(app.Start({L"-portable"}, exe));
    HWND main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    HWND dialog = OpenHotkeyPage(app, main);
    ASSERT_NE(dialog, nullptr) << "no settings dialog at its hotkey page";
    HWND combo = KeyListOf(GetDlgItem(dialog, tv::kPrefsRecHotkey));
    ASSERT_NE(combo, nullptr);

    // The user clicks into the key list and presses Ctrl+Alt+R.
    ASSERT_TRUE(ClickInto(combo));
    PressCtrlAltR();
    ASSERT_TRUE(WaitUntil([&] { return TextOf(combo) == L"R"; }, 15000))
        << "the key did not reach the hotkey edit: " << Utf8(TextOf(combo));
    // And a playback option.
    SendMessageW(GetDlgItem(dialog, tv::kPrefsPauseOnMouse), BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);

    ASSERT_TRUE(WaitUntil([&] {
      const std::string text = ReadFileBytes(config);
      return text.find("<RecordStartStop>3154</RecordStartStop>") != std::string::npos;
    })) << ReadFileBytes(config);
    EXPECT_NE(ReadFileBytes(config).find("<PauseOnMouse>0</PauseOnMouse>"), std::string::npos);
    ASSERT_TRUE(app.Close());
    EXPECT_EQ(app.WaitExit(), 0u);
  }

  Tavolix app;
  ASSERT_TRUE(app.Start({L"-portable"}, exe));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  OwnWindow other;  // another program in front
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Hwnd(); }));
  PressCtrlAltR();
  EXPECT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the stored hotkey did not work";
  Tavolix second;
  ASSERT_TRUE(second.Start({L"-stop", L"-exit"}, exe));
  EXPECT_EQ(second.WaitExit(), 0u);
  EXPECT_EQ(app.WaitExit(), 0u);
  EXPECT_NE(ReadFileBytes(config).find("<PauseOnMouse>0</PauseOnMouse>"), std::string::npos)
      << "kept through the restart";
}

// The hotkey page as a user meets it when another program holds a combination: the program
// registers its hotkeys silently at start, and the page shows which one does not work and why;
// a combination chosen for two hotkeys warns on both. (A combination another program holds
// never reaches a window as keys, so the user builds it from the modifier buttons and a key.)
TEST(Settings, TheHotkeyPageWarnsOfACombinationTakenElsewhereOrChosenTwice) {
  constexpr int kWarning = 30;     // the hotkey box's warning picture (its text: the reason)
  constexpr int kCtrlButton = 21;  // its modifier buttons: Shift 20, Ctrl 21, Alt 22, Win 23
  constexpr int kAltButton = 22;
  OwnWindow otherProgram(false);
  ASSERT_TRUE(RegisterHotKey(otherProgram.Hwnd(), 1, MOD_CONTROL | MOD_ALT, 'P'));
  PortableCopy copy;
  ASSERT_TRUE(copy.Make());
  // Start/stop recording Ctrl+Alt+R, play Ctrl+Alt+P.
  ASSERT_TRUE(copy.folder.Write(L"config.xml",
                                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n"
                                "<tvconfig><Hotkeys><RecordStartStop>3154</RecordStartStop>"
                                "<PlayPause>3152</PlayPause></Hotkeys></tvconfig>\r\n</xml>"));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-portable"}, copy.Exe()));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND dialog = OpenHotkeyPage(app, main);
  ASSERT_NE(dialog, nullptr) << "no settings dialog at its hotkey page";
  HWND rec = GetDlgItem(dialog, tv::kPrefsRecHotkey);
  HWND newRec = GetDlgItem(dialog, tv::kPrefsNewRecHotkey);
  HWND play = GetDlgItem(dialog, tv::kPrefsPlayHotkey);
  auto warned = [](HWND edit, const std::wstring& reason) {
    HWND warning = GetDlgItem(edit, kWarning);
    return IsWindowVisible(warning) && TextOf(warning).find(reason) != std::wstring::npos;
  };
  auto quiet = [](HWND edit) { return !IsWindowVisible(GetDlgItem(edit, kWarning)); };
  const std::wstring taken = L"Another program already uses this combination";

  EXPECT_TRUE(WaitUntil([&] { return warned(play, taken); }))
      << "the play hotkey does not work: " << Utf8(TextOf(GetDlgItem(play, kWarning)));
  EXPECT_TRUE(quiet(rec));

  // Ctrl+Alt+R for a new recording too: both boxes name the other.
  ASSERT_TRUE(ClickInto(KeyListOf(newRec)));
  for (int id : {kCtrlButton, kAltButton}) {
    HWND button = GetDlgItem(newRec, id);
    ClickOn(button);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  }
  PressKey('R');
  ASSERT_TRUE(WaitUntil([&] { return TextOf(KeyListOf(newRec)) == L"R"; }))
      << "the key did not reach the box: " << Utf8(TextOf(KeyListOf(newRec)));
  EXPECT_TRUE(WaitUntil([&] {
    return warned(newRec, L"also chosen for “Start/Stop recording”") &&
           warned(rec, L"also chosen for “Start new recording”");
  })) << Utf8(TextOf(GetDlgItem(newRec, kWarning))) << " / "
      << Utf8(TextOf(GetDlgItem(rec, kWarning)));
  PressKey(VK_BACK);  // cleared again
  EXPECT_TRUE(WaitUntil([&] { return quiet(rec) && quiet(newRec); }));

  // Another key for play (its buttons hold Ctrl and Alt), then the taken one again: each change
  // is asked about.
  ASSERT_TRUE(ClickInto(KeyListOf(play)));
  PressKey('T');
  ASSERT_TRUE(WaitUntil([&] { return TextOf(KeyListOf(play)) == L"T"; }));
  EXPECT_TRUE(WaitUntil([&] { return quiet(play); })) << "Ctrl+Alt+T is free";
  PressKey('P');
  EXPECT_TRUE(WaitUntil([&] { return warned(play, taken); }));

  // The other program lets it go; OK tries again, and now the program holds it.
  UnregisterHotKey(otherProgram.Hwnd(), 1);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));
  EXPECT_TRUE(WaitUntil([&] {
    if (!RegisterHotKey(otherProgram.Hwnd(), 2, MOD_CONTROL | MOD_ALT, 'P')) return true;
    UnregisterHotKey(otherProgram.Hwnd(), 2);
    return false;
  })) << "the play hotkey is still not registered";
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
