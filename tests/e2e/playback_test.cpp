// Playback end to end: the real program plays macro files from the command line
// (-run=FILE -exit) into helper windows that log every mouse event they receive, and says in
// its status bar and tray tip what a waiting run waits for.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "input/markers.h"
#include "macro/macro_document.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

using tv::TMacroAction;

// A macro file made with the program's own file writer, for the desktop as it is now (so that
// opening it shows no warning about another screen layout).
class MacroFile {
 public:
  explicit MacroFile(tv::TPathMode mode = tv::pmDirect, bool saveMousePath = false) {
    header_ = DesktopHeader();
    header_.pathMode = mode;
    header_.saveMousePath = saveMousePath ? 1 : 0;
  }

  TMacroAction& Add(tv::TActionType kind, int32_t delay = 50) {
    actions_.push_back(std::make_unique<TMacroAction>(kind));
    if (kind != tv::atFocusWindow && kind != tv::atWaitPixel) actions_.back()->fDelay = delay;
    return *actions_.back();
  }
  void Click(int x, int y, int button = 1, int count = 1, int delay = 50) {
    TMacroAction& a = Add(tv::atClick, delay);
    a.fParam1 = button;
    a.fParam3 = x;
    a.fParam4 = y;
    a.fCount = count;
  }
  void Button(int x, int y, bool press, int delay = 50) {
    TMacroAction& a = Add(tv::atMouseButton, delay);
    a.fParam1 = 1;
    a.fParam2 = press ? 1 : 0;
    a.fParam3 = x;
    a.fParam4 = y;
  }
  void Move(int x1, int y1, int x2, int y2, int delay = 50) {
    TMacroAction& a = Add(tv::atMouseMove, delay);
    a.fParam1 = x1;
    a.fParam2 = y1;
    a.fParam3 = x2;
    a.fParam4 = y2;
  }
  void Wheel(int flag, int distance) {
    TMacroAction& a = Add(tv::atWheel);
    a.fParam1 = flag;
    a.fParam2 = distance;
  }
  void Sleep(int ms) { Add(tv::atSleep, ms).fParam1 = ms; }
  void Focus(const std::u16string& text, RECT at, int seconds) {
    TMacroAction& a = Add(tv::atFocusWindow);
    a.fText = text;
    a.fParam1 = at.left;
    a.fParam2 = at.top;
    a.fParam3 = at.right - at.left;
    a.fParam4 = at.bottom - at.top;
    a.fDelay = tv::MakeTimeoutWord(seconds, tv::tmStop);
  }
  void Pixel(int x, int y, COLORREF colour, int seconds) {
    TMacroAction& a = Add(tv::atWaitPixel);
    a.fParam1 = x;
    a.fParam2 = y;
    a.fParam3 = static_cast<int32_t>(colour);
    a.fDelay = tv::MakeTimeoutWord(seconds, tv::tmStop);
  }

  // Writes the file into `folder`; returns its full path.
  std::wstring Save(const TempFolder& folder, const std::wstring& name) {
    EXPECT_TRUE(folder.Write(name, MacroFileBytes(header_, actions_)));
    return folder.File(name);
  }

 private:
  tv::MacroFileHeader header_;
  std::vector<std::unique_ptr<TMacroAction>> actions_;
};

// "down left 100,100", "wheel v 120", ... for the button and wheel events of a log, with the
// marker each carried.
std::vector<std::string> ButtonsAndWheels(const std::vector<LogEvent>& events,
                                          std::vector<long long>* markers = nullptr) {
  std::vector<std::string> out;
  for (const LogEvent& e : events) {
    if (e.type == "down" || e.type == "up") {
      out.push_back(e.type + " " + e.Str("button") + " " + std::to_string(e.Int("x")) + "," +
                    std::to_string(e.Int("y")));
    } else if (e.type == "wheel") {
      out.push_back("wheel " + e.Str("axis") + " " + e.Str("delta"));
    } else {
      continue;
    }
    if (markers) markers->push_back(e.Int("extra"));
  }
  return out;
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  }

  // Plays `file` with -run= and -exit and expects the program to end by itself.
  void PlayToTheEnd(const std::wstring& file) {
    Tavolix app;
    ASSERT_TRUE(app.Start({L"-run=" + file, L"-exit"}));
    EXPECT_EQ(app.WaitExit(60000), 0u) << "-exit ends the program after the playback";
  }

  TempFolder folder;
};

