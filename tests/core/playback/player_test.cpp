// The player over fakes in virtual time: commands and their states, the playing and paused
// states with their side effects, pauses scaled by speed, passes, gliding paths, window and
// pixel waits inside a run, the user's input, the end switches, the status texts and previews.
#include "playback/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/messages.h"
#include "fake_main_window.h"
#include "input/markers.h"
#include "player_fakes.h"

namespace tv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace tv::testing;

// Members are initialised in declaration order. The clock and desktop therefore exist before the
// sink, host and notifier that keep references to them, and the app exists before the rows and the
// player.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    // After the host's 2000 ms of virtual time, the reset timer's tick reaches the player just as
    // the real host's timer would.
    host.onResetTimer = [this] { player.MouseResetTimerTimer(); };
    // The pointer's starting place. Tests that restore the pointer expect a final "move 700,500".
    desktop.cursor = {700, 500};
  }

  TMacroAction& Add(TActionType kind, int32_t delay = 50) {
    auto a = std::make_unique<TMacroAction>(kind);
    // The focus and pixel actions hold a timeout word in fDelay, which their helpers set, so no
    // pause is written here.
    if (kind != atFocusWindow && kind != atWaitPixel) a->fDelay = delay;
    return doc().AppendAction(std::move(a));
  }
  // fParam1 is the button, and fParam3 and fParam4 are the point.
  TMacroAction& Click(int32_t x, int32_t y, int32_t delay = 50, int32_t button = 1) {
    TMacroAction& a = Add(atClick, delay);
    a.fParam1 = button;
    a.fParam3 = x;
    a.fParam4 = y;
    return a;
  }
  // fParam2 is 1 for a press and 0 for a release. The button is always the left one.
  TMacroAction& Button(int32_t x, int32_t y, bool press, int32_t delay = 50) {
    TMacroAction& a = Add(atMouseButton, delay);
    a.fParam1 = 1;
    a.fParam2 = press ? 1 : 0;
    a.fParam3 = x;
    a.fParam4 = y;
    return a;
  }
  TMacroAction& Move(Point s, Point e, int32_t delay = 50) {
    TMacroAction& a = Add(atMouseMove, delay);
    a.fParam1 = s.x;
    a.fParam2 = s.y;
    a.fParam3 = e.x;
    a.fParam4 = e.y;
    return a;
  }
  // The milliseconds go both into the pause and into fParam1.
  TMacroAction& Sleep(int32_t ms) {
    TMacroAction& a = Add(atSleep, ms);
    a.fParam1 = ms;
    return a;
  }
  // The recorded rectangle is stored as left, top, width and height.
  TMacroAction& Focus(std::u16string text, Rect at, int32_t seconds, TimeoutMode mode) {
    TMacroAction& a = Add(atFocusWindow);
    a.fText = std::move(text);
    a.fParam1 = at.left;
    a.fParam2 = at.top;
    a.fParam3 = at.Width();
    a.fParam4 = at.Height();
    a.fDelay = MakeTimeoutWord(seconds, mode);
    return a;
  }
  TMacroAction& Pixel(Point p, Color colour, int32_t seconds, TimeoutMode mode) {
    TMacroAction& a = Add(atWaitPixel);
    a.fParam1 = p.x;
    a.fParam2 = p.y;
    a.fParam3 = static_cast<int32_t>(colour);
    a.fDelay = MakeTimeoutWord(seconds, mode);
    return a;
  }
  MacroDocument& doc() { return app.Document; }
  // Only presses, as text that carries their landing point.
  std::vector<std::string> Downs() {
    std::vector<std::string> out;
    for (const auto& e : sink.Buttons())
      if (e.what.rfind("down", 0) == 0) out.push_back(e.Text());
    return out;
  }

  FakeMainWindow window;
  App app{window};
  FakeDesktop desktop;
  FakeClock clock;
  TimedSink sink{clock, desktop};
  FakePlayerHost host{clock};
  // The hook notes into the host's log: tests see the order of both.
  FakeInputHook hook{host.log};
  FakeRows rows{app.Document};
  FakeNotifier notifier{clock};
  FakeFeedback feedback;
  NumberedTexts texts;
  Player player{app, {sink, desktop, clock, host, hook, rows, notifier, feedback, texts}};
};

// --- Commands and states ------------------------------------------------------------------------

TEST_F(PlayerTest, PlayCommandsAreEnabledByDocumentSelectionAndRecording) {
  // The string's characters are Play, PlayPos, PlaySel, PlayToPos, Pause and Stop, in that order.
  bool recording = false;
  Subscriptions bound;
  bound += app.ops.isRecording.Bind([&] { return recording; });
  auto states = [&] {
    app.Refresh();
    std::string s;
    for (CmdId id : {CmdId::PlayAct, CmdId::PlayPosAct, CmdId::PlaySelAct, CmdId::PlayToPosAct,
                     CmdId::PauseAct, CmdId::StopAct})
      s += app.Commands[id].enabled ? '1' : '0';
    return s;
  };
  EXPECT_EQ(states(), "000000") << "empty document";
  Click(10, 10);
  EXPECT_EQ(states(), "100000");
  rows.selected = {{0, 0}};
  // A selection enables the three commands that play from or to a position.
  EXPECT_EQ(states(), "111100");
  recording = true;
  // While recording, only Stop is enabled.
  EXPECT_EQ(states(), "000001");
  recording = false;
  player.SetPlaying(true);
  EXPECT_EQ(states(), "111111") << "Play stays enabled while playing; Pause only then";
  player.SetPaused(true);
  // Pause is disabled once paused, while Stop stays enabled.
  EXPECT_EQ(states(), "111101");
  // While paused, the play-from-position command shows text 449 instead of 445.
  EXPECT_EQ(app.Commands[CmdId::PlayPosAct].caption, u"#449");
  player.SetPlaying(false);
  EXPECT_EQ(states(), "111100");
  EXPECT_EQ(app.Commands[CmdId::PlayPosAct].caption, u"#445");
}

