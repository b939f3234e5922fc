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

}  // namespace
}  // namespace tve2e
