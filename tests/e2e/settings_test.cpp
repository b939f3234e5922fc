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
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
HWND KeyListOf(HWND hotkeyEdit) { return FindWindowExW(hotkeyEdit, nullptr, L"TvDropList", nullptr); }

// The user clicks a child window of the program.
void ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  ClickAt({r.left + std::min<LONG>(10, (r.right - r.left) / 2), (r.top + r.bottom) / 2});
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

// Local time now as the settings store it: days since 30 December 1899.
double SettingsNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  const double ticks = static_cast<double>((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
  return ticks / 864000000000.0 - 109205.0;
}

// The text of the first element of that name in a settings file.
std::string ValueIn(const std::string& text, const std::string& name) {
  const auto start = text.find("<" + name + ">");
  if (start == std::string::npos) return {};
  const auto from = start + name.size() + 2;
  const auto end = text.find("</" + name + ">", from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

std::string SettingsFile(const std::string& sections) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n  <tvconfig>\r\n" + sections +
         "  </tvconfig>\r\n</xml>\r\n";
}

// Starts the program with the arguments and closes it again as a user would; its exit code.
std::optional<DWORD> StartAndClose(const std::wstring& exe, const std::vector<std::wstring>& args) {
  Tavolix app;
  if (!app.Start(args, exe) || !app.WaitForMainWindow()) return std::nullopt;
  app.Close();
  return app.WaitExit();
}

// A new user's next automatic update check is stored from the first start on (a day later), and
// a stored value that does not read is replaced by that.
TEST(Settings, TheNextUpdateCheckIsStoredFromTheFirstStart) {
  for (const char* stored : {"", "abc"}) {
    SCOPED_TRACE(stored);
    TempFolder folder;
    ASSERT_TRUE(CopyProgram(folder.File(L"Prog")));
    if (*stored) {
      ASSERT_TRUE(folder.Write(L"Prog\\config.xml",
                               SettingsFile("    <Updates>\r\n      <NextUpdate>" + std::string(stored) +
                                            "</NextUpdate>\r\n    </Updates>\r\n")));
    }
    EXPECT_EQ(StartAndClose(folder.File(L"Prog\\tavolix.exe"), {L"-portable"}), 0u);
    std::string next = ValueIn(ReadFileBytes(folder.File(L"Prog\\config.xml")), "NextUpdate");
    ASSERT_FALSE(next.empty()) << "no NextUpdate stored";
    for (char& c : next)
      if (c == ',') c = '.';
    EXPECT_NEAR(std::stod(next), SettingsNow() + 1, 0.05);
  }
}

// A settings file cut short keeps what can be read: the next save writes it whole again with the
// user's hotkey, language and update server, the damaged bytes stay beside it, and the user is
// told once.
TEST(Settings, ADamagedFileKeepsWhatCanBeReadAndSaysSoOnce) {
  TempFolder folder;
  ASSERT_TRUE(CopyProgram(folder.File(L"Prog")));
  LoggingHelper server;
  ASSERT_TRUE(folder.Write(L"answer.xml", "<x><interval>0</interval></x>"));
  ASSERT_TRUE(server.Start(L"tvhttpd.exe", folder, {L"/update.php=file:" + folder.File(L"answer.xml")}));
  const std::string port = std::to_string(server.Log().Read("ready").front().Int("port"));
  // Cut short in the middle of an end tag.
  std::string cut = SettingsFile(
      "    <UI>\r\n      <ShowBubbleHints>0</ShowBubbleHints>\r\n      <Language>2</Language>\r\n"
      "    </UI>\r\n    <Hotkeys>\r\n      <RecordStartStop>3154</RecordStartStop>\r\n    </Hotkeys>\r\n"
      "    <Updates>\r\n      <NextUpdate>40000</NextUpdate>\r\n      <UpdateServer>http://127.0.0.1:" +
      port + "</UpdateServer>\r\n    </Updates>\r\n    <Playback>\r\n      <PauseOnMouse>0</PauseOnMouse>\r\n");
  cut.resize(cut.find("</PauseOnMouse>") + 7);
  ASSERT_TRUE(folder.Write(L"Prog\\config.xml", cut));
  const std::wstring exe = folder.File(L"Prog\\tavolix.exe");
  const std::wstring config = folder.File(L"Prog\\config.xml");
  {
    Tavolix app;
    ASSERT_TRUE(app.Start({L"-portable"}, exe));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND w : app.Windows(L"#32770", true))
        if (MessageBoxText(w).find(L"config.xml.damaged") != std::wstring::npos) box = w;
      return box != nullptr;
    })) << "the user was not told";
    EXPECT_EQ(ReadFileBytes(config + L".damaged"), cut) << "the damaged bytes are not kept";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The automatic check that follows asks the server the file named.
    ASSERT_TRUE(WaitUntil([&] { return !server.Log().Read("request").empty(); }));
    app.Close();
    EXPECT_EQ(app.WaitExit(), 0u);
  }
  std::string text = ReadFileBytes(config);
  EXPECT_EQ(ValueIn(text, "RecordStartStop"), "3154");
  EXPECT_EQ(ValueIn(text, "Language"), "2");
  EXPECT_EQ(ValueIn(text, "ShowBubbleHints"), "0");
  EXPECT_EQ(ValueIn(text, "UpdateServer"), "http://127.0.0.1:" + port);
  EXPECT_EQ(ValueIn(text, "PauseOnMouse"), "1") << "the value the cut ran through: the default";
  EXPECT_NE(text.find("</xml>"), std::string::npos) << "not written whole: " << text;

  // Once: the next start (its check due again) says nothing.
  const std::string next = ValueIn(text, "NextUpdate");
  text.replace(text.find(next), next.size(), "40000");
  ASSERT_TRUE(folder.Write(L"Prog\\config.xml", text));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-portable"}, exe));
  ASSERT_TRUE(WaitUntil([&] { return server.Log().Read("request").size() == 2; }));
  for (HWND w : app.Windows(L"#32770", true))
    EXPECT_EQ(MessageBoxText(w).find(L"damaged"), std::wstring::npos) << "told again";
  app.Close();
  EXPECT_EQ(app.WaitExit(), 0u);
}