TEST_F(PlayerTest, StartingAndStoppingHaveTheirSideEffectsInOrder) {
  player.Options.BlockInput = true;
  player.SetPlaying(true);
  // Precise timing comes first, then the hook, then the hotkey is released, and then input is
  // blocked.
  EXPECT_THAT(host.log, ElementsAre("precise on", "hook on", "hotkey unregistered", "block keys",
                                    "block mouse"));
  EXPECT_THAT(sink.blockLog, ElementsAre("block", "unblock")) << "modifiers let go first";
  // The cursor at the start is remembered, so it can be restored when playback ends.
  EXPECT_EQ(player.LastMousePos, (Point{700, 500}));
  host.log.clear();

  player.SetPaused(true);
  EXPECT_THAT(host.log, ElementsAre("hotkey registered", "unblock keys", "unblock mouse"));
  host.log.clear();
  player.SetPaused(true);
  // Setting the same paused value twice does nothing.
  EXPECT_THAT(host.log, IsEmpty()) << "an unchanged value does nothing";

  app.ForceRepeatCount = 4;
  player.RepeatCount = 2;
  // Stopping also clears both repeat counts and the paused flag, as checked below.
  player.SetPlaying(false);
  EXPECT_THAT(host.log, ElementsAre("precise off", "hook off", "hotkey registered", "unblock keys",
                                    "unblock mouse"));
  EXPECT_FALSE(player.Paused());
  EXPECT_EQ(player.RepeatCount, 0);
  EXPECT_EQ(app.ForceRepeatCount, 0);
}

TEST_F(PlayerTest, HookIsOnlyUsedWhenASettingWatchesTheUser) {
  // With the first three options false, no hook is set at start. "hook off" is still logged when
  // playback stops.
  player.Options = {false, false, false, true, true};
  player.SetPlaying(true);
  EXPECT_THAT(host.Essential(), IsEmpty());
  player.SetPlaying(false);
  EXPECT_THAT(host.Essential(), ElementsAre("hook off"));
}

TEST_F(PlayerTest, NothingPlaysWhenTheHookCannotBeSet) {
  Click(1, 1);
  // If the hook cannot be set, the run does not start at all.
  hook.works = false;
  player.PlayActExecute();
  EXPECT_FALSE(player.Playing());
  EXPECT_THAT(Downs(), IsEmpty());
}

TEST_F(PlayerTest, HeldKeysGoUpWithTheReleaseMarkerWhenPlaybackStops) {
  TMacroAction& key = Add(atKey);
  key.fParam1 = 0x41;
  key.fParam2 = 0x1E;
  // After this key action, the state shows 0x41 held (0x80).
  key.fParam3 = 1;
  player.SetPlaying(true);
  player.ExecuteAction(0);
  EXPECT_EQ(player.KeyboardState()[0x41], 0x80);
  // Stopping sends a key-up for every key still held, marked with kReleaseMarker, and clears the
  // state.
  player.SetPlaying(false);
  EXPECT_EQ(player.KeyboardState()[0x41], 0);
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].what, "key down 0x41");
  EXPECT_EQ(sink.events[1].what, "key up 0x41");
  EXPECT_EQ(sink.events[1].marker, kReleaseMarker);
}

