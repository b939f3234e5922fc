/*
 * Runs PlaybackWaits against a fake desktop, a fake clock and a recording host, so every wait
 * passes in simulated time. clock.After schedules a change at a later millisecond, such as a
 * window appearing, a colour changing or the user stopping. The tests then check the result, the
 * elapsed time, the desktop's log of window calls and the host's log of balloon and indicator
 * calls. A focus action waits for a matching window and brings it forward. It then either moves
 * the window back to its recorded place or keeps its offset, which MousePosWndOffset,
 * ApplyWindowOffset and pixel waits then use. PlaybackWait and the action point helpers are tested
 * on their own at the end.
 */
#include "playback/waits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/recording_input_sink.h"
#include "input/keybd.h"
#include "playback/action_point.h"
#include "playback/playback_wait.h"

namespace tv {
namespace {

using ::testing::ElementsAre;
using testing::FakeClock;
using testing::FakeDesktop;
using ::testing::IsEmpty;

// Writes each host call as a line of text so tests can compare the exact order of balloon and
// indicator calls. Tests end a wait by flipping playing or paused from a scheduled clock callback.
class FakeHost : public WaitHost {
 public:
  bool playing = true;
  bool paused = false;
  std::vector<std::string> log;

  bool IsPlaying() const override { return playing; }
  bool IsPaused() const override { return paused; }
  void ShowWindowWaitBalloon(std::u16string_view name) override {
    log.push_back("balloon window " + std::string(name.begin(), name.end()));
  }
  void ShowPixelWaitBalloon() override { log.push_back("balloon pixel"); }
  void HideBalloon() override { log.push_back("hide balloon"); }
  void ShowPixelIndicator(Point p) override {
    log.push_back("indicator " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void HidePixelIndicator() override { log.push_back("hide indicator"); }
  // Every report of a wait in progress; nothing for its end.
  std::vector<std::optional<WaitStatus>> progress;
  // A null status is stored as nullopt, so the last entry shows that the wait ended.
  void WaitProgress(const WaitStatus* status) override {
    progress.push_back(status ? std::optional<WaitStatus>(*status) : std::nullopt);
  }
};

using testing::At;

// Each test gets fresh fakes. The clock starts at 1000 ms, as tests that expect no time to pass
// check. waits is declared last because members are built in declaration order and it takes the
// other three by reference.
class WaitsTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  FakeClock clock;
  FakeHost host;
  PlaybackWaits waits{desktop, clock, host};

  // The recorded rect defaults to 100,100 400x300 and the timeout to the default word, which stops
  // after two minutes.
  FocusWindowRequest Focus(std::u16string text, Rect recorded = At(100, 100, 400, 300),
                           int32_t timeoutWord = kDefaultTimeoutWord) {
    return {std::move(text), recorded, false, timeoutWord};
  }
};

// The window is already there, so the wait is only a settling pause of about 300 ms. It sits at
// its recorded rect, so it is brought forward but not moved, and the offset stays zero.
TEST_F(WaitsTest, FoundWindowComesToTheFrontAfterASettlingPause) {
  const WindowHandle other = desktop.AddWindow(u"Other", u"OtherClass", At(0, 0, 50, 50));
  const WindowHandle w =
      desktop.AddWindow(u"Untitled - Notepad", u"Notepad", At(100, 100, 400, 300));
  desktop.foreground = other;
  const uint64_t start = clock.now;
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"notepad.exe|Untitled - Notepad|Notepad")),
            WaitResult::kGoOn);
  EXPECT_EQ(desktop.foreground, w);
  EXPECT_GE(clock.now - start, 300u);
  EXPECT_LT(clock.now - start, 310u);
  EXPECT_THAT(desktop.log, ElementsAre("foreground 'Untitled - Notepad'"));  // not moved
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));
  EXPECT_THAT(host.log, ElementsAre("hide balloon"));
}

