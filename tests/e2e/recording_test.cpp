// Recording in the real program: a driver acts as the user on two target windows while Tavolix
// records, started with -record and stopped by a second start with -stop; the macro saved
// through the standard dialog is read back with tvx dump.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "input/markers.h"
#include "shell/ribbon_commands.h"

namespace tve2e {
namespace {

void Command(HWND main, tv::CmdId id) { PostCommand(main, id); }

// The text length of a panel of the main window's status bar; -1 when it cannot be read.
// SB_GETTEXTLENGTH carries no pointer, so it works from another process.
// One action line of tvx dump: "#3 click delay=50 p1=1 p2=1 ... count=2 text="..." ...".
struct DumpedAction {
  std::string kind;
  std::map<std::string, long long> n;
  std::string text;
  long long operator[](const std::string& key) const {
    auto it = n.find(key);
    return it == n.end() ? 0 : it->second;
  }
};

std::vector<DumpedAction> ParseDump(const std::string& dump) {
  std::vector<DumpedAction> actions;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '#') continue;
    DumpedAction a;
    std::istringstream words(line);
    std::string word;
    words >> word >> a.kind;
    while (words >> word) {
      auto eq = word.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = word.substr(0, eq);
      if (key == "text") {
        const auto start = line.find("text=\"") + 6;
        a.text = line.substr(start, line.find("\" comment=", start) - start);
        break;
      }
      a.n[key] = std::stoll(word.substr(eq + 1));
    }
    actions.push_back(a);
  }
  return actions;
}

// A short line per action for the failure messages.
std::string Show(const std::vector<DumpedAction>& actions) {
  std::string s;
  for (const auto& a : actions) {
    s += a.kind + " d=" + std::to_string(a["delay"]) + " " + std::to_string(a["p1"]) + " " +
         std::to_string(a["p2"]) + " " + std::to_string(a["p3"]) + " " + std::to_string(a["p4"]) +
         " x" + std::to_string(a["count"]) + (a.text.empty() ? "" : " " + a.text) + "\n";
  }
  return s;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  }

  // Runs the driver over a script of its commands.
  void Drive(const std::string& script) {
    static int n = 0;
    const std::wstring name = L"script-" + std::to_wstring(++n) + L".txt";
    ASSERT_TRUE(folder.Write(name, script));
    EXPECT_EQ(RunHelper(L"tvdriver.exe", {L"--script", folder.File(name)}), 0u) << script;
  }

  // Saves the document through Save As and the standard dialog.
  void SaveAs(HWND main, const std::wstring& path) {
    Command(main, tv::CmdId::SaveAsAct);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      auto dialogs = app.Windows(L"#32770", true);
      dialog = dialogs.empty() ? nullptr : dialogs.front();
      return dialog != nullptr;
    }));
    HWND nameBox = GetDlgItem(dialog, 0x47C);
    if (!nameBox) nameBox = GetDlgItem(dialog, 0x480);
    ASSERT_NE(nameBox, nullptr);
    SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }));
  }

  std::vector<DumpedAction> Dump(const std::wstring& path) {
    const std::string text = TvxDumpText(folder, path).value_or("tvx failed");
    EXPECT_NE(text.find("well-formed"), std::string::npos) << text;
    return ParseDump(text);
  }

  TempFolder folder;
  LoggingHelper targetA, targetB;
  Tavolix app;
};