TEST_F(PlayerTest, RelativeModeStartsAtTheDesktopCornerAndMovesByDistances) {
  // A monitor left of the primary makes the virtual desktop start at x = -1920.
  desktop.monitors.push_back({{-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, false});
  doc().RelativeMouseMove = true;
  doc().RelativeOffset = {10, 20};
  player.Options.RestoreMousePos = false;
  Click(-1900, 30);
  Click(-1850, 35);
  player.PlayActExecute();
  // Absolute to the corner plus the offset, then relative moves from the corner.
  EXPECT_THAT(sink.Texts(),
              ElementsAre("move -1910,20", "move -1890,50", "down 1 -1890,50", "up 1 -1890,50",
                          "move -1840,55", "down 1 -1840,55", "up 1 -1840,55"));
}

// --- Timing -------------------------------------------------------------------------------------

TEST_F(PlayerTest, PausesAreScaledBySpeed) {
  struct Case {
    int32_t speed;
    uint64_t want;
  } cases[] = {{100, 50}, {200, 25}, {30, 167}, {0, 50}};
  for (const Case& c : cases) {
    doc().ClearActions();
    sink.events.clear();
    doc().SetSpeed(c.speed);
    Click(100, 100, 50);
    const uint64_t start = clock.now;
    player.PlayActExecute();
    ASSERT_EQ(sink.Buttons().size(), 2u);
    EXPECT_EQ(sink.Buttons()[0].at - start, c.want) << "speed " << c.speed;
  }
}

TEST_F(PlayerTest, ScheduleDoesNotDriftWhenSendingTakesTime) {
  // Each click is a move, a press and a release. The first press therefore lands at 50 + 3,
  // because the move before it took 3 ms.
  sink.costMs = 3;  // every record takes 3 ms: move, down, up
  for (int i = 0; i < 10; ++i) Click(10 * i, 10, 50);
  const uint64_t start = clock.now;
  player.PlayActExecute();
  const auto buttons = sink.Buttons();
  ASSERT_EQ(buttons.size(), 20u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(buttons[2 * i].at - start, 50u * (i + 1) + 3) << "click " << i;
}

TEST_F(PlayerTest, AHoldUpShorterThanThePauseIsTakenOutOfThePause) {
  for (int i = 0; i < 4; ++i) Click(10 * i, 10, 50);
  // Repainting the view after each click takes 40 ms: the clicks still come every 50 ms.
  size_t seen = 0;
  // Each time a new button event shows up, the message pump costs 40 ms, like a repaint.
  clock.onProcessMessages = [&] {
    if (sink.Buttons().size() > seen) {
      seen = sink.Buttons().size();
      clock.now += 40;
    }
  };
  const uint64_t start = clock.now;
  player.PlayActExecute();
  const auto b = sink.Buttons();
  ASSERT_EQ(b.size(), 8u);
  // The 40 ms fits inside the 50 ms pause, so the presses stay on multiples of 50.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[2 * i].at - start, 50u * (i + 1)) << "click " << i;
}

TEST_F(PlayerTest, ALongHoldUpRestartsTheSchedule) {
  Click(1, 1, 50);
  Click(2, 2, 50);
  Click(3, 3, 50);
  // The second click takes 200 ms to send (the system hung): the third does not rush.
  bool held = false;
  // Once two clicks (four button events) are out, a single 200 ms stall happens.
  clock.onProcessMessages = [&] {
    if (sink.Buttons().size() == 4 && !held) {
      held = true;
      clock.now += 200;
    }
  };
  player.PlayActExecute();
  const auto b = sink.Buttons();
  ASSERT_EQ(b.size(), 6u);
  // After the stall, the third press gets its full 50 ms pause: 200 + 50 = 250 ms at least.
  EXPECT_GE(b[4].at - b[2].at, 250u);
}

TEST_F(PlayerTest, LongPausesCountDownInBalloons) {
  Sleep(7000);
  Sleep(4000);  // below five seconds: no countdown
  player.PlayActExecute();
  // Text 63 counts down from 7 to 1, one second apart, and the empty text clears the balloon. The
  // 4000 ms sleep shows no countdown.
  EXPECT_THAT(notifier.Texts(),
              ElementsAre("#63 7", "#63 6", "#63 5", "#63 4", "#63 3", "#63 2", "#63 1", ""));
  EXPECT_EQ(notifier.balloons[1].at - notifier.balloons[0].at, 1000u);
}

TEST_F(PlayerTest, SleepsAreSkippedWhileTheViewFilterHidesThem) {
  Sleep(5000);
  Click(5, 5, 0);
  doc().SetShowSleeps(false);
  const uint64_t start = clock.now;
  player.PlayActExecute();
  // The hidden 5000 ms sleep is not waited, and the click has no pause.
  EXPECT_LT(clock.now - start, 50u);
  EXPECT_THAT(Downs(), ElementsAre("down 1 5,5"));
}

// --- Passes -------------------------------------------------------------------------------------

TEST_F(PlayerTest, PlayRunsTheDocumentOrTheCommandLineCountOfPasses) {
  struct Case {
    uint16_t doc, force;
    size_t passes;
  } cases[] = {{3, 0, 3}, {3, 5, 5}, {3, 1, 3}, {1, 0, 1}, {1, 2, 2}};
  for (const Case& c : cases) {
    doc().ClearActions();
    sink.events.clear();
    doc().SetDocRepeatCount(c.doc);
    app.ForceRepeatCount = c.force;
    Click(100, 100);
    std::vector<std::string> panels;
    host.onStatusChanged = [&] {
      // Only panels shown while playing are kept. Multi-pass runs show text 694 as pass/total, and
      // single passes show 695.
      if (player.Playing()) panels.push_back(Utf16ToUtf8(player.StatusPanel1()));
    };
    player.PlayActExecute();
    EXPECT_EQ(Downs().size(), c.passes) << c.doc << " " << c.force;
    EXPECT_EQ(app.ForceRepeatCount, 0) << "forgotten once playback stops";
    if (c.passes > 1) {
      EXPECT_NE(std::find(panels.begin(), panels.end(), "#694 2/" + std::to_string(c.passes)),
                panels.end());
    } else {
      EXPECT_NE(std::find(panels.begin(), panels.end(), "#695"), panels.end());
    }
  }
}

// --- Gliding ------------------------------------------------------------------------------------

TEST_F(PlayerTest, LinearGlideStepsThenEndsOnTheEndPoint) {
  doc().SetPathMode(pmLinear);
  doc().SaveMousePath = false;
  // At 100%, the steps are 18 pixels apart (five points 20 apart) with 2 ms between them. The end
  // point comes at 10 ms, and the rest of the 30 ms pause follows before the pointer is restored.
  Move({0, 0}, {100, 0}, 30);
  const uint64_t start = clock.now;
  player.PlayActExecute();
  std::vector<std::string> moves;
  for (const auto& e : sink.events) moves.push_back(e.Text() + " @" + std::to_string(e.at - start));
  // Steps every 18 pixels with 2 ms between them; then the rest of the 30 ms.
  EXPECT_THAT(moves, ElementsAre("move 0,0 @0", "move 20,0 @2", "move 40,0 @4", "move 60,0 @6",
                                 "move 80,0 @8", "move 100,0 @10",
                                 "move 700,500 @30"));  // the pointer goes back at the end
}

// A file can ask for a glide over two billion pixels at the highest speed, where each step waits
// no time: the glide takes no more steps than one across the desktop, and Stop still acts.
TEST_F(PlayerTest, AViewSlowerThanThePausesIsNotFollowedAndNoActionIsLate) {
  player.Options.RestoreMousePos = false;
  // Long enough for any guess that the machine calmed down to be tried.
  constexpr size_t kClicks = 100;
  // The pauses are 50 ms, but showing a row costs 60 ms.
  for (size_t i = 0; i < kClicks; ++i) Click(10 + static_cast<int32_t>(i % 50), 10, 50);
  rows.onSelect = [&] { clock.now += 60; };  // a busy machine: a row takes 60 ms to show
  player.PlayActExecute();
  std::vector<uint64_t> presses;
  for (const SentEvent& e : sink.events)
    if (e.what.rfind("down", 0) == 0) presses.push_back(e.at);
  ASSERT_EQ(presses.size(), kClicks);
  // The presses stay exactly 50 ms apart even though showing a row costs more than that. The view
  // stops being updated instead of delaying actions.
  for (size_t i = 1; i < presses.size(); ++i) EXPECT_EQ(presses[i] - presses[i - 1], 50u) << i;
  EXPECT_LT(rows.selections.size(), 3u) << "the view was made to follow the actions";
  ASSERT_TRUE(rows.selected);
  EXPECT_EQ(rows.selected->first, kClicks - 1) << "the view shows where the run ended";

  // A pause with room for what showing took gives the view another try; found fast again, it
  // follows from there.
  doc().At(kClicks / 2).fDelay = 1000;
  // The first selection of this run costs 60 ms and later ones 5 ms. The size is already 1 on the
  // first call, because SelectAction records the index before it runs onSelect.
  rows.onSelect = [&] { clock.now += rows.selections.size() == 1 ? 60 : 5; };
  rows.selections.clear();
  sink.events.clear();
  player.PlayActExecute();
  // More than 49 selections means the view follows again from the long pause onward.
  EXPECT_GT(rows.selections.size(), kClicks / 2 - 1);
  presses.clear();
  for (const SentEvent& e : sink.events)
    if (e.what.rfind("down", 0) == 0) presses.push_back(e.at);
  ASSERT_EQ(presses.size(), kClicks);
  for (size_t i = 1; i < presses.size(); ++i)
    EXPECT_EQ(presses[i] - presses[i - 1], i == kClicks / 2 ? 1000u : 50u) << i;

  // Where showing a row fits in its pause, the view follows every action.
  rows.onSelect = [&] { clock.now += 5; };
  rows.selections.clear();
  sink.events.clear();
  player.PlayActExecute();
  // When 5 ms fits in every 50 ms pause, every action is shown.
  EXPECT_EQ(rows.selections.size(), kClicks);
}

TEST_F(PlayerTest, AGlideBeyondTheDesktopStaysShortAndCanBeStopped) {
  doc().SetPathMode(pmLinear);
  doc().SaveMousePath = false;
  // At 1000%, each step is 30 pixels with no wait between steps.
  doc().SetSpeed(1000);
  player.Options.RestoreMousePos = false;
  Move({0, 500}, {2000000000, 500}, 0);
  sink.costMs = 1;  // a slow system: every record takes a millisecond to send
  player.PlayActExecute();
  // 1920 x 1080 at 30 pixels a step: 73 steps across, the end point and the move back.
  EXPECT_LE(sink.events.size(), 76u);

  sink.events.clear();
  const uint64_t start = clock.now;
  // Stop comes at 20 ms. With 1 ms per record, the last event must fall within a few records after
  // that.
  clock.After(20, [&] { app.Stop(); });
  player.PlayActExecute();
  EXPECT_FALSE(player.Playing());
  ASSERT_FALSE(sink.events.empty());
  EXPECT_LE(sink.events.back().at - start, 20u + 10u + 2u) << "the glide went on after Stop";
}

TEST_F(PlayerTest, CurvedGlideOfAShortMoveIsStraightWithSlowStartAndEnd) {
  doc().SetPathMode(pmCurve);
  doc().SaveMousePath = false;
  player.Options.RestoreMousePos = false;
  Move({0, 0}, {50, 50}, 0);
  player.PlayActExecute();
  // The distance is 70.7 and 70.7 / 18 floors to 3 steps. Every point stays on the diagonal
  // because both control points sit on the midpoint.
  ASSERT_EQ(sink.events.size(), 4u);  // n = floor(70.7 / 18) = 3 steps, then the end
  std::vector<uint64_t> gaps;
  for (size_t i = 0; i + 1 < sink.events.size(); ++i) {
    const Point p = sink.events[i].point;
    EXPECT_LE(std::abs(p.x - p.y), 1) << i;
    gaps.push_back(sink.events[i + 1].at - sink.events[i].at);
  }
  EXPECT_EQ(sink.events.back().point, (Point{50, 50}));
  // Progress 33, 67, 100 percent: normal, normal, slow end.
  EXPECT_THAT(gaps, ElementsAre(2u, 2u, 23u));
}

TEST_F(PlayerTest, MousePathGlidesOverItsFollowersInTheirSummedTime) {
  doc().SetPathMode(pmLinear);
  // With saved paths, a run of moves glides as one path from the first move's start to the last
  // move's end.
  doc().SaveMousePath = true;
  player.Options.RestoreMousePos = false;
  Move({0, 0}, {10, 0}, 500);  // the head's own pause is not part of the glide
  Move({10, 0}, {20, 0}, 20);
  Move({20, 0}, {36, 0}, 20);
  Click(36, 0, 10);
  const uint64_t start = clock.now;
  player.PlayActExecute();
  ASSERT_GE(sink.events.size(), 3u);
  // One step (36 / 18 = 2 steps), end at the last follower's end after 40 ms.
  EXPECT_EQ(sink.events[0].Text(), "move 0,0");
  EXPECT_EQ(sink.events[1].Text(), "move 18,0");
  EXPECT_EQ(sink.events[2].Text(), "move 36,0");
  // The glide covers 36 pixels, so 36 / 18 = 2 steps, 2 ms apart, and the end point comes at 4 ms.
  // The head's 500 ms is not waited.
  EXPECT_EQ(sink.events[2].at - start, 4u);
  EXPECT_THAT(Downs(), ElementsAre("down 1 36,0"));
  // The followers' 20 + 20 ms, less the glide time already spent, plus the click's own 10 ms give
  // a press at 50 ms.
  EXPECT_EQ(sink.Buttons()[0].at - start, 50u) << "the rest of the 40 ms, then the click's 10";
}

TEST_F(PlayerTest, DirectMovesJumpToStartAndEndUnlessPathsAreKept) {
  player.Options.RestoreMousePos = false;
  doc().SaveMousePath = false;
  Move({10, 10}, {30, 40});
  player.PlayActExecute();
  // Without saved paths, a move jumps to its start and then to its end. With saved paths, only the
  // end is sent.
  EXPECT_THAT(sink.Texts(), ElementsAre("move 10,10", "move 30,40"));
  sink.events.clear();
  doc().SaveMousePath = true;
  player.PlayActExecute();
  EXPECT_THAT(sink.Texts(), ElementsAre("move 30,40"));
}

// --- Executing actions --------------------------------------------------------------------------

TEST_F(PlayerTest, ClicksDoubleClicksButtonsAndWheelsGoOutWithThePlaybackMarker) {
  player.Options.RestoreMousePos = false;
  // fCount 2 sends move, press and release twice. The point lies on the extra monitor, which is
  // added before playing.
  Click(-300, 20).fCount = 2;  // a double click on a monitor left of the primary
  desktop.monitors.push_back({{-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, false});
  Button(40, 50, true);
  Button(60, 70, false);
  TMacroAction& wheel = Add(atWheel);
  wheel.fParam1 = 0x0800;
  wheel.fParam2 = -240;
  player.PlayActExecute();
  EXPECT_THAT(sink.Texts(),
              ElementsAre("move -300,20", "down 1 -300,20", "up 1 -300,20", "move -300,20",
                          "down 1 -300,20", "up 1 -300,20", "move 40,50", "down 1 40,50",
                          "move 60,70", "up 1 60,70", "wheel -128"));
  // Every synthesised record, including moves and the wheel, carries the playback marker.
  for (const auto& e : sink.events) EXPECT_EQ(e.marker, kPlaybackMarker) << e.Text();
}

// A file may carry kinds this program does not know, with any count; a filter that admits one
// (a set with every bit on) still plays nothing for it, at once, and shows no preview.
TEST_F(PlayerTest, KindsThisProgramDoesNotKnowSendNothing) {
  player.Options.RestoreMousePos = false;
  // All filter bits are on, so unknown kinds pass the filter.
  doc().SetActiveActions(0xFFFF);
  Add(static_cast<TActionType>(11), 0).fCount = 1000000;
  Add(static_cast<TActionType>(15), 0).fCount = 3;
  Click(5, 6, 0);
  player.PlayActExecute();
  EXPECT_THAT(sink.Texts(), ElementsAre("move 5,6", "down 1 5,6", "up 1 5,6"));
  // A count of a million for an unknown kind is not looped over. Fewer than 1000 message pumps are
  // seen.
  EXPECT_LT(clock.messagePumps, 1000u) << "no pass over the unknown action's count";
  for (size_t i : {0u, 1u}) {
    feedback.log.clear();
    player.ShowActionPreview(i);
    EXPECT_THAT(feedback.log, ElementsAre("hide all")) << i;
  }
}

TEST_F(PlayerTest, NothingIsPlayedIntoATextExpanderUnlessHidden) {
  // While this window is in front, nothing plays. Setting fDoHidden lets the run go ahead.
  desktop.foreground = desktop.AddWindow(u"Quillet - Snippets", u"QuilletMain", {0, 0, 10, 10});
  Click(5, 5);
  player.PlayActExecute();
  EXPECT_THAT(Downs(), IsEmpty());
  app.fDoHidden = true;
  player.PlayActExecute();
  EXPECT_THAT(Downs(), ElementsAre("down 1 5,5"));
}

// --- Stop, pause and resume ---------------------------------------------------------------------

TEST_F(PlayerTest, PauseLeavesTheNextRowFocusedAndPlayFromSelectedResumesThere) {
  // There are four clicks with 100 ms pauses, played over two passes. The pause command at 250 ms
  // falls inside the third click's pause (200 to 300 ms).
  for (int i = 0; i < 4; ++i) Click(10 * i, 0, 100);
  doc().SetDocRepeatCount(2);
  // Pause while the third click's pause runs.
  clock.After(250, [&] { app.Commands.Execute(CmdId::PauseAct); });
  player.PlayActExecute();
  EXPECT_TRUE(player.Playing());
  EXPECT_TRUE(player.Paused());
  EXPECT_THAT(Downs(), ElementsAre("down 1 0,0", "down 1 10,0"));
  // The row focused on pause is the interrupted action, which is where resuming starts.
  EXPECT_EQ(rows.focused, 2u) << "the interrupted click's row";
  EXPECT_EQ(player.RepeatCount, 2);
  // Text 693 is the paused status panel.
  EXPECT_EQ(Utf16ToUtf8(player.StatusPanel1()), "#693");

  app.Refresh();
  ASSERT_TRUE(app.Commands.Execute(CmdId::PlayPosAct));
  EXPECT_FALSE(player.Playing());
  // The rest of this pass, then the remaining pass over the shortened range.
  EXPECT_THAT(Downs(), ElementsAre("down 1 0,0", "down 1 10,0", "down 1 20,0", "down 1 30,0",
                                   "down 1 20,0", "down 1 30,0"));
}

TEST_F(PlayerTest, StopDuringAPauseDoesNotPerformTheAction) {
  Click(1, 1, 1000);
  // A stop during the 1000 ms pause means the click's press is never sent.
  clock.After(500, [&] { app.Stop(); });
  player.PlayActExecute();
  EXPECT_THAT(Downs(), IsEmpty());
  EXPECT_FALSE(player.Playing());
}

TEST_F(PlayerTest, ActionsLeavingTheDocumentEndTheRunBeforeItTouchesThem) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"cleared", [&] { doc().ClearActions(); }},
      {"one deleted", [&] { doc().DeleteActionAt(1); }},
  };
  for (const Case& c : cases) {
    doc().ClearActions();
    sink.events.clear();
    Click(1, 1, 1000);
    Pixel({3, 3}, 0x123456, 60, tmStop);
    Click(2, 2, 1000);
    // At 1500 ms, the first click is done and the 60 s pixel wait is running. Changing the
    // document must end the run before the second click.
    clock.After(1500, c.change);
    player.PlayActExecute();
    EXPECT_FALSE(player.Playing()) << c.what;
    EXPECT_THAT(Downs(), ElementsAre("down 1 1,1")) << c.what;
  }
}