TEST_F(WaitsTest, WindowThatAppearsLaterIsAwaitedWithABalloonNamingIt) {
  // The window appears at 5000 ms; the 5300 to 5400 ms bound is that wait plus the settling pause.
  clock.After(5000, [&] { desktop.AddWindow(u"Report", u"ReportWnd", At(100, 100, 400, 300)); });
  const uint64_t start = clock.now;
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"rep.exe|Report|ReportWnd")), WaitResult::kGoOn);
  EXPECT_GE(clock.now - start, 5300u);
  EXPECT_LT(clock.now - start, 5400u);
  EXPECT_THAT(host.log, ElementsAre("balloon window Report", "hide balloon"));
  EXPECT_EQ(desktop.foreground, desktop.windows[0].handle);
}

TEST_F(WaitsTest, AWaitReportsWhatItWaitsForUntilItEnds) {
  // A window that comes after 5 s, with a 30 s timeout.
  clock.After(5000, [&] { desktop.AddWindow(u"Report", u"ReportWnd", At(100, 100, 400, 300)); });
  // MakeTimeoutWord(30, tmStop) gives 30 s, which the first report shows as 30000 ms.
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"rep.exe|Report|ReportWnd", At(100, 100, 400, 300),
                                          MakeTimeoutWord(30, tmStop))),
            WaitResult::kGoOn);
  ASSERT_GE(host.progress.size(), 3u);
  const WaitStatus& first = *host.progress.front();
  EXPECT_EQ(first.kind, WaitStatus::Kind::kWindow);
  EXPECT_EQ(first.windowName, u"Report");
  EXPECT_EQ(first.elapsedMs, 0u);
  EXPECT_EQ(first.timeoutMs, std::optional<uint32_t>(30000));
  // The entry before the end marker is the last progress report, made close to the 5000 ms when
  // the window appeared.
  const WaitStatus& last = *host.progress[host.progress.size() - 2];
  EXPECT_GE(last.elapsedMs, 4990u);
  EXPECT_LE(last.elapsedMs, 5010u);
  EXPECT_FALSE(host.progress.back().has_value()) << "the end is reported";

  // A window that is there: no waiting to report.
  host.progress.clear();
  // When the window is found at once, no report is made, not even the end marker.
  waits.FocusWindowAction(Focus(u"rep.exe|Report|ReportWnd"));
  EXPECT_THAT(host.progress, IsEmpty());

  // A pixel without a timeout, at its point shifted by the window's offset, that the user
  // stops after 2 s.
  desktop.pixel = [](Point) { return Color{0}; };
  clock.After(2000, [&] { host.playing = false; });
  waits.WaitForPixel(PixelWaitRequest{{120, 45}, 0x0000FF, 0});
  ASSERT_GE(host.progress.size(), 2u);
  const WaitStatus& pixel = *host.progress.front();
  EXPECT_EQ(pixel.kind, WaitStatus::Kind::kPixel);
  // The earlier focus actions left no offset, so the reported point is the requested one.
  EXPECT_EQ(pixel.pixel, (Point{120, 45}));
  EXPECT_EQ(pixel.colour, 0x0000FF);
  EXPECT_FALSE(pixel.timeoutMs.has_value());
  EXPECT_GE(host.progress[host.progress.size() - 2]->elapsedMs, 1990u);
  EXPECT_FALSE(host.progress.back().has_value());
}

TEST_F(WaitsTest, BalloonNamesTheClassOrTheExecutableWhenTheTitleIsEmpty) {
  host.playing = false;  // ends the wait at once
  waits.FocusWindowAction(Focus(u"rep.exe||ReportWnd"));
  waits.FocusWindowAction(Focus(u"rep.exe||"));
  // With an empty title, the balloon names the class, or the executable when the class is empty
  // too.
  EXPECT_THAT(host.log, ElementsAre("balloon window ReportWnd", "hide balloon",
                                    "balloon window rep.exe", "hide balloon"));
}

TEST_F(WaitsTest, TimeoutModesAndDurations) {
  struct Case {
    int32_t word;
    WaitResult result;
    uint64_t waitedMs;
  } cases[] = {
      {kDefaultTimeoutWord, WaitResult::kTimedOutStop, 120000},
      {0x20046, WaitResult::kTimedOutRestart, 70000},
      {0x10003, WaitResult::kGoOn, 3000},
      {0x00003, WaitResult::kGoOn, 3000},
  };
  // A window that never appears takes exactly the decoded time, within 2 ms. Mode 3 gives
  // kTimedOutStop, mode 2 kTimedOutRestart, and modes 1 and 0 go on, as 0x10003 and 0x00003 show
  // after 3 s.
  for (const Case& c : cases) {
    host.log.clear();
    const uint64_t start = clock.now;
    EXPECT_EQ(waits.FocusWindowAction(Focus(u"x.exe|Never|NoSuchClass", {}, c.word)), c.result);
    EXPECT_GE(clock.now - start, c.waitedMs);
    EXPECT_LE(clock.now - start, c.waitedMs + 2);
    // The balloon stays for the run loop's failure balloon to replace.
    EXPECT_THAT(host.log, ElementsAre("balloon window Never"));
  }
}