TEST_F(Playback, ClicksDragsAndWheelTurnsLandOnTheRecordedPixelsInOrder) {
  LoggingHelper target;  // covers the whole screen, above the program's own window
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder, {L"--topmost"}));
  MacroFile macro;
  macro.Click(100, 100);
  macro.Click(203, 151, 1, 2);  // a double click
  macro.Sleep(120);
  macro.Button(300, 300, true);  // a drag
  macro.Move(300, 300, 420, 350, 30);
  macro.Button(420, 350, false);
  macro.Wheel(0x0800, 120);
  macro.Wheel(0x0800, -120);
  macro.Wheel(0x1000, 120);
  macro.Move(500, 400, 700, 401, 20);
  macro.Click(701, 402, 2);
  macro.Click(1599, 999);  // the last pixel of the screen
  // Another program waits for playbacks to complete.
  HANDLE completed = CreateEventW(nullptr, TRUE, FALSE, L"Global\\TVErrEvent");
  ASSERT_NE(completed, nullptr);
  PlayToTheEnd(macro.Save(folder, L"clicks.tvx"));
  EXPECT_EQ(WaitForSingleObject(completed, 0), WAIT_OBJECT_0);
  CloseHandle(completed);

  std::vector<long long> markers;
  EXPECT_EQ(ButtonsAndWheels(target.Log().Read(), &markers),
            (std::vector<std::string>{
                "down left 100,100", "up left 100,100", "down left 203,151", "up left 203,151",
                "down left 203,151", "up left 203,151", "down left 300,300", "up left 420,350",
                "wheel v 120", "wheel v -120", "wheel h 120", "down right 701,402",
                "up right 701,402", "down left 1599,999", "up left 1599,999"}));
  for (long long m : markers) EXPECT_EQ(m, tv::kPlaybackMarker);
}

TEST_F(Playback, RepeatCountOfTheCommandLinePlaysThatManyPasses) {
  LoggingHelper target;
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder, {L"--topmost"}));
  MacroFile macro;
  macro.Click(640, 480, 1, 1, 20);
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-run=" + macro.Save(folder, L"repeat.tvx"), L"-repeat=3", L"-exit"}));
  EXPECT_EQ(app.WaitExit(60000), 0u);
  EXPECT_EQ(target.Log().Read("down").size(), 3u);
}

// The moves of a glide from (100, 500) to (700, 500), as the target saw them. A window that is
// slow to take its messages gets consecutive moves merged into the last one (as on Windows), so
// on a loaded machine the first steps may arrive as one: the first move seen is one of the first
// few steps.
constexpr LONG kFirstStepsEnd = 100 + 3 * 18;
std::vector<POINT> GlideMoves(tv::TPathMode mode, TempFolder& folder) {
  LoggingHelper target;
  EXPECT_TRUE(target.Start(L"tvtarget.exe", folder, {L"--topmost"}));
  MacroFile macro(mode);
  macro.Move(100, 500, 700, 500, 300);
  macro.Click(700, 500);
  Tavolix app;
  EXPECT_TRUE(app.Start({L"-run=" + macro.Save(folder, L"glide.tvx"), L"-exit"}));
  EXPECT_EQ(app.WaitExit(60000), 0u);
  // The press ends the list: it carries the point the glide ended on. A loaded system may merge
  // or drop the last moves before it, so the press is what shows the end point was reached.
  std::vector<POINT> moves;
  for (const LogEvent& e : target.Log().Read()) {
    const bool down = e.type == "down";
    if (down || (e.type == "move" && e.Int("extra") == tv::kPlaybackMarker))
      moves.push_back({static_cast<LONG>(e.Int("x")), static_cast<LONG>(e.Int("y"))});
    if (down) break;
  }
  return moves;
}

TEST_F(Playback, StraightGlideStepsAlongTheLineToTheEndPoint) {
  const std::vector<POINT> moves = GlideMoves(tv::pmLinear, folder);
  // 600 px in steps of 18: 33 steps from the start, then the end point.
  ASSERT_GE(moves.size(), 20u);
  EXPECT_GE(moves.front().x, 100);
  EXPECT_LE(moves.front().x, kFirstStepsEnd);
  EXPECT_EQ(moves.back().x, 700);
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(moves[i].y, 500) << i;
    if (i > 0) {
      EXPECT_GE(moves[i].x, moves[i - 1].x) << i;
    }
  }
}

TEST_F(Playback, CurvedGlideBowsBetweenStartAndEnd) {
  const std::vector<POINT> moves = GlideMoves(tv::pmCurve, folder);
  ASSERT_GE(moves.size(), 20u);
  EXPECT_GE(moves.front().x, 100);
  EXPECT_LE(moves.front().x, kFirstStepsEnd);
  EXPECT_EQ(moves.back().x, 700);
  EXPECT_EQ(moves.back().y, 500);
  LONG deepest = 0;
  for (const POINT& p : moves) deepest = std::max(deepest, p.y);
  // The control points lie 100 px below the line: the curve reaches 75 px below it.
  EXPECT_GE(deepest, 570);
}