TEST_F(PlayerTest, StoppingInTheMiddleOfADragReleasesTheButtonWhereThePointerWas) {
  Button(40, 50, true);
  Move({40, 50}, {90, 95}, 10);
  Sleep(5000);
  Button(90, 95, false);
  player.Options.RestoreMousePos = false;
  // Stop comes at 1000 ms, during the 5 s sleep, while the button is still held.
  clock.After(1000, [&] { app.Stop(); });
  player.PlayActExecute();
  const auto b = sink.Buttons();
  ASSERT_EQ(b.size(), 2u);
  // The release goes out where the drag left the pointer, marked with kReleaseMarker, and the
  // held-button state is cleared.
  EXPECT_EQ(b[1].Text(), "up 1 90,95");
  EXPECT_EQ(b[1].marker, kReleaseMarker);
  EXPECT_EQ(player.KeyboardState()[1], 0);
}

TEST_F(PlayerTest, PausingReleasesHeldButtonsToo) {
  Button(40, 50, true);
  Sleep(5000);
  clock.After(1000, [&] { app.Commands.Execute(CmdId::PauseAct); });
  player.PlayActExecute();
  ASSERT_EQ(sink.Buttons().size(), 2u);
  // Pausing also sends the release, with kReleaseMarker.
  EXPECT_EQ(sink.Buttons()[1].marker, kReleaseMarker);
}