TEST_F(WaitsTest, WithoutTimeoutTheWaitLastsUntilTheUserStops) {
  // The wait runs ten simulated minutes with no limit; the stop hides the balloon and the desktop
  // is never touched.
  clock.After(600'000, [&] { host.playing = false; });
  const uint64_t start = clock.now;
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"x.exe|Never|NoSuchClass", {}, 0)), WaitResult::kGoOn);
  EXPECT_GE(clock.now - start, 600'000u);
  EXPECT_THAT(host.log, ElementsAre("balloon window Never", "hide balloon"));
  EXPECT_TRUE(desktop.log.empty());
}

TEST_F(WaitsTest, PauseEndsTheWaitAndKeepsTheBalloon) {
  // A pause ends the wait with kGoOn but, unlike a stop, leaves the balloon up.
  clock.After(1000, [&] { host.paused = true; });
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"x.exe|Never|NoSuchClass")), WaitResult::kGoOn);
  EXPECT_THAT(host.log, ElementsAre("balloon window Never"));
}

TEST_F(WaitsTest, WaitsEndWhenTheProgramIsAskedToQuit) {
  // Once quit is requested at 700 ms, the focus wait ends. The pixel wait and PlaybackWait then
  // return at once, and PlaybackWait reports 0 ms. The clock therefore ends before 1800, having
  // started at 1000.
  clock.After(700, [&] { clock.quitRequested = true; });
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"x.exe|Never|NoSuchClass", {}, 0)), WaitResult::kGoOn);
  EXPECT_EQ(waits.WaitForPixel({{1, 1}, 0x123456, 0}), WaitResult::kGoOn);
  EXPECT_EQ(PlaybackWait(clock, host, 10'000), 0u);
  EXPECT_THAT(host.log, ElementsAre("balloon window Never", "hide balloon", "balloon pixel",
                                    "indicator 1,1", "hide indicator", "hide balloon"));
  EXPECT_LT(clock.now, 1000u + 800u);
}

TEST_F(WaitsTest, StopDuringTheSettlingPauseStillPlacesTheWindow) {
  const WindowHandle w = desktop.AddWindow(u"Report", u"ReportWnd", At(200, 100, 400, 300));
  // A stop at 100 ms falls inside the 300 ms settling pause, yet the window still moves from x=200
  // back to its recorded x=100.
  clock.After(100, [&] { host.playing = false; });
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"rep.exe|Report|ReportWnd")), WaitResult::kGoOn);
  EXPECT_EQ(desktop.Window(w).rect, At(100, 100, 400, 300));
}

TEST_F(WaitsTest, ActionsHiddenByTheViewFilterAndBadTexts) {
  // With fixWindowRect on and showFocus off, even a text without separators returns kGoOn and does
  // nothing.
  waits.SetOptions({.fixWindowRect = true, .showFocus = false});
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"no parts")), WaitResult::kGoOn);
  waits.SetOptions({});
  // With default options the same kind of bad text, here with only two fields, gives
  // kBadWindowText. No balloon is shown and no time passes.
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a.exe|only two")), WaitResult::kBadWindowText);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(clock.now, 1000u);
}

// A disabled window, a window with kStylePopup, and a window already in front each get no desktop
// call. Each also sits at its recorded rect, so no move is made either.
TEST_F(WaitsTest, WindowIsNotBroughtToTheFrontWhenDisabledPopupOrAlreadyInFront) {
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(100, 100, 400, 300));
  desktop.Window(w).enabled = false;
  waits.FocusWindowAction(Focus(u"a|T|C"));
  desktop.Window(w).enabled = true;
  desktop.Window(w).style |= kStylePopup;
  waits.FocusWindowAction(Focus(u"a|T|C"));
  desktop.Window(w).style &= ~kStylePopup;
  desktop.foreground = w;
  waits.FocusWindowAction(Focus(u"a|T|C"));
  EXPECT_TRUE(desktop.log.empty());
}