TEST_F(Recording, TheUsersMouseOnTwoWindowsBecomesAMacro) {
  // Two programs side by side; the user works in A first.
  ASSERT_TRUE(targetB.Start(L"tvtarget.exe", folder,
                            {L"--rect", L"800", L"0", L"800", L"1000", L"--title", L"Target B",
                             L"--class", L"TvTargetB"}));
  ASSERT_TRUE(targetA.Start(
      L"tvtarget.exe", folder,
      {L"--rect", L"0", L"0", L"800", L"1000", L"--title", L"Target A", L"--class", L"TvTargetA"}));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == targetA.Hwnd(); }));
  Drive("move 400 500\n");
  // Under Wine the X server keeps its own pointer, which injected moves do not carry along: a
  // window appearing later under it (the program's own, at start) brings the pointer back to
  // wherever an earlier SetCursorPos left it, and that move would be recorded. Put it here too.
  ASSERT_TRUE(PlacePointer({400, 500}));

  // Recording starts from the command line, the program staying out of the way in the tray.
  ASSERT_TRUE(app.Start({L"-record", L"-minimized"}));
  HWND main = app.WaitForWindow(L"TtvMain", false);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";

  Drive(R"(
    sleep 600
    move 200 300
    sleep 700  click left
    sleep 700  click left  click left
    sleep 700  move 300 400
    sleep 700  down left
    sleep 50   move 330 400  sleep 30  move 360 400  sleep 30  move 390 400  sleep 30
               move 420 400  sleep 50  up left
    sleep 700  wheel -120  sleep 100  wheel -120
    sleep 700  move 1200 500
    sleep 700  click left
    sleep 700  wheel 120
    sleep 700
    # What playback sends carries the marker: never recorded.
    mark playback  move 1000 200  click left  wheel 240  hwheel 120  mark none
  )");

  // A second start stops it.
  {
    Tavolix second;
    ASSERT_TRUE(second.Start({L"-stop"}));
    EXPECT_EQ(second.WaitExit(), 0u);
  }
  ASSERT_TRUE(WaitUntil([&] { return !IsRecording(main); })) << "the recording did not stop";

  const std::wstring file = folder.File(L"recorded.tvx");
  SaveAs(main, file);
  const auto actions = Dump(file);
  const std::string shown = Show(actions);

  // The expected actions in order. Sleeps are the driver's pauses, give or take what a loaded
  // machine adds; they are checked for being there and plausible, not for their length.
  struct Want {
    const char* kind;
    std::vector<long long> params;  // p1..p4 as far as given
    long long count = 1;
    long long minSleep = 0;  // for sleeps: at least this
  };
  const std::vector<Want> wanted = {
      {"focusWindow", {0, 0, 800, 1000}},
      {"sleep", {}, 1, 300},
      {"mouseMove", {400, 500, 200, 300}},
      {"sleep", {}, 1, 350},
      {"click", {1, 1, 200, 300}},
      {"sleep", {}, 1, 350},
      {"click", {1, 1, 200, 300}, 2},  // the double click
      {"sleep", {}, 1, 350},
      {"mouseMove", {200, 300, 300, 400}},
      {"sleep", {}, 1, 350},
      {"mouseButton", {1, 1, 300, 400}},  // the drag: press, moves, release
      {"mouseMove", {300, 400, 330, 400}},
      {"mouseMove", {330, 400, 360, 400}},
      {"mouseMove", {360, 400, 390, 400}},
      {"mouseMove", {390, 400, 420, 400}},
      {"mouseButton", {1, 0, 420, 400}},
      {"sleep", {}, 1, 350},
      {"wheel", {0x800, -120}},
      {"wheel", {0x800, -120}},
      {"sleep", {}, 1, 350},
      {"mouseMove", {420, 400, 1200, 500}},
      {"sleep", {}, 1, 350},
      {"focusWindow", {800, 0, 800, 1000}},  // the user went over to B
      {"click", {1, 1, 1200, 500}},
      {"sleep", {}, 1, 350},
      {"wheel", {0x800, 120}},
  };
  ASSERT_EQ(actions.size(), wanted.size()) << shown;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const auto& a = actions[i];
    const auto& w = wanted[i];
    EXPECT_EQ(a.kind, w.kind) << "#" << i << "\n" << shown;
    for (size_t p = 0; p < w.params.size(); ++p)
      EXPECT_EQ(a[std::string("p").append(std::to_string(p + 1))], w.params[p])
          << "#" << i << " p" << p + 1 << "\n"
          << shown;
    EXPECT_EQ(a["count"], w.count) << "#" << i << "\n" << shown;
    if (a.kind == "sleep") {
      EXPECT_EQ(a["delay"], a["p1"]) << "#" << i;
      EXPECT_GE(a["p1"], w.minSleep) << "#" << i << "\n" << shown;
      EXPECT_LT(a["p1"], 20000) << "#" << i << "\n" << shown;
    }
  }
  // The windows: executable, title and class, each with its own colour.
  EXPECT_EQ(actions[0].text, "tvtarget.exe|Target A|TvTargetA");
  EXPECT_EQ(actions[0]["p5"], 0);
  EXPECT_EQ(actions[22].text, "tvtarget.exe|Target B|TvTargetB");
  EXPECT_EQ(actions[22]["p5"], 1);
  // Moves during the drag took about as long as the user took (30 ms steps).
  for (size_t i = 12; i <= 14; ++i) EXPECT_LT(actions[i]["delay"], 1000) << shown;

  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);

  // Played back, the macro presses and releases every button at the pixel the user did, in
  // the window the user did, and turns the wheel there.
  const size_t seenA = targetA.Log().Read().size();
  const size_t seenB = targetB.Log().Read().size();
  Tavolix player;
  ASSERT_TRUE(player.Start({L"-run=" + file, L"-exit", L"-minimized"}));
  EXPECT_EQ(player.WaitExit(60000), 0u) << "the playback did not end";
  auto played = [](const LoggingHelper& target, size_t from) {
    std::vector<std::string> out;
    const auto events = target.Log().Read();
    for (size_t i = from; i < events.size(); ++i) {
      const LogEvent& e = events[i];
      if (e.type != "down" && e.type != "up" && e.type != "wheel") continue;
      EXPECT_EQ(e.Bits("extra"), tv::kPlaybackMarker) << e.line;
      out.push_back(e.type == "wheel"
                        ? "wheel " + e.Str("delta")
                        : e.type + " " + e.Str("button") + " " + e.Str("x") + "," + e.Str("y"));
    }
    return out;
  };
  using Events = std::vector<std::string>;
  EXPECT_EQ(played(targetA, seenA),
            (Events{"down left 200,300", "up left 200,300", "down left 200,300", "up left 200,300",
                    "down left 200,300", "up left 200,300", "down left 300,400", "up left 420,400",
                    "wheel -120", "wheel -120"}));
  EXPECT_EQ(played(targetB, seenB),
            (Events{"down left 1200,500", "up left 1200,500", "wheel 120"}));
}