TEST_F(PlayerTest, ManyUserMovesInQuickSuccessionStopThePlayback) {
  Sleep(10000);
  Click(1, 1);
  // 26 user moves, 10 ms apart, all fall within one reset period of the host's 2000 ms timer.
  for (int i = 1; i <= 26; ++i)
    clock.After(100 + 10 * i, [&] { player.HandleHookMessage(WM_HOOKMOVE, 300, 300); });
  player.PlayActExecute();
  EXPECT_FALSE(player.Playing());
  EXPECT_THAT(Downs(), IsEmpty());
  ASSERT_FALSE(notifier.balloons.empty());
  // The stop is reported with text 64 as a mouse-paused balloon.
  EXPECT_EQ(notifier.balloons.back().text, "#64");
  EXPECT_EQ(notifier.balloons.back().type, btMousePaused);
}

TEST_F(PlayerTest, MovesSpreadOverQuietPeriodsDoNotStopThePlayback) {
  Sleep(10000);
  Click(1, 1);
  // 25 moves, two quiet seconds (the reset timer fires), then 25 more.
  for (int i = 1; i <= 25; ++i) {
    clock.After(100 + 10 * i, [&] { player.HandleHookMessage(WM_HOOKMOVE, 300, 300); });
    clock.After(2500 + 10 * i, [&] { player.HandleHookMessage(WM_HOOKMOVE, 300, 300); });
  }
  player.PlayActExecute();
  EXPECT_THAT(Downs(), ElementsAre("down 1 1,1"));
}