// The minimized window sits at a placeholder rect. It is restored before the foreground call and
// ends at its recorded rect.
TEST_F(WaitsTest, MinimizedWindowIsRestoredBeforeItComesToTheFront) {
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(100, 100, 400, 300));
  desktop.Window(w).minimized = true;
  desktop.Window(w).rect = At(-32000, -32000, 160, 28);
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|T|C")), WaitResult::kGoOn);
  EXPECT_FALSE(desktop.Window(w).minimized);
  EXPECT_EQ(desktop.Window(w).rect, At(100, 100, 400, 300));
  EXPECT_THAT(desktop.log, ElementsAre("show 'T' 9", "foreground 'T'"));
}

// Even when the desktop refuses the foreground request, the window is moved back and the result is
// kGoOn.
TEST_F(WaitsTest, RefusedForegroundStillPlacesTheWindow) {
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(200, 100, 400, 300));
  desktop.refuseForeground = true;
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|T|C")), WaitResult::kGoOn);
  EXPECT_THAT(desktop.log, ElementsAre("foreground 'T'", "move 'T' 100,100 400x300"));
  EXPECT_EQ(desktop.Window(w).rect, At(100, 100, 400, 300));
}

// With default options the window at x=200 is moved back to the recorded x=100.
TEST_F(WaitsTest, MovedWindowGoesBackOrLaterPointsFollowIt) {
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(200, 100, 400, 300));
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|T|C")), WaitResult::kGoOn);
  EXPECT_EQ(desktop.Window(w).rect, At(100, 100, 400, 300));
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));

  desktop.Window(w).rect = At(200, 100, 400, 300);
  desktop.log.clear();
  // With fixWindowRect off, the window stays put and the offset becomes current minus recorded:
  // 200-100, 100-100 gives {100,0}. ApplyWindowOffset then maps 150,120 to 250,120.
  waits.SetOptions({.fixWindowRect = false, .showFocus = true});
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|T|C")), WaitResult::kGoOn);
  EXPECT_THAT(desktop.log, IsEmpty());  // already in front, not moved
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{100, 0}));
  EXPECT_EQ(waits.ApplyWindowOffset({150, 120}), (Point{250, 120}));

  // The next focus action starts again from no offset.
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|gone|gone", {}, 0x10001)), WaitResult::kGoOn);
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));
}

TEST_F(WaitsTest, WindowTooLargeForEveryWorkAreaCannotBePlaced) {
  desktop.AddWindow(u"T", u"C", At(200, 100, 400, 300));
  // A recorded width of 2500 fits no work area of the fake desktop, so the action reports
  // kCannotPlace.
  EXPECT_EQ(waits.FocusWindowAction(Focus(u"a|T|C", At(0, 0, 2500, 300))),
            WaitResult::kCannotPlace);
}

// The window is found on the left monitor while the recorded maximized rect belongs to the
// primary. Maximizing shifts that rect by the left monitor's origin, so -8 becomes -1928, and the
// offset becomes {-1920,0}. The foreground call comes before the maximizing show call.
TEST_F(WaitsTest, MaximizeFlagMaximizesAndLeavesTheWindowMaximized) {
  desktop.monitors = {{At(-1920, 0, 1920, 1080), At(-1920, 0, 1920, 1040), false},
                      {At(0, 0, 1920, 1080), At(0, 0, 1920, 1040), true}};
  // Recorded maximized on the primary; now on the left monitor.
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(-1500, 100, 400, 300));
  FocusWindowRequest request = Focus(u"a|T|C", At(-8, -8, 1936, 1056));
  request.maximize = true;
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_TRUE(desktop.Window(w).maximized);
  EXPECT_EQ(desktop.Window(w).rect, At(-1928, -8, 1936, 1056));
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{-1920, 0}));
  EXPECT_THAT(desktop.log, ElementsAre("foreground 'T'", "show 'T' 3"));
}