// A user faster than the program can take in: every move goes into the queue at once, so the
// recording falls behind the hand. The time between two clicks is still the time the hand took,
// not the time the program needed to catch up.
TEST_F(Recording, AUserFasterThanTheProgramKeepsTheirTime) {
  ASSERT_TRUE(targetA.Start(
      L"tvtarget.exe", folder,
      {L"--rect", L"0", L"0", L"800", L"1000", L"--title", L"Target A", L"--class", L"TvTargetA"}));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == targetA.Hwnd(); }));
  // Where the next scenario expects the X server's own pointer (see the first scenario).
  Drive("move 200 300\n");
  ASSERT_TRUE(PlacePointer({200, 300}));
  ASSERT_TRUE(app.Start({L"-record", L"-minimized"}));
  HWND main = app.WaitForWindow(L"TtvMain", false);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";

  std::string script = "sleep 300  click left\n";
  for (int i = 0; i < 4000; ++i)
    script += "move " + std::to_string(100 + (i % 2) * 500) + " " + std::to_string(200 + i % 600) +
              "\n";
  script += "click left  sleep 1000  click left\n";
  const std::wstring log = folder.File(L"driver.log");
  ASSERT_TRUE(folder.Write(L"fast.txt", script));
  ASSERT_EQ(RunHelper(L"tvdriver.exe", {L"--log", log, L"--script", folder.File(L"fast.txt")}),
            0u);
  std::vector<long long> presses;  // microseconds
  for (const LogEvent& e : EventLogFile(log).Read())
    if (e.Str("kind") == "down") presses.push_back(e.Int("t"));
  ASSERT_EQ(presses.size(), 3u);

  {
    Tavolix second;
    ASSERT_TRUE(second.Start({L"-stop"}));
    EXPECT_EQ(second.WaitExit(), 0u);
  }
  ASSERT_TRUE(WaitUntil([&] { return !IsRecording(main); }, 120000))
      << "the recording did not stop";
  const std::wstring file = folder.File(L"fast.tvx");
  SaveAs(main, file);
  const auto actions = Dump(file);
  const std::string shown = Show(actions);
  std::vector<size_t> clicks;
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].kind == "click") clicks.push_back(i);
  ASSERT_EQ(clicks.size(), 3u) << shown;

  // What playback waits between one click and the next.
  auto recordedMs = [&](size_t from, size_t to) {
    long long sum = 0;
    for (size_t i = from + 1; i < to; ++i) sum += actions[i]["delay"];
    return sum;
  };
  const double handMs = (presses[1] - presses[0]) / 1000.0;
  const long long fastMs = recordedMs(clicks[0], clicks[1]);
  // The first move of a run is recorded with a glide time of its own, not with the gap before it.
  EXPECT_NEAR(static_cast<double>(fastMs), handMs, handMs / 100 + 50) << shown;
  const double pauseMs = (presses[2] - presses[1]) / 1000.0;
  // An event that waited less than 32 ms in the queue is stamped when it is read.
  EXPECT_NEAR(static_cast<double>(recordedMs(clicks[1], clicks[2])), pauseMs, 40.0) << shown;
  std::printf("[ figures  ] %zu moves in %.0f ms by the hand, %lld ms recorded\n", size_t{4000},
              handMs, fastMs);
  ASSERT_TRUE(app.Close());
}