TEST_F(PlayerTest, UserButtonsAndWheelStopThePlaybackWhenPauseOnKeysIsOn) {
  Sleep(10000);
  Click(1, 1);
  const uint64_t start = clock.now;
  // wParam 1 with lParam 0 is a button release, which is ignored. The press at 200 ms stops the
  // run.
  clock.After(100, [&] { player.HandleHookMessage(WM_HOOKBUTTON, 1, 0); });  // a release
  clock.After(200, [&] { player.HandleHookMessage(WM_HOOKBUTTON, 1, 1); });
  player.PlayActExecute();
  EXPECT_FALSE(player.Playing());
  EXPECT_LT(clock.now - start, 300u) << "stopped by the press, not the release";
  EXPECT_EQ(notifier.balloons.back().type, btKeyPaused);

  notifier.balloons.clear();
  // The wheel stops the run without a balloon that has text 64.
  clock.After(100, [&] { player.HandleHookMessage(WM_HOOKWHEEL, 0x0800, 120); });
  player.PlayActExecute();
  EXPECT_THAT(Downs(), IsEmpty());
  for (const auto& b : notifier.balloons)
    EXPECT_EQ(b.text.find("#64"), std::string::npos) << "the wheel stops without a balloon";
}

// --- Window and pixel waits inside a run --------------------------------------------------------

TEST_F(PlayerTest, WindowThatNeverComesEndsTheRunAfterItsTimeoutByMode) {
  struct Case {
    TimeoutMode mode;
    size_t clicks;
    uint64_t minMs;
    std::vector<std::string> balloons;
  } cases[] = {
      {tmStop, 0, 70000, {"#61 Report", "#57 Report"}},
      {tmContinue, 1, 70000, {"#61 Report"}},
  };
  for (const Case& c : cases) {
    doc().ClearActions();
    sink.events.clear();
    notifier.balloons.clear();
    Focus(u"rep.exe|Report|ReportWnd", {10, 10, 410, 310}, 70, c.mode);
    Click(5, 5);
    const uint64_t start = clock.now;
    player.PlayActExecute();
    EXPECT_EQ(Downs().size(), c.clicks) << c.mode;
    // The run lasts between 70 and 71 s: the whole timeout and no more.
    EXPECT_GE(clock.now - start, c.minMs) << c.mode;
    EXPECT_LT(clock.now - start, c.minMs + 1000) << c.mode;
    EXPECT_EQ(notifier.Texts(), c.balloons) << c.mode;
    EXPECT_FALSE(player.Playing());
  }
}