TEST_F(Playback, FocusWindowBringsTheNamedWindowToTheFrontAtItsRecordedPlace) {
  LoggingHelper window;
  ASSERT_TRUE(window.Start(L"tvtarget.exe", folder,
                           {L"--rect", L"700", L"400", L"400", L"300", L"--class", L"TvFocusTarget",
                            L"--title", L"Focus target"}));
  OwnWindow own;  // takes the foreground away from it
  ShowWindow(own.Hwnd(), SW_SHOW);
  SetForegroundWindow(own.Hwnd());
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == own.Hwnd(); }));

  MacroFile macro;
  macro.Focus(u"tvtarget.exe|Focus target|TvFocusTarget", {150, 120, 550, 420}, 30);
  macro.Click(200, 200);
  PlayToTheEnd(macro.Save(folder, L"focus.tvx"));

  RECT r{};
  GetWindowRect(window.Hwnd(), &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(ButtonsAndWheels(window.Log().Read()),
            (std::vector<std::string>{"down left 200,200", "up left 200,200"}));
  EXPECT_TRUE(window.Log().WaitFor(
      [](const LogEvent& e) { return e.type == "activate" && e.Int("active") == 1; }, 1000));
}

TEST_F(Playback, PixelWaitEndsWhenTheWindowTurnsTheAwaitedColour) {
  LoggingHelper colour;
  // Red, turning green after 1.5 s. Under Wine without a window manager the program's main
  // window, once activated, is drawn over top-most windows of other programs: the colour window
  // stands clear of it (bottom right) so that the screen shows what the wait is waiting for.
  ASSERT_TRUE(colour.Start(L"tvcolor.exe", folder,
                           {L"1250", L"780", L"300", L"180", L"0000FF", L"00AA00", L"1500"}));
  MacroFile macro;
  macro.Pixel(1400, 870, RGB(0, 0xAA, 0), 30);
  macro.Click(1300, 820, 1, 1, 0);
  PlayToTheEnd(macro.Save(folder, L"pixel.tvx"));

  const auto turned = colour.Log().Read("turned");
  const auto downs = colour.Log().Read("down");
  ASSERT_EQ(turned.size(), 1u);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Int("x"), 1300);
  EXPECT_EQ(downs[0].Int("y"), 820);
  EXPECT_GE(downs[0].Int("t"), turned[0].Int("t")) << "the click waited for the colour";
}

TEST_F(Playback, AWaitSaysInTheStatusBarAndTheTrayWhatItWaitsForUntilTheWindowComes) {
  MacroFile macro;
  macro.Focus(u"tvtarget.exe|Late window|TvLateWindow", {700, 400, 1100, 700}, 30);
  macro.Sleep(20000);  // plays on: the status bar says so
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-run=" + macro.Save(folder, L"late.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);

  // Read by another process, as any tool would: what for, for how long, how to stop it.
  const std::wstring waiting = L"Waiting for window 'Late window' (";
  std::wstring shown;
  ASSERT_TRUE(WaitUntil([&] {
    shown = StatusPanelText(main, 1);
    return shown.rfind(waiting, 0) == 0;
  })) << Utf8(shown);
  EXPECT_NE(shown.find(L" s of 30) \u2013 move the mouse to stop"), std::wstring::npos)
      << Utf8(shown);
  // The seconds go on while the window does not come; the tray icon's tip says the same.
  ASSERT_TRUE(WaitUntil([&] {
    shown = StatusPanelText(main, 1);
    return shown.rfind(waiting + L"5 s of 30)", 0) == 0;
  })) << Utf8(shown);
  std::wstring tips;
  EXPECT_TRUE(WaitUntil([&] {
    tips.clear();
    for (const std::wstring& tip : TrayTips()) {
      if (tip.rfind(waiting, 0) == 0 && tip.find(L"move the mouse to stop") != std::wstring::npos)
        return true;
      tips += tip + L" | ";
    }
    return false;
  })) << "tray tips: " << Utf8(tips);

  // The window comes after 5 s: the run goes on and says so.
  LoggingHelper window;
  ASSERT_TRUE(window.Start(L"tvtarget.exe", folder,
                           {L"--rect", L"700", L"400", L"400", L"300", L"--class",
                            L"TvLateWindow", L"--title", L"Late window"}));
  ASSERT_TRUE(WaitUntil([&] {
    shown = StatusPanelText(main, 1);
    return shown == L"Playing";
  })) << Utf8(shown);
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