// -PortableApps keeps its settings in the suite's Data folder, which it makes when it is missing.
TEST(Settings, PortableAppsMakesItsDataFolder) {
  TempFolder folder;
  ASSERT_TRUE(CopyProgram(folder.File(L"Suite\\App\\Prog")));
  EXPECT_EQ(StartAndClose(folder.File(L"Suite\\App\\Prog\\tavolix.exe"), {L"-PortableApps"}), 0u)
      << "the program did not end (an error box at exit?)";
  EXPECT_FALSE(ReadFileBytes(folder.File(L"Suite\\Data\\config.xml")).empty());
}

// A document in the export folder is not remembered as the last document, whether the folder was
// given with its trailing backslash or without.
TEST(Settings, ADocumentInTheExportFolderIsNotRememberedAsTheLastOne) {
  TempFolder folder;
  ASSERT_TRUE(CopyProgram(folder.File(L"Prog")));
  ASSERT_TRUE(CreateDirectoryW(folder.File(L"Export").c_str(), nullptr));
  Actions actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  actions.back()->fDelay = actions.back()->fParam1 = 100;
  ASSERT_TRUE(folder.Write(L"Export\\m.tvx", MacroFileBytes(DesktopHeader(), actions)));
  const std::string stored =
      SettingsFile("    <File>\r\n      <LastDocument>C:\\earlier.tvx</LastDocument>\r\n    </File>\r\n");
  for (const std::wstring& exportPath : {folder.File(L"Export"), folder.File(L"Export\\")}) {
    SCOPED_TRACE(Utf8(exportPath));
    ASSERT_TRUE(folder.Write(L"Prog\\config.xml", stored));
    EXPECT_EQ(StartAndClose(folder.File(L"Prog\\tavolix.exe"),
                            {L"-portable", L"-exportpath=" + exportPath,
                             L"-load=" + folder.File(L"Export\\m.tvx")}),
              0u);
    EXPECT_EQ(ValueIn(ReadFileBytes(folder.File(L"Prog\\config.xml")), "LastDocument"),
              "C:\\earlier.tvx");
  }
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