TEST_F(PlayerTest, RestartModeRestartsThePassNineTimesThenEndsSilently) {
  Click(5, 5, 10);
  // The pixel never matches, and each wait times out after 1 s.
  Pixel({3, 3}, 0x123456, 1, tmRestart);
  Click(6, 6, 10);
  const uint64_t start = clock.now;
  player.PlayActExecute();
  // The first click plays once in the first pass and once in each of nine restarts. No bad-pixel
  // balloon is shown.
  EXPECT_EQ(Downs().size(), 10u) << "the first pass and nine restarts";
  EXPECT_GE(clock.now - start, 10u * 1000);
  for (const auto& b : notifier.balloons) EXPECT_NE(b.type, btBadPixel);
  EXPECT_FALSE(player.Playing());
}

TEST_F(PlayerTest, PreFocusRunsTheWindowActionBeforeTheFirstPlayedOne) {
  const WindowHandle w = desktop.AddWindow(u"Report", u"ReportWnd", {100, 100, 500, 400});
  Focus(u"rep.exe|Report|ReportWnd", {100, 100, 500, 400}, 5, tmStop);
  Click(150, 150);
  Click(160, 160);
  // The window moved 30 to the right since it was recorded, and placing it back is off.
  desktop.Window(w).rect = {130, 100, 530, 400};
  player.Options.FixWindowRect = false;
  rows.focused = 2;
  rows.selected = {{2, 2}};
  app.Refresh();
  // Playing from row 2 first runs the focus action at row 0, which brings the window to the front.
  ASSERT_TRUE(app.Commands.Execute(CmdId::PlayPosAct));
  EXPECT_EQ(desktop.foreground, w);
  // The click at 160,160 is shifted by the window's +30, to 190,160. Row 1 is not played.
  EXPECT_THAT(Downs(), ElementsAre("down 1 190,160")) << "the click follows the window";
}

TEST_F(PlayerTest, FailedPreFocusPlaysNothing) {
  Focus(u"rep.exe|Report|ReportWnd", {100, 100, 500, 400}, 3, tmStop);
  Click(150, 150);
  rows.focused = 1;
  rows.selected = {{1, 1}};
  app.Refresh();
  ASSERT_TRUE(app.Commands.Execute(CmdId::PlayPosAct));
  EXPECT_THAT(Downs(), IsEmpty());
  EXPECT_FALSE(player.Playing());
  // No such window exists, so the 3 s timeout ends with balloon 57, and BubbleAction points at the
  // focus action.
  EXPECT_EQ(notifier.balloons.back().text, "#57 Report");
  EXPECT_EQ(player.BubbleAction, &doc().At(0));
}

TEST_F(PlayerTest, PixelAlreadyMatchingPassesWithoutBalloonOrMark) {
  // Every point already shows the awaited colour.
  desktop.pixel = [](Point) { return Color{0x00AA00}; };
  Pixel({3, 3}, 0x00AA00, 10, tmStop);
  Click(4, 4, 0);
  player.PlayActExecute();
  EXPECT_THAT(notifier.balloons, IsEmpty());
  EXPECT_THAT(feedback.log, IsEmpty());
  EXPECT_THAT(Downs(), ElementsAre("down 1 4,4"));
}

TEST_F(PlayerTest, PixelWaitBlinksItsMarkUntilTheColourComes) {
  Color now = 0;
  desktop.pixel = [&](Point) { return now; };
  Pixel({3, 3}, 0x00AA00, 10, tmStop);
  Click(4, 4, 0);
  // The colour arrives after 3 s. By then, balloon 62 and a blinking mark are showing, and both
  // are cleared when it comes.
  clock.After(3000, [&] { now = 0x00AA00; });
  player.PlayActExecute();
  EXPECT_THAT(feedback.log, ElementsAre("pixel 0 at 3,3 blinking 00AA00", "hide pixel"));
  EXPECT_THAT(notifier.Texts(), ElementsAre("#62", ""));
  EXPECT_THAT(Downs(), ElementsAre("down 1 4,4"));
}

TEST_F(PlayerTest, AWaitingRunSaysWhatItWaitsForHowLongAndHowToStopIt) {
  for (bool pauseOnMouse : {true, false}) {
    doc().ClearActions();
    // Windows from the previous loop pass are removed, so the focus wait has to wait again.
    desktop.windows.clear();
    sink.events.clear();
    player.Options.PauseOnMouse = pauseOnMouse;
    Focus(u"rep.exe|Report|ReportWnd", {10, 10, 410, 310}, 30, tmStop);
    Pixel({120, 45}, 0x0000FF, 0, tmStop);  // red, no timeout
    Click(5, 5, 0);
    Color pixel = 0;
    desktop.pixel = [&](Point) { return pixel; };
    clock.After(3500, [&] { desktop.AddWindow(u"Report", u"ReportWnd", {10, 10, 410, 310}); });
    clock.After(5000, [&] { pixel = 0x0000FF; });
    std::vector<std::string> panels;
    host.onStatusChanged = [&] {
      const std::string text = Utf16ToUtf8(player.StatusPanel1());
      if (player.Playing() && (panels.empty() || panels.back() != text)) panels.push_back(text);
    };
    player.PlayActExecute();
    host.onStatusChanged = nullptr;
    const std::string how = pauseOnMouse ? "#688 " : "#689 ";
    // Text 688 or 689 tells how to stop, depending on PauseOnMouse. Text 696 counts elapsed
    // seconds against the 30 s timeout until the window comes at 3.5 s. The pixel wait has no
    // timeout, so 699 shows only elapsed seconds, and 0x0000FF appears as #FF0000.
    EXPECT_THAT(panels, ElementsAre("#695", how + "#696 Report 0/30", how + "#696 Report 1/30",
                                    how + "#696 Report 2/30", how + "#696 Report 3/30", "#695",
                                    how + "#699 120,45 #FF0000 0", how + "#699 120,45 #FF0000 1",
                                    "#695"))
        << "PauseOnMouse " << pauseOnMouse;
    EXPECT_THAT(Downs(), ElementsAre("down 1 5,5"));
  }
}