// On the monitor where it was recorded, maximizing leaves a zero offset.
TEST_F(WaitsTest, MaximizeFlagOnTheRecordingMonitorLeavesNoOffset) {
  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(300, 300, 400, 300));
  FocusWindowRequest request = Focus(u"a|T|C", At(-8, -8, 1936, 1056));
  request.maximize = true;
  EXPECT_EQ(waits.FocusWindowAction(request), WaitResult::kGoOn);
  EXPECT_TRUE(desktop.Window(w).maximized);
  EXPECT_EQ(waits.MousePosWndOffset(), (Point{0, 0}));
  // Restored later, it returns to where it was before.
  desktop.ShowWindow(w, ShowCommand::kShowNormal);
  EXPECT_EQ(desktop.Window(w).rect, At(300, 300, 400, 300));
}

// The search skips the hidden window (style 0) and "Editor", which has nothing before the end
// part, and "Text Editor", which has another class. It returns the first of two matches, matching
// the class "notepad" without regard to case.
TEST_F(WaitsTest, WildcardTitleFindsTheFirstVisibleMatchingWindow) {
  const WindowHandle hidden = desktop.AddWindow(u"My Editor", u"Notepad", At(0, 0, 10, 10));
  desktop.Window(hidden).style = 0;
  desktop.AddWindow(u"Editor", u"Notepad", At(0, 0, 10, 10));     // nothing before "editor"
  desktop.AddWindow(u"Text Editor", u"Other", At(0, 0, 10, 10));  // other class
  const WindowHandle match = desktop.AddWindow(u"Text EDITOR", u"notepad", At(0, 0, 10, 10));
  desktop.AddWindow(u"Second Editor", u"Notepad", At(0, 0, 10, 10));
  EXPECT_EQ(waits.FindTargetWindow(u"", u"*Editor", u"Notepad"), match);
  // With class "*", the first visible window whose title starts with "Text" wins whatever its
  // class.
  EXPECT_EQ(waits.FindTargetWindow(u"", u"Text*", u"*"), desktop.windows[2].handle);
}

TEST_F(WaitsTest, ExactTitleFallsBackToTheClassAndSkipsHiddenWindows) {
  const WindowHandle hidden = desktop.AddWindow(u"Doc - App", u"AppWnd", At(0, 0, 10, 10));
  desktop.Window(hidden).style = 0;
  const WindowHandle shown = desktop.AddWindow(u"Other - App", u"AppWnd", At(0, 0, 10, 10));
  // The exact title matches only a hidden window, so the class picks the shown one. An empty class
  // with a matching title still finds it. Empty title and class, or no match at all, give
  // kNoWindow.
  EXPECT_EQ(waits.FindTargetWindow(u"app.exe", u"Doc - App", u"AppWnd"), shown);
  EXPECT_EQ(waits.FindTargetWindow(u"app.exe", u"Other - App", u""), shown);
  EXPECT_EQ(waits.FindTargetWindow(u"app.exe", u"", u""), kNoWindow);
  EXPECT_EQ(waits.FindTargetWindow(u"app.exe", u"Nope", u"NoClass"), kNoWindow);
}

TEST_F(WaitsTest, PixelAlreadyMatchingPassesWithoutBalloonOrIndicator) {
  desktop.pixel = [](Point) { return Color{0x00FF8000}; };
  // A colour that already matches returns with no balloon, no indicator and no time spent.
  EXPECT_EQ(waits.WaitForPixel({{10, 20}, 0x00FF8000, kDefaultTimeoutWord}), WaitResult::kGoOn);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(clock.now, 1000u);
}