// A settings file for the user of the program, in the folder a first start uses.
void WriteUserSettings(const std::string& sections) {
  wchar_t appData[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  const std::wstring folder = std::wstring(appData) + L"\\Tavolix";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xml><tvconfig>" +
                           sections + "</tvconfig></xml>";
  HANDLE f = CreateFileW((folder + L"\\config.xml").c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
}

// One action of a dump as it is compared between recordings: a sleep's length is the machine's
// timing, everything else is what the user did.
std::string Compared(const DumpedAction& a) {
  if (a.kind == "sleep") return "sleep";
  return a.kind + " " + std::to_string(a["p1"]) + " " + std::to_string(a["p2"]) + " " +
         std::to_string(a["p3"]) + " " + std::to_string(a["p4"]) + " x" +
         std::to_string(a["count"]) + (a.text.empty() ? "" : " " + a.text);
}

TEST_F(Recording, StoppedThroughTheBarsMenuTheTrayMenuOrTheHotkeyTheMacroIsWhatTheUserDid) {
  // Ctrl+Alt+R starts and stops recording; the clean-up is off, so that nothing trims the end
  // of the macro but the program knowing the way to its own controls.
  WriteUserSettings(
      "<Hotkeys><RecordStartStop>3154</RecordStartStop></Hotkeys>"
      "<Recording><CleanUp>0</CleanUp></Recording>"
      "<Updates><CheckUpdates>0</CheckUpdates></Updates>");
  // The user's program left of the main window; the shell's tray at the top left, above it.
  ASSERT_TRUE(targetA.Start(L"tvtarget.exe", folder,
                            {L"--rect", L"0", L"60", L"390", L"940", L"--title", L"Target A",
                             L"--class", L"TvTargetA"}));
  const RECT mainPlace{400, 100, 1120, 700};  // narrow: the play group is one button
  enum class Stop { kBarMenu, kTrayMenu, kHotkey };
  const std::pair<Stop, const wchar_t*> stops[] = {
      {Stop::kBarMenu, L"bar.tvx"}, {Stop::kTrayMenu, L"tray.tvx"}, {Stop::kHotkey, L"hotkey.tvx"}};
  std::vector<std::vector<std::string>> macros;
  for (const auto& [how, name] : stops) {
    SCOPED_TRACE(Utf8(name));
    ASSERT_TRUE(app.Start({}));
    HWND main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    SetWindowPos(main, nullptr, mainPlace.left, mainPlace.top, mainPlace.right - mainPlace.left,
                 mainPlace.bottom - mainPlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Drive("move 200 300\n");
    ASSERT_TRUE(PlacePointer({200, 300}));
    // The user has just started the program: its window is in front.
    SetForegroundWindow(main);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }));
    PressKey('R', {VK_CONTROL, VK_MENU});
    ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the hotkey started nothing";
    Drive(R"(
      sleep 600  move 220 320
      sleep 700  click left
      sleep 700  move 300 500
      sleep 700  click left
      sleep 700
    )");
    switch (how) {
      case Stop::kBarMenu: {
        // Over to the play group's button, open it, down to Stop (its last item).
        Drive("move 360 400  sleep 300  move 390 300\n");
        HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(bar, tv::kRibbonCommandPoint,
                                        static_cast<WPARAM>(tv::CmdId::StopAct), 0,
                                        SMTO_ABORTIFHUNG, 5000, &answer));
        POINT group{static_cast<SHORT>(LOWORD(answer)), static_cast<SHORT>(HIWORD(answer))};
        ClientToScreen(bar, &group);
        ASSERT_TRUE(SettlePointer(group));
        ClickHere();
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = PopupMenuOf(app)) != nullptr; }));
        const auto stop = MenuItemFromBottom(menu, 0);
        ASSERT_TRUE(stop);
        ASSERT_TRUE(SettlePointer(*stop));
        ClickHere();
        break;
      }
      case Stop::kTrayMenu: {
        // Up to the tray icon, a right click on it, then Stop (above Exit).
        HWND tray = FindWindowExW(FindWindowW(nullptr, L"Wine System Tray"), nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(tray, nullptr) << "no tray icon to click";
        RECT icon{};
        GetWindowRect(tray, &icon);
        const POINT at{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
        Drive("move 150 200  sleep 300  move 60 100  sleep 300  move " + std::to_string(at.x) +
              " " + std::to_string(at.y) + "\n");
        ClickHere(true);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = PopupMenuOf(app)) != nullptr; }));
        const auto stop = MenuItemFromBottom(menu, 1);
        ASSERT_TRUE(stop);
        ASSERT_TRUE(SettlePointer(*stop));
        ClickHere();
        break;
      }
      case Stop::kHotkey: PressKey('R', {VK_CONTROL, VK_MENU}); break;
    }
    ASSERT_TRUE(WaitUntil([&] { return !IsRecording(main); })) << "the recording did not stop";
    const std::wstring file = folder.File(name);
    SaveAs(main, file);
    std::vector<std::string> compared;
    for (const DumpedAction& a : Dump(file)) compared.push_back(Compared(a));
    macros.push_back(compared);
    ASSERT_TRUE(app.Close());
    EXPECT_EQ(app.WaitExit(), 0u);
  }
  const std::vector<std::string> did = {
      "mouseMove 200 300 220 320 x1",
      "sleep",
      "focusWindow 0 60 390 940 x1 tvtarget.exe|Target A|TvTargetA",
      "click 1 1 220 320 x1",
      "sleep",
      "mouseMove 220 320 300 500 x1",
      "sleep",
      "click 1 1 300 500 x1"};
  EXPECT_EQ(macros[0], did) << "stopped through the bar's menu";
  EXPECT_EQ(macros[1], did) << "stopped through the tray menu";
  EXPECT_EQ(macros[2], did) << "stopped with the hotkey";

  // Played back, each macro clicks where the user did and leaves the program's window alone:
  // no menu opens, the macro stays as it was, the user's program stays in front.
  for (const auto& [how, name] : stops) {
    SCOPED_TRACE(Utf8(name));
    const size_t seen = targetA.Log().Read("down").size();
    ASSERT_TRUE(app.Start({L"-load=" + folder.File(name)}));
    HWND main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    SetWindowPos(main, nullptr, mainPlace.left, mainPlace.top, mainPlace.right - mainPlace.left,
                 mainPlace.bottom - mainPlace.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::wstring caption = app.Caption();
    PostCommand(main, tv::CmdId::PlayAct);
    ASSERT_TRUE(WaitUntil([&] { return targetA.Log().Read("down").size() >= seen + 2; }, 60000));
    ASSERT_TRUE(WaitUntil([&] { return StatusPanelLength(main, 1) == 0; }))
        << "the playback did not end";
    const auto downs = targetA.Log().Read("down");
    ASSERT_EQ(downs.size(), seen + 2);
    EXPECT_EQ(downs[seen].Int("x"), 220);
    EXPECT_EQ(downs[seen + 1].Int("x"), 300);
    EXPECT_EQ(PopupMenuOf(app), nullptr) << "a menu of the program opened";
    EXPECT_EQ(app.Caption(), caption) << "the macro changed";
    // A click into the program would have brought it to the front.
    EXPECT_EQ(GetForegroundWindow(), targetA.Hwnd()) << "the replay clicked elsewhere";
    ASSERT_TRUE(app.Close());
    EXPECT_EQ(app.WaitExit(), 0u);
  }
}

TEST_F(Recording, StoppedWithExitTheProgramEndsWithoutAskingToSave) {
  ASSERT_TRUE(app.Start({L"-record", L"-minimized"}));
  HWND main = app.WaitForWindow(L"TtvMain", false);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";
  Drive("move 100 100  sleep 50  move 300 200  sleep 50  click left  sleep 50  move 500 300");
  Tavolix second;
  ASSERT_TRUE(second.Start({L"-stop", L"-exit"}));
  EXPECT_EQ(second.WaitExit(), 0u);
  EXPECT_EQ(app.WaitExit(), 0u) << "the program did not end with the recording";
}

}  // namespace
}  // namespace tve2e