TEST_F(PlayerTest, PixelTimeoutWithStopShowsTheFailureBalloon) {
  Pixel({3, 3}, 0x00AA00, 2, tmStop);
  Click(4, 4, 0);
  player.PlayActExecute();
  EXPECT_THAT(Downs(), IsEmpty());
  // A 2 s timeout with Stop ends the run with balloon 69 as a bad-pixel balloon.
  EXPECT_EQ(notifier.balloons.back().text, "#69");
  EXPECT_EQ(notifier.balloons.back().type, btBadPixel);
}

// --- The end ------------------------------------------------------------------------------------

TEST_F(PlayerTest, CompletedPlaybackRestoresThePointerSignalsAndRunsTheFirstEndSwitch) {
  struct Case {
    uint16_t switches;
    int closes;
    std::string shutdown;
  } cases[] = {{0, 0, ""},
               {kSwExit, 1, ""},
               {kSwShutdown, 0, "shutdown 0xC"},
               {kSwRestart, 0, "shutdown 0x6"},
               {kSwExit | kSwShutdown, 1, ""},
               {kSwShutdown | kSwRestart, 0, "shutdown 0xC"}};
  Click(10, 10);
  for (const Case& c : cases) {
    host.log.clear();
    sink.events.clear();
    window.closeRequests = 0;
    app.CmdExtraData = c.switches;
    player.PlayActExecute();
    EXPECT_EQ(sink.events.back().Text(), "move 700,500") << "pointer restored";
    EXPECT_EQ(window.closeRequests, c.closes) << c.switches;
    // The completion event follows "hook off" only when the run completes.
    std::vector<std::string> want = {"hook on", "hook off", "completion event"};
    if (!c.shutdown.empty()) want.push_back(c.shutdown);
    EXPECT_EQ(host.Essential(), want) << c.switches;
  }
}

TEST_F(PlayerTest, StoppedPlaybackIsNotCompleteButExitStillEndsTheProgram) {
  Click(10, 10, 1000);
  app.CmdExtraData = kSwExit | kSwShutdown;
  clock.After(100, [&] { app.Stop(); });
  player.PlayActExecute();
  EXPECT_EQ(window.closeRequests, 1);
  // A stopped run signals no completion and runs no shutdown, but Exit still requests the window
  // to close.
  EXPECT_THAT(host.Essential(), ElementsAre("hook on", "hook off"));
}

// --- Status and previews ------------------------------------------------------------------------

TEST_F(PlayerTest, EstimatedDurationCountsThePausesThatPlay) {
  Click(1, 1, 100);
  Sleep(1000);
  Move({0, 0}, {5, 5}, 40);
  Focus(u"a|b|c", {0, 0, 10, 10}, 120, tmStop);  // its Delay is a timeout, not a pause
  Add(atKey, 500);                               // never played
  // Each term is an action's scaled pause plus 7 ms. For example, the click's 100 ms gives 107 at
  // 100%, and 50 + 7 = 57 at 200%.
  EXPECT_EQ(player.EstimatedDuration(), 107u + 1007 + 47 + 8);
  doc().SetSpeed(200);
  EXPECT_EQ(player.EstimatedDuration(), 57u + 507 + 27 + 8);
  doc().SetShowSleeps(false);
  EXPECT_EQ(player.EstimatedDuration(), 8u + 8 + 8);
  doc().SetPathMode(pmCurve);
  EXPECT_EQ(player.EstimatedDuration(), 8u + 27 + 8);
  // The format is hours:minutes:seconds with the milliseconds dropped, so 7999 ms gives 07. Hours
  // run past 24.
  EXPECT_EQ(Utf16ToUtf8(FormatPlayTime(3 * 3600000 + 25 * 60000 + 7999)), "03:25:07");
  EXPECT_EQ(Utf16ToUtf8(FormatPlayTime(30 * 3600000ull)), "30:00:00");
}

TEST_F(PlayerTest, PreviewShowsWhereTheActionActs) {
  Click(500, 300, 50, 2);
  Button(40, 50, true);
  Move({40, 50}, {60, 70});
  Move({60, 70}, {80, 90});
  Pixel({7, 8}, 0x0000FF, 5, tmStop);
  Move({5, 5}, {9, 9});
  Move({9, 9}, {5, 5});
  player.ShowActionPreview(0);
  player.ShowActionPreview(2);
  player.ShowActionPreview(4);
  player.ShowActionPreview(5);
  // Each preview starts by hiding everything. The preview of row 2 draws the whole run of
  // following moves. Row 4 shows the pixel mark, and it is set to hide itself.
  EXPECT_THAT(feedback.log,
              ElementsAre("hide all", "cross 0 at 500,300 00FF00", "hide all",
                          "path 2 shape 0 from 40,50 to 80,90 offset 0,0 0000FF", "hide all",
                          "pixel 4 at 7,8 preview 0000FF", "hide all", "cross 5 at 9,9 7F00FF"));
  EXPECT_EQ(feedback.lastPath, (std::vector<Point>{{40, 50}, {60, 70}, {80, 90}}));
  feedback.log.clear();
  player.SetPlaying(true);
  player.ShowActionPreview(0);
  // Previews are suppressed while playing.
  EXPECT_THAT(feedback.log, IsEmpty()) << "nothing while playing";
}

TEST_F(PlayerTest, PreviewFollowsTheFocusedWindowsPresentPlace) {
  // The window now sits at 130,80, while it was recorded at 100,100.
  desktop.AddWindow(u"Report", u"ReportWnd", {130, 80, 530, 380});
  Focus(u"rep.exe|Report|ReportWnd", {100, 100, 500, 400}, 5, tmStop);
  Click(150, 150);
  player.ShowActionPreview(1);
  // The click at 150,150 is previewed with the window's shift of (+30, -20), at 180,130.
  EXPECT_THAT(feedback.log, ElementsAre("hide all", "cross 1 at 180,130 0000FF"));
}

}  // namespace
}  // namespace tv