TEST_F(WaitsTest, PixelWaitEndsWhenTheColourArrivesAtTheShiftedPoint) {
  // A focus action left the window 100 pixels right of its recorded place.
  desktop.AddWindow(u"T", u"C", At(200, 100, 400, 300));
  // This focus action leaves the offset at {100,0}, so the pixel wait reads 150,120 at 250,120.
  waits.SetOptions({.fixWindowRect = false, .showFocus = true});
  waits.FocusWindowAction(Focus(u"a|T|C"));
  host.log.clear();

  Color colour = 0x000000FF;
  std::vector<Point> reads;
  desktop.pixel = [&](Point p) {
    reads.push_back(p);
    return colour;
  };
  clock.After(3000, [&] { colour = 0x0000FF00; });
  const uint64_t start = clock.now;
  EXPECT_EQ(waits.WaitForPixel({{150, 120}, 0x0000FF00, kDefaultTimeoutWord}), WaitResult::kGoOn);
  EXPECT_GE(clock.now - start, 3000u);
  EXPECT_LE(clock.now - start, 3002u);
  EXPECT_EQ(reads.front(), (Point{250, 120}));
  EXPECT_THAT(host.log,
              ElementsAre("balloon pixel", "indicator 250,120", "hide indicator", "hide balloon"));
  // It polls while it waits, but not without pause.
  EXPECT_GT(reads.size(), 1000u);
  EXPECT_LE(reads.size(), 3002u);
}

TEST_F(WaitsTest, PixelWaitTimesOutByMode) {
  struct Case {
    Point point;
    int32_t colour;
    int32_t word;
    WaitResult result;
    uint64_t waitedMs;
  } cases[] = {
      {{10, 10}, 0x123456, kDefaultTimeoutWord, WaitResult::kTimedOutStop, 120000},
      {{10, 10}, 0x123456, 0x20046, WaitResult::kTimedOutRestart, 70000},
      {{10, 10}, 0x123456, 0x10002, WaitResult::kGoOn, 2000},
      // A negative colour never matches, not even a pixel that reads as all bits set.
      {{10, 10}, -1, 0x30001, WaitResult::kTimedOutStop, 1000},
      // Outside every monitor the pixel cannot be read.
      {{5000, 10}, 0x000000, 0x30001, WaitResult::kTimedOutStop, 1000},
  };
  // Every readable pixel returns all bits set, so only the timeouts end these waits.
  desktop.pixel = [](Point) { return Color{0xFFFFFFFF}; };
  for (const Case& c : cases) {
    host.log.clear();
    const uint64_t start = clock.now;
    EXPECT_EQ(waits.WaitForPixel({c.point, c.colour, c.word}), c.result);
    EXPECT_GE(clock.now - start, c.waitedMs);
    EXPECT_LE(clock.now - start, c.waitedMs + 2);
    // Unlike a timed-out focus wait, a timed-out pixel wait hides its balloon.
    EXPECT_EQ(host.log.back(), "hide balloon");
  }
}

TEST_F(WaitsTest, PausedPixelWaitEndsAndKeepsTheBalloon) {
  clock.After(500, [&] { host.paused = true; });
  // A pause hides the indicator but keeps the balloon.
  EXPECT_EQ(waits.WaitForPixel({{10, 10}, 0x123456, 0}), WaitResult::kGoOn);
  EXPECT_THAT(host.log, ElementsAre("balloon pixel", "indicator 10,10", "hide indicator"));
}

TEST_F(WaitsTest, NewActionsOfTheMacroModelGiveUpAfterTwoMinutesWithStop) {
  // fParam1 and fParam2 give the point and fParam3 the colour. No timeout is set, so the wait
  // gives up after 120000 ms with a stop.
  TMacroAction pixel(atWaitPixel);
  pixel.fParam1 = 10;
  pixel.fParam2 = 20;
  pixel.fParam3 = 0x00ABCDEF;
  uint64_t start = clock.now;
  EXPECT_EQ(waits.WaitForPixel(pixel), WaitResult::kTimedOutStop);
  EXPECT_GE(clock.now - start, 120000u);
  EXPECT_LE(clock.now - start, 120002u);

  const WindowHandle w = desktop.AddWindow(u"T", u"C", At(200, 100, 400, 300));
  TMacroAction focus(atFocusWindow);
  focus.fText = u"a.exe|T|C";
  focus.fParam1 = 100;
  focus.fParam2 = 100;
  focus.fParam3 = 400;
  focus.fParam4 = 300;
  // fParam1 to fParam4 give the recorded rect, and with fCount 2 the found window ends up
  // maximized.
  focus.fCount = 2;
  EXPECT_EQ(waits.FocusWindowAction(focus), WaitResult::kGoOn);
  EXPECT_TRUE(desktop.Window(w).maximized);

  focus.fText = u"a.exe|Never|Never";
  start = clock.now;
  EXPECT_EQ(waits.FocusWindowAction(focus), WaitResult::kTimedOutStop);
  EXPECT_GE(clock.now - start, 120000u);
}

