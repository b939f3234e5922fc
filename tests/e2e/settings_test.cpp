// Settings in the real program: a hotkey and a playback option changed in the settings dialog
// are in config.xml once the dialog closes with OK, and after a restart the hotkey starts a
// recording while another program has the focus. The program runs portable from a folder of
// its own, so that its settings file lies there.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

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

TEST(Settings, AChangeInTheDialogIsStoredAndTakesEffectAfterARestart) {
  TempFolder folder;
  ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
  ASSERT_TRUE(folder.Copy(BinPath(L"tvkey.dll"), L"tvkey.dll"));
  ASSERT_TRUE(folder.Copy(BinPath(L"tvlang.dll"), L"tvlang.dll"));
  const std::wstring exe = folder.File(L"tavolix.exe");
  const std::wstring config = folder.File(L"config.xml");

  {
    Tavolix app;
    ASSERT_TRUE(app.Start({L"-portable"}, exe));
    HWND main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostCommand(main, tv::CmdId::SettingsAct);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND w : app.Windows(L"#32770", true))
        if (GetDlgItem(w, tv::kPrefsTree)) dialog = w;
      return dialog != nullptr;
    })) << "no settings dialog";

    // The hotkey page, chosen in the tree.
    HWND tree = GetDlgItem(dialog, tv::kPrefsTree);
    auto node = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (int i = 0; i < 2; ++i)
      node = reinterpret_cast<HTREEITEM>(
          SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
    HWND hotkeyEdit = GetDlgItem(dialog, tv::kPrefsRecHotkey);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(hotkeyEdit) != FALSE; }));
    HWND combo = FindWindowExW(hotkeyEdit, nullptr, L"ComboBox", nullptr);
    ASSERT_NE(combo, nullptr);

    // The user clicks into the key list and presses Ctrl+Alt+R.
    SetForegroundWindow(dialog);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    RECT r{};
    GetWindowRect(combo, &r);
    ClickAt({r.left + 10, (r.top + r.bottom) / 2});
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

}  // namespace
}  // namespace tve2e