TEST(PlaybackWait, SleepsInMillisecondStepsUntilTimeIsUpOrTheRunStops) {
  FakeClock clock;
  FakeHost host;
  std::vector<uint64_t> steps;
  // The callback gets the elapsed time before each 1 ms step, from 0 to 4, and the message pump
  // runs once per step. The call returns the 5 ms waited.
  EXPECT_EQ(PlaybackWait(clock, host, 5, [&](uint64_t e) { steps.push_back(e); }), 5u);
  EXPECT_THAT(steps, ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(clock.messagePumps, 5u);

  // A pause at 20 ms ends the first wait after 20 ms; while still paused, the next call returns 0
  // at once.
  clock.After(20, [&] { host.paused = true; });
  EXPECT_EQ(PlaybackWait(clock, host, 10'000), 20u);
  EXPECT_EQ(PlaybackWait(clock, host, 10'000), 0u);
}

// 10000 ms needs at most 212 pumps: slices of up to 50 ms that wait for a message, then the last
// 10 ms as 1 ms steps that pump without waiting.
TEST(PlaybackWait, LongPauseSleepsUntilAMessageComesAndEndsInMillisecondSteps) {
  FakeClock clock;
  FakeHost host;
  const uint64_t start = clock.now;
  EXPECT_EQ(PlaybackWait(clock, host, 10'000), 10'000u);
  EXPECT_EQ(clock.now - start, 10'000u);
  // Slices of at most 50 ms, then the last 10 ms one by one.
  EXPECT_LE(clock.messagePumps, 10'000u / 50 + 12);
  EXPECT_EQ(clock.messageWaits, clock.messagePumps - 10);
  // A message in the middle of a slice is handled when it arrives.
  bool stopped = false;
  // The comma operator sets both flags in one callback, so the stop lands mid-slice at 1234 ms and
  // the wait returns exactly that.
  clock.After(1234, [&] { host.playing = false, stopped = true; });
  EXPECT_EQ(PlaybackWait(clock, host, 10'000), 1234u);
  EXPECT_TRUE(stopped);
}

// MoveToActionPoint adds the offset before moving. A relative move sends the difference from last,
// then updates last. The first relative move goes from -1920,0 to -1800,10, giving dx 120, dy 10.
// The next goes to -1700,5, giving dx 100, dy -5. The button sent with true carries no movement,
// only its own flags.
TEST(ActionPoint, MovesAndButtonsApplyTheWindowOffsetAbsolutelyOrRelatively) {
  FakeDesktop desktop;
  desktop.monitors = {{At(-1920, 0, 1920, 1080), At(-1920, 0, 1920, 1040), false},
                      {At(0, 0, 1920, 1080), At(0, 0, 1920, 1040), true}};
  testing::RecordingInputSink sink;
  KeyBd keys(sink, desktop);
  Point last{-1920, 0};
  EXPECT_TRUE(MoveToActionPoint(keys, desktop, {1819, 1079}, {100, 0}, false, last));
  EXPECT_TRUE(MoveToActionPoint(keys, desktop, {-1900, 10}, {100, 0}, true, last));
  EXPECT_TRUE(MoveToActionPoint(keys, desktop, {-1800, 5}, {100, 0}, true, last));
  EXPECT_EQ(last, (Point{-1700, 5}));
  EXPECT_TRUE(SendActionButton(keys, 1, true, {1819, 1079}, {100, 0}, false));
  EXPECT_TRUE(SendActionButton(keys, 1, false, {1819, 1079}, {100, 0}, true));
  EXPECT_THAT(sink.log, ElementsAre("mouse flags=0xC001 data=0 dx=65519 dy=65476 play",
                                    "mouse flags=0x0001 data=0 dx=120 dy=10 play",
                                    "mouse flags=0x0001 data=0 dx=100 dy=-5 play",
                                    "mouse flags=0xC003 data=0 dx=65519 dy=65476 play",
                                    "mouse flags=0x0004 data=0 dx=0 dy=0 play"));
}

}  // namespace
}  // namespace tv
