#include "recording/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "editor/tree_fixture.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_input_hook.h"
#include "fakes/fake_notifier.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

using testing::FakeClock;
using testing::FakeDesktop;
using testing::FakeInputHook;
using testing::FakeNotifier;
using testing::TreeFixture;

class FakeRecorderHost final : public RecorderHost {
 public:
  WindowHandle main = kNoWindow;
  std::u16string hotkey;
  std::vector<bool> changes;

  WindowHandle MainWindowHandle() override { return main; }
  std::u16string RecordHotkeyText() override { return hotkey; }
  void RecordingChanged(bool on) override { changes.push_back(on); }
  std::function<bool(char16_t)> fontHas;
  bool StatusFontHas(char16_t c) override { return !fontHas || fontHas(c); }
};

// UI texts as numbers, except the ones whose placeholders the tests look at.
class RecorderTexts final : public TextSource {
 public:
  std::u16string Text(int number) const override {
    if (number == txt::PressToStopRecording) return u"Press %s to stop recording";
    if (number == txt::StatusRecording) return u"%s Recording";
    if (number == txt::MouseEventsLost) return u"%d lost";
    return base_.Text(number);
  }

 private:
  testing::TreeTexts base_;
};

std::string Button(int32_t b) {
  switch (b) {
    case kButtonLeft: return "L";
    case kButtonRight: return "R";
    case kButtonMiddle: return "M";
    default: return "X" + std::to_string(b);
  }
}

std::string At(const TMacroAction& a) {
  return std::to_string(a.fParam3) + "," + std::to_string(a.fParam4);
}

// One action as a short line, for whole-document comparisons.
std::string Describe(const TMacroAction& a) {
  switch (a.ActionType()) {
    case atMouseMove:
      return "move " + std::to_string(a.fParam1) + "," + std::to_string(a.fParam2) + ">" + At(a) +
             " d" + std::to_string(a.fDelay);
    case atMouseButton:
      return (a.fParam2 ? "press " : "release ") + Button(a.fParam1) + " " + At(a);
    case atClick:
      return "click " + Button(a.fParam1) + " " + At(a) +
             (a.fCount != 1 ? " x" + std::to_string(a.fCount) : "");
    case atWheel:
      return std::string(a.fParam1 == kWheelVertical ? "wheel " : "hwheel ") +
             std::to_string(a.fParam2) + (a.fCount != 1 ? " x" + std::to_string(a.fCount) : "");
    case atSleep: return "sleep " + std::to_string(a.fParam1);
    case atFocusWindow: {
      std::string text = Utf16ToUtf8(a.fText);
      return "focus " + text + " c" + std::to_string(a.fParam5);
    }
    default: return "kind " + std::to_string(a.ActionType());
  }
}

using Lines = std::vector<std::string>;

// A main window in the top-left corner, two other programs' windows beside it.
struct RecorderFixture : TreeFixture {
  FakeDesktop desktop;
  FakeClock clock;
  FakeInputHook hook;
  FakeNotifier notifier;
  FakeRecorderHost host;
  RecorderTexts recorderTexts;
  Recorder recorder{app, tree, desktop, clock, hook, notifier, host, recorderTexts};
  WindowHandle mainWnd, targetA, targetB;

  RecorderFixture() {
    mainWnd = desktop.AddWindow(u"Tavolix", u"TtvMain", {0, 0, 400, 300});
    desktop.Window(mainWnd).threadId = 1;
    desktop.Window(mainWnd).processId = 1;
    desktop.Window(mainWnd).exe = u"tavolix.exe";
    targetA = desktop.AddWindow(u"Target A", u"TvTarget", {400, 0, 1200, 800});
    targetB = desktop.AddWindow(u"Target B", u"TvTarget", {1200, 0, 1920, 800});
    host.main = mainWnd;
    desktop.foreground = mainWnd;  // recording is started from the program's own window
    desktop.cursor = {200, 150};
    tree.hooks.nowMs = [this] { return clock.now; };
    // New as the document commands do it, without the save question.
    bound += app.Commands[CmdId::NewAct].onExecute.Bind([this] {
      recorder.SetRecording(false);
      doc.ClearActions();
      doc.SetModified(false);
    });
    app.Refresh();
  }

  Lines Doc() const {
    Lines out;
    for (const auto& a : doc.MacroList()) out.push_back(Describe(*a));
    return out;
  }
  void Wait(uint64_t ms) { clock.now += ms; }
  void MoveTo(int32_t x, int32_t y) {
    desktop.cursor = {x, y};
    recorder.MouseMoved({x, y}, clock.now);
  }
  void Press(int32_t button = kButtonLeft) { recorder.MouseButton(button, 1, clock.now); }
  void Release(int32_t button = kButtonLeft) { recorder.MouseButton(button, 0, clock.now); }
  void Click(int32_t button = kButtonLeft) {
    Press(button);
    Wait(60);
    Release(button);
  }
  void Wheel(int32_t distance, int32_t axis = kWheelVertical) {
    recorder.MouseWheel(axis, distance, clock.now);
  }
  void StartNew() {
    ASSERT_TRUE(app.Commands.Execute(CmdId::RecordAct));
    ASSERT_TRUE(recorder.Recording());
  }
  void Stop() { app.Stop(); }
  // A document as if opened from a file.
  void Open(std::vector<std::unique_ptr<TMacroAction>> actions) {
    doc.ReplaceActions(std::move(actions));
    doc.SetModified(false);
    app.Refresh();
  }
  Subscriptions bound;  // ends before the objects its callbacks use
};

const std::string kFocusA = "focus app.exe|Target A|TvTarget c0";

TEST(Recorder, ClicksAndWheelTurnsOnTheProgramsOwnWindowAreNotRecorded) {
  RecorderFixture f;
  f.StartNew();
  // The pointer stays on the main window: its moves, its click and the wheel are ignored.
  f.Wait(100);
  f.MoveTo(250, 200);
  f.Wait(100);
  f.Click();
  f.Wait(100);
  f.Wheel(-120);
  EXPECT_TRUE(f.doc.IsEmpty());
  // The release of a press made on the main window is dropped even when it happens elsewhere.
  f.Press();
  f.Wait(50);
  f.MoveTo(600, 200);
  f.Release();
  EXPECT_EQ(f.Doc(), (Lines{"move 250,200>600,200 d50"}));
  // The wheel counts once another program is in front, not while this one is active.
  f.Wait(50);
  f.Wheel(-120);
  EXPECT_EQ(f.doc.Count(), 1u);
  f.desktop.foreground = f.targetA;
  f.Wheel(-120);
  EXPECT_EQ(f.Doc(), (Lines{"move 250,200>600,200 d50", "wheel -120", kFocusA}));
}

TEST(Recorder, AReleaseWithoutItsPressIsDropped) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  f.Release();
  f.Release(kButtonRight);
  EXPECT_TRUE(f.doc.IsEmpty());
  // A release after a recorded release of the same button is dropped too.
  f.Press(kButtonRight);
  f.Wait(700);
  f.Release(kButtonRight);
  f.Wait(10);
  f.Release(kButtonRight);
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "press R 600,200", "sleep 700",
                            "release R 600,200"}));
}

TEST(Recorder, QuickClicksOnOneSpotFoldIntoClicksAndDoubleClicks) {
  struct Case {
    bool countSame;
    int clicks;
    Lines tail;
  };
  const Case cases[] = {
      {false, 1, {"click L 600,200"}},
      {false, 2, {"click L 600,200 x2"}},
      {false, 3, {"click L 600,200 x2", "click L 600,200"}},
      {true, 3, {"click L 600,200 x3"}},
      {true, 5, {"click L 600,200 x5"}},
  };
  for (const auto& c : cases) {
    RecorderFixture f;
    f.recorder.Options.CountSameActions = c.countSame;
    f.MoveTo(600, 200);
    f.StartNew();
    for (int i = 0; i < c.clicks; ++i) {
      f.Click();
      f.Wait(80);
    }
    Lines expected{kFocusA, "move 600,200>600,200 d50"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(f.Doc(), expected) << c.clicks << " clicks, CountSameActions " << c.countSame;
    EXPECT_EQ(f.tree.LastAction, &f.doc.At(f.doc.Count() - 1));
    EXPECT_TRUE(f.tree.CheckRowMarks());
  }
}

TEST(Recorder, ALongPressIsPressSleepReleaseOnlyWithMouseUpDownSleep) {
  for (bool upDownSleep : {true, false}) {
    RecorderFixture f;
    f.recorder.Options.MouseUpDownSleep = upDownSleep;
    f.MoveTo(600, 200);
    f.StartNew();
    f.Press();
    f.Wait(800);
    f.Release();
    const Lines expected = upDownSleep
                               ? Lines{kFocusA, "move 600,200>600,200 d50", "press L 600,200",
                                       "sleep 800", "release L 600,200"}
                               : Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200"};
    EXPECT_EQ(f.Doc(), expected) << "MouseUpDownSleep " << upDownSleep;
  }
}

TEST(Recorder, ADragIsPressMovesRelease) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  f.Press();
  for (int x = 610; x <= 640; x += 10) {
    f.Wait(20);
    f.MoveTo(x, 200);
  }
  f.Wait(20);
  f.Release();
  EXPECT_EQ(f.Doc(),
            (Lines{kFocusA, "move 600,200>600,200 d50", "press L 600,200",
                   "move 600,200>610,200 d50", "move 610,200>620,200 d20",
                   "move 620,200>630,200 d20", "move 630,200>640,200 d20", "release L 640,200"}));
}

TEST(Recorder, MovesAreFilteredByTimeAndDistanceAgainstTheLastKeptPoint) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  f.Click();
  // 1-pixel steps every 10 ms: every sixth one is more than 5 pixels from the last kept point.
  for (int x = 601; x <= 612; ++x) {
    f.Wait(10);
    f.MoveTo(x, 200);
  }
  // A small move after a quiet moment is kept because of the time.
  f.Wait(250);
  f.MoveTo(613, 201);
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200",
                            "move 600,200>606,200 d50", "move 606,200>612,200 d60",
                            "move 612,200>613,201 d250"}));
}

TEST(Recorder, TheFirstEventAfterAPauseAtTheStartBecomesASleepOnlyAfterAnEarlierAction) {
  // From the program's own window into an empty document: nothing before the first move.
  RecorderFixture fresh;
  fresh.StartNew();
  fresh.Wait(900);
  fresh.MoveTo(600, 200);
  EXPECT_EQ(fresh.Doc(), (Lines{"move 200,150>600,200 d50"}));

  // With another program in front at the start, its window is the earlier action.
  RecorderFixture f;
  f.desktop.foreground = f.targetB;
  f.StartNew();
  f.Wait(900);
  f.MoveTo(600, 200);
  EXPECT_EQ(f.Doc(),
            (Lines{"focus app.exe|Target B|TvTarget c0", "sleep 900", "move 200,150>600,200 d50"}));
}

TEST(Recorder, WithoutMousePathsAContinuousMovementIsOneMove) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  f.doc.SaveMousePath = false;
  f.Click();
  f.Wait(100);
  f.MoveTo(620, 200);  // the first kept point
  f.Wait(50);
  f.MoveTo(640, 210);
  f.Wait(100);
  f.MoveTo(700, 260);  // the last kept point, 150 ms after the first
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200",
                            "move 600,200>700,260 d200"}));
  EXPECT_EQ(f.tree.RowCount(), 4u);
}

TEST(Recorder, AppendingAfterASleepExtendsIt) {
  RecorderFixture f;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(600, 200));
  l.push_back(TreeFixture::Sleep(300));
  f.Open(std::move(l));
  f.MoveTo(600, 200);
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecAppendAct));
  f.Wait(700);
  f.MoveTo(650, 200);
  EXPECT_EQ(f.Doc(), (Lines{"click L 600,200", "sleep 1000", "move 600,200>650,200 d50"}));
  EXPECT_EQ(f.doc.At(1).fDelay, 1000);
}

TEST(Recorder, InsertingAfterASleepExtendsItAndRecordsBeforeTheRest) {
  RecorderFixture f;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(600, 200));
  l.push_back(TreeFixture::Sleep(300));
  l.push_back(TreeFixture::Click(900, 300));
  f.Open(std::move(l));
  f.tree.ClickRow(1, kColAction, false, false);
  f.app.Refresh();
  EXPECT_EQ(f.app.Commands[CmdId::RecInsertAct].caption, u"T442");
  f.MoveTo(600, 200);
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecInsertAct));
  EXPECT_TRUE(f.recorder.Inserting);
  EXPECT_EQ(f.recorder.RecordStart, 2);
  f.Wait(700);
  f.MoveTo(650, 200);
  f.Wait(100);
  f.Click();
  f.Stop();
  // The move to the click goes with the clean-up: the click carries its own position.
  EXPECT_EQ(f.Doc(), (Lines{"click L 600,200", "sleep 1000", kFocusA, "click L 650,200",
                            "click L 900,300"}));
  EXPECT_FALSE(f.recorder.Inserting);
}

TEST(Recorder, AppendingWithoutPathsFromTheOwnWindowExtendsTheLastMove) {
  RecorderFixture f;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(0, 0, 50, 50));
  f.Open(std::move(l));
  f.doc.SaveMousePath = false;
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecAppendAct));  // pointer on the main window
  f.Wait(100);
  f.MoveTo(600, 400);
  EXPECT_EQ(f.Doc(), (Lines{"move 0,0>600,400 d150"}));
}

TEST(Recorder, CleanUpRemovesTrailingMovesAndSleeps) {
  for (bool cleanUp : {true, false}) {
    RecorderFixture f;
    f.recorder.Options.CleanUp = cleanUp;
    f.MoveTo(600, 200);
    f.StartNew();
    f.Click();
    f.Wait(800);
    f.MoveTo(700, 300);
    f.Wait(100);
    f.MoveTo(800, 300);
    f.Wait(900);
    f.Stop();
    const Lines recorded{kFocusA,     "move 600,200>600,200 d50", "click L 600,200",
                         "sleep 800", "move 600,200>700,300 d50", "move 700,300>800,300 d100"};
    EXPECT_EQ(f.Doc(), cleanUp ? Lines(recorded.begin(), recorded.begin() + 3) : recorded);
    EXPECT_FALSE(f.recorder.Recording());
    EXPECT_EQ(f.hook.offs, 1);
    EXPECT_TRUE(f.tree.CheckRowMarks());
  }
}

TEST(Recorder, CleanUpFoldsTheLeadingPathAndKeepsItOnlyBeforeAWheelTurn) {
  for (bool wheel : {false, true}) {
    RecorderFixture f;
    f.StartNew();  // from the program's own window: the block starts with the moves
    for (Point p : {Point{600, 200}, Point{650, 250}, Point{700, 300}}) {
      f.Wait(100);
      f.MoveTo(p.x, p.y);
    }
    f.Wait(100);
    f.desktop.foreground = f.targetA;
    if (wheel) {
      f.Wheel(120);
    } else {
      f.Click();
    }
    f.Stop();
    if (wheel) {
      EXPECT_EQ(f.Doc(), (Lines{"move 650,250>700,300 d50", "wheel 120", kFocusA}));
    } else {
      EXPECT_EQ(f.Doc(), (Lines{kFocusA, "click L 700,300"}));
    }
    EXPECT_TRUE(f.tree.CheckRowMarks());
  }
}

TEST(Recorder, NewRowsAreSelectedTheLastOneFocused) {
  // A new recording selects each new row alone.
  RecorderFixture fresh;
  fresh.MoveTo(600, 200);
  fresh.StartNew();
  fresh.Click();
  fresh.Stop();
  EXPECT_EQ(fresh.tree.SelectedCount(), 1u);
  EXPECT_EQ(fresh.tree.FocusedAction(), &fresh.doc.At(fresh.doc.Count() - 1));

  // Recording into a non-empty document leaves the whole block selected, and nothing else.
  RecorderFixture f;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(10, 10));
  l.push_back(TreeFixture::Click(20, 20));
  f.Open(std::move(l));
  f.tree.ClickRow(0, kColAction, false, false);
  f.desktop.foreground = f.targetB;
  f.MoveTo(600, 200);
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecAppendAct));
  f.Wait(100);
  f.Click();
  f.Wait(100);
  f.MoveTo(700, 300);
  f.Stop();  // the trailing move goes
  ASSERT_EQ(f.doc.Count(), 6u);
  EXPECT_EQ(f.tree.SelectedCount(), 4u);
  EXPECT_FALSE(f.tree.IsRowSelected(0));
  EXPECT_FALSE(f.tree.IsRowSelected(1));
  EXPECT_EQ(f.tree.FocusedAction(), &f.doc.At(5));
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

TEST(Recorder, WheelTurnsCountWithCountSameActionsAndSleepAfterAPause) {
  for (bool countSame : {false, true}) {
    RecorderFixture f;
    f.recorder.Options.CountSameActions = countSame;
    f.desktop.foreground = f.targetA;
    f.MoveTo(600, 200);
    f.StartNew();
    f.Wheel(-120);
    f.Wait(30);
    f.Wheel(-120);
    f.Wait(30);
    f.Wheel(120);
    f.Wait(30);
    f.Wheel(120, kWheelHorizontal);
    f.Wait(600);
    f.Wheel(120, kWheelHorizontal);
    const Lines expected = countSame ? Lines{kFocusA,      "wheel -120 x2", "wheel 120",
                                             "hwheel 120", "sleep 600",     "hwheel 120"}
                                     : Lines{kFocusA,      "wheel -120", "wheel -120", "wheel 120",
                                             "hwheel 120", "sleep 600",  "hwheel 120"};
    EXPECT_EQ(f.Doc(), expected) << "CountSameActions " << countSame;
  }
}

TEST(Recorder, WindowChangesGetAColourEachAndTheSixthTextReusesColourZero) {
  RecorderFixture f;
  std::vector<WindowHandle> windows;
  for (int i = 0; i < 6; ++i) {
    std::u16string title = u"Window ";
    title += static_cast<char16_t>(u'1' + i);
    windows.push_back(f.desktop.AddWindow(title, u"W", {0, 1000 + 10 * i, 1920, 1010 + 10 * i}));
  }
  f.desktop.Window(windows[5]).maximized = true;
  f.StartNew();
  f.desktop.foreground = f.targetA;
  for (int i = 0; i < 6; ++i) {
    f.Wait(100);
    f.MoveTo(100, 1005 + 10 * i);
    f.Wheel(120);
  }
  // Back to the first window: it keeps its colour, and the next new one gets colour 1.
  f.Wait(100);
  f.MoveTo(100, 1005);
  f.Wheel(120);
  f.Wait(100);
  f.MoveTo(700, 100);
  f.Wheel(120);
  std::vector<int32_t> colours;
  std::vector<int32_t> counts;
  for (const auto& a : f.doc.MacroList()) {
    if (a->ActionType() != atFocusWindow) continue;
    colours.push_back(a->fParam5);
    counts.push_back(a->fCount);
    EXPECT_EQ(a->fDelay, 0);
  }
  EXPECT_EQ(colours, (std::vector<int32_t>{0, 1, 2, 3, 4, 0, 0, 1}));
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 1, 1}));
  const TMacroAction& first = f.doc.At(2);
  ASSERT_EQ(first.ActionType(), atFocusWindow);
  EXPECT_EQ(first.fText, u"app.exe|Window 1|W");
  EXPECT_EQ((std::vector<int32_t>{first.fParam1, first.fParam2, first.fParam3, first.fParam4}),
            (std::vector<int32_t>{0, 1000, 1920, 10}));
  // A new document forgets the colours.
  f.Stop();
  f.app.Commands[CmdId::NewAct].onExecute();
  EXPECT_TRUE(f.recorder.WndColorList.empty());
}

TEST(Recorder, ShellTaskBarTaskSwitcherAndOwnWindowsGiveNoWindowChange) {
  struct Case {
    const char16_t* exe;
    const char16_t* className;
    uint32_t thread;
    bool recorded;
  };
  const Case cases[] = {
      {u"explorer.exe", u"Progman", 7, false},
      {u"EXPLORER.EXE", u"WorkerW", 7, false},
      {u"explorer.exe", u"CabinetWClass", 7, true},
      {u"", u"SomeClass", 7, false},  // executable unknown: taken as the shell
      {u"app.exe", u"Shell_TrayWnd", 7, false},
      {u"app.exe", u"TaskSwitcherWnd", 7, false},
      {u"tavolix.exe", u"TPrefsDlg", 1, false},  // a window of the program's own thread
      {u"app.exe", u"Other", 7, true},
  };
  for (const auto& c : cases) {
    RecorderFixture f;
    auto w = f.desktop.AddWindow(u"W", c.className, {0, 1000, 1920, 1080});
    f.desktop.Window(w).exe = c.exe;
    f.desktop.Window(w).threadId = c.thread;
    f.desktop.foreground = w;
    f.StartNew();
    f.MoveTo(100, 1050);
    f.Wheel(120);
    const bool recorded = !f.doc.IsEmpty() && f.doc.At(0).ActionType() == atFocusWindow;
    EXPECT_EQ(recorded, c.recorded) << Utf16ToUtf8(c.exe) << " " << Utf16ToUtf8(c.className);
  }
}

TEST(Recorder, HookMessagesCarrySignedPositionsAndTheLowWordOfTheButtonState) {
  RecorderFixture f;
  f.desktop.monitors.push_back({{-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, false});
  auto left = f.desktop.AddWindow(u"Left", u"L", {-1280, 0, 0, 1024});
  f.desktop.cursor = {-700, 300};
  f.StartNew();
  f.recorder.HookMessage({WM_HOOKMOVE, static_cast<uint32_t>(-600), 300, {}}, f.clock.now);
  f.desktop.cursor = {-600, 300};
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonX2, 0x00050001, {}}, f.clock.now);
  f.Wait(40);
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonX2, 0x00050000, {}}, f.clock.now);
  f.desktop.foreground = left;
  f.recorder.HookMessage({WM_HOOKWHEEL, kWheelHorizontal, -240, {}}, f.clock.now);
  f.recorder.HookMessage({WM_HOOKOTHER, 1, 1, {}}, f.clock.now);
  EXPECT_EQ(f.Doc(), (Lines{"move -700,300>-600,300 d50", "focus app.exe|Left|L c0",
                            "click X6 -600,300", "hwheel -240"}));
}

// Any program can post these messages to the main window: what the hook library never reports
// is not recorded, and the real events around it are.
TEST(Recorder, HookMessagesTheHookNeverSendsAreNotTaken) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  const HookEvent hostile[] = {
      {WM_HOOKMOVE, 744386, 9844526, {}},                        // far off every monitor
      {WM_HOOKMOVE, static_cast<uint32_t>(-5000), 300, {}},     // left of the desktop
      {WM_HOOKBUTTON, 3, 1, {}},                                 // no such button
      {WM_HOOKBUTTON, 99, 1, {}},
      {WM_HOOKBUTTON, kButtonMiddle, 7, {}},                     // neither pressed nor released
      {WM_HOOKWHEEL, 0x1234, 120, {}},                           // no such axis
  };
  for (const HookEvent& e : hostile) f.recorder.HookMessage(e, f.clock.now);
  f.Wait(40);
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonLeft, 1, Point{600, 200}}, f.clock.now);
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonLeft, 0, Point{600, 200}}, f.clock.now + 20);
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200"}));
}

// Reports the hook could not deliver (the program fell behind and its queue was full) are said
// when the recording ends.
TEST(Recorder, LostEventsAreToldWhenTheRecordingEnds) {
  RecorderFixture f;
  f.StartNew();
  f.hook.lost = 3;
  f.Stop();
  ASSERT_FALSE(f.notifier.balloons.empty());
  EXPECT_EQ(f.notifier.balloons.back().text, "3 lost");
  f.notifier.balloons.clear();
  f.hook.lost = 0;
  f.StartNew();
  f.Stop();
  for (const auto& b : f.notifier.balloons) EXPECT_TRUE(b.text.empty()) << "nothing was lost";
}

TEST(Recorder, AButtonThatWaitedInTheQueueTakesThePositionItHappenedAt) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  f.desktop.cursor = {900, 500};  // the pointer has moved on by the time the press is handled
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonLeft, 1, Point{600, 200}}, f.clock.now);
  f.recorder.HookMessage({WM_HOOKBUTTON, kButtonLeft, 0, Point{600, 200}}, f.clock.now + 20);
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200"}));
}

TEST(Recorder, StartingAndStoppingFollowTheSettingsAndTheCommandLine) {
  RecorderFixture f;
  f.recorder.Options.MinimizeOnRecord = true;
  f.host.hotkey = u"Ctrl+F9";
  f.window.visible = false;  // minimized into the tray
  f.StartNew();
  EXPECT_EQ(f.window.minimizeRequests, 1);
  ASSERT_EQ(f.notifier.balloons.size(), 1u);
  EXPECT_EQ(f.notifier.balloons[0].text, "Press Ctrl+F9 to stop recording");
  EXPECT_EQ(f.notifier.balloons[0].timeoutMs, 2000u);
  EXPECT_EQ(f.hook.ons, 1);
  EXPECT_TRUE(f.hook.on);
  EXPECT_EQ(f.host.changes, (std::vector<bool>{true}));
  EXPECT_EQ(f.window.statusTexts[1], u"\u25CF Recording");
  EXPECT_EQ(f.window.statusTexts[3], u"00:00:00");
  f.Wait(3'725'000);
  f.app.Refresh();
  EXPECT_EQ(f.window.statusTexts[3], u"01:02:05");
  // Busy: no second recording, Stop enabled.
  EXPECT_FALSE(f.app.Commands[CmdId::RecordAct].enabled);
  EXPECT_FALSE(f.app.Commands[CmdId::RecAppendAct].enabled);
  EXPECT_FALSE(f.app.Commands[CmdId::RecInsertAct].enabled);
  EXPECT_TRUE(f.app.Commands[CmdId::StopAct].enabled);

  // -stop from a second start: the balloon goes, the hook goes, the window comes back.
  f.app.CmdExtraData = kSwStop;
  f.app.DelayTimerTimer();
  EXPECT_FALSE(f.recorder.Recording());
  EXPECT_EQ(f.notifier.balloons.back().text, "");
  EXPECT_EQ(f.hook.offs, 1);
  EXPECT_GE(f.window.showRequests, 1);
  EXPECT_GE(f.window.bringToFrontRequests, 1);
  EXPECT_EQ(f.window.closeRequests, 0);
  EXPECT_EQ(f.window.statusTexts[1], u"");
  EXPECT_TRUE(f.app.Commands[CmdId::RecordAct].enabled);

  // -record starts a new recording; -exit ends the program when it stops.
  f.host.hotkey.clear();
  f.app.CmdExtraData = kSwRecord | kSwExit;
  f.app.DelayTimerTimer();
  EXPECT_TRUE(f.recorder.Recording());
  EXPECT_EQ(f.notifier.balloons.size(), 2u);  // no hotkey, no balloon
  f.Stop();
  EXPECT_EQ(f.window.closeRequests, 1);
}

TEST(Recorder, ATransferIsRunWhenAsked) {
  RecorderFixture f;
  int transfers = 0;
  Subscriptions bound;
  bound += f.app.Commands[CmdId::ExportAct].onExecute.Bind([&] { ++transfers; });
  f.app.Commands[CmdId::ExportAct].enabled = true;
  f.app.CmdExtraData = kSwExport;
  f.StartNew();
  f.Stop();  // nothing recorded: nothing to transfer
  EXPECT_EQ(transfers, 0);
  f.MoveTo(600, 200);
  f.StartNew();
  f.Click();
  f.app.CmdExtraData = kSwExport;  // Stop keeps only -exit and -exportexit
  f.recorder.SetRecording(false);
  EXPECT_EQ(transfers, 1);
}

// A window of the program's own process (a pop-up menu, a dialog; on its user-interface thread
// or another) above all others.
WindowHandle OwnWindowOnTop(RecorderFixture& f, const char16_t* className, Rect rect,
                            uint32_t thread = 1) {
  const WindowHandle w = f.desktop.AddWindow(u"", className, rect);
  f.desktop.Window(w).threadId = thread;
  f.desktop.Window(w).processId = f.desktop.Window(f.mainWnd).processId;
  f.desktop.Window(w).exe = u"tavolix.exe";
  std::rotate(f.desktop.windows.begin(), f.desktop.windows.end() - 1, f.desktop.windows.end());
  return w;
}

TEST(Recorder, InputOnAnyWindowOfTheProgramIsNotRecorded) {
  RecorderFixture f;
  f.MoveTo(600, 200);
  f.StartNew();
  // A drop-down menu of the program over the other program's window, a dialog, and the
  // question of a check that runs on a thread of its own.
  OwnWindowOnTop(f, u"#32768", {500, 100, 700, 400});
  OwnWindowOnTop(f, u"#32770", {800, 100, 1100, 400});
  OwnWindowOnTop(f, u"#32770", {1200, 100, 1500, 400}, 9);
  for (Point p : {Point{550, 150}, Point{650, 350}, Point{900, 200}, Point{1300, 200}}) {
    f.Wait(300);
    f.MoveTo(p.x, p.y);
    f.Click();
    f.Wait(100);
    f.Click(kButtonRight);
    f.Wheel(-120);
  }
  EXPECT_TRUE(f.doc.IsEmpty()) << ::testing::PrintToString(f.Doc());
}

TEST(Recorder, AStopFromTheProgramEndsWithWhatTheUserDidBeforeReachingForIt) {
  // How the user stops: a button of the bar, the bar's drop-down menu, the tray menu (the
  // click on the tray icon lands on the shell's task bar), or the hotkey after a last look
  // around. Moving onto the program's windows records nothing; what was recorded on the way
  // there goes.
  enum class Stop { kBarButton, kBarMenu, kTrayMenu, kHotkey };
  struct Case {
    Stop how;
    bool cleanUp;
    bool wayKept;  // the moves and the pause on the way are left in the macro
  };
  const Case cases[] = {
      {Stop::kBarButton, true, false}, {Stop::kBarMenu, true, false},
      {Stop::kTrayMenu, true, false},  {Stop::kHotkey, true, false},
      {Stop::kBarButton, false, false}, {Stop::kBarMenu, false, false},
      {Stop::kTrayMenu, false, false}, {Stop::kHotkey, false, true},
  };
  const Lines done{kFocusA, "move 600,200>600,200 d50", "click L 600,200", "sleep 800",
                   "move 600,200>700,300 d50", "click L 700,300"};
  for (const Case& c : cases) {
    RecorderFixture f;
    f.recorder.Options.CleanUp = c.cleanUp;
    const WindowHandle taskBar = f.desktop.AddWindow(u"", u"Shell_TrayWnd", {0, 1040, 1920, 1080});
    f.desktop.Window(taskBar).exe = u"explorer.exe";
    f.MoveTo(600, 200);
    f.StartNew();
    f.Click();
    f.Wait(800);
    f.MoveTo(700, 300);
    f.Click();
    // On the way.
    f.Wait(900);
    f.MoveTo(1000, 600);
    f.Wait(200);
    switch (c.how) {
      case Stop::kBarButton:
        f.MoveTo(100, 50);  // the bar, in the main window
        f.Click();
        break;
      case Stop::kBarMenu:
        f.MoveTo(100, 50);
        f.Click();
        OwnWindowOnTop(f, u"#32768", {80, 60, 400, 500});
        f.MoveTo(120, 450);
        f.Click();
        break;
      case Stop::kTrayMenu:
        f.MoveTo(1500, 1060);
        f.Click(kButtonRight);
        OwnWindowOnTop(f, u"#32768", {1400, 800, 1600, 1040});
        f.Wait(300);
        f.MoveTo(1500, 1000);
        f.Click();
        break;
      case Stop::kHotkey: break;
    }
    f.Stop();
    Lines expected = done;
    if (c.wayKept) expected.insert(expected.end(), {"sleep 900", "move 700,300>1000,600 d50"});
    EXPECT_EQ(f.Doc(), expected) << static_cast<int>(c.how) << " clean-up " << c.cleanUp;
    EXPECT_TRUE(f.tree.CheckRowMarks());
    // The block stays selected up to its new end, which has the focus.
    EXPECT_EQ(f.tree.FocusedRow(), std::optional<size_t>(f.tree.RowCount() - 1));
  }
}

TEST(Recorder, AClickOnTheTaskBarIsKeptWhenTheUserStopsWithTheHotkey) {
  RecorderFixture f;
  const WindowHandle taskBar = f.desktop.AddWindow(u"", u"Shell_TrayWnd", {0, 1040, 1920, 1080});
  f.desktop.Window(taskBar).exe = u"explorer.exe";
  f.MoveTo(600, 200);
  f.StartNew();
  f.Click();
  f.Wait(100);
  f.MoveTo(1500, 1060);
  f.Click();  // the user switches programs on the task bar: part of the macro
  f.Stop();
  EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200",
                            "move 600,200>1500,1060 d50", "click L 1500,1060"}));
}

TEST(Recorder, APressOnTheTrayIconIsNotRecordedWhicheverReportComesFirst) {
  // The shell's tray window (any class: the shell draws the icons), the menu that the press
  // opens, then the user goes on recording after closing the menu.
  for (bool hookFirst : {true, false}) {
    RecorderFixture f;
    const WindowHandle tray = f.desktop.AddWindow(u"", u"ShellTray", {0, 0, 166, 45});
    f.desktop.Window(tray).exe = u"explorer.exe";
    std::rotate(f.desktop.windows.begin(), f.desktop.windows.end() - 1, f.desktop.windows.end());
    f.MoveTo(600, 200);
    f.StartNew();
    f.Click();
    f.Wait(700);
    f.MoveTo(13, 32);
    if (!hookFirst) f.recorder.TrayIconPressed({13, 32}, f.clock.now);
    f.Press(kButtonRight);
    if (hookFirst) f.recorder.TrayIconPressed({13, 32}, f.clock.now + 3);
    f.Wait(60);
    f.Release(kButtonRight);
    f.Wait(900);
    f.MoveTo(700, 300);
    f.Click();
    EXPECT_EQ(f.Doc(), (Lines{kFocusA, "move 600,200>600,200 d50", "click L 600,200", "sleep 700",
                              "move 600,200>13,32 d50", "sleep 960", "move 13,32>700,300 d50",
                              "click L 700,300"}))
        << "hook first " << hookFirst;
    // A later press there, long after, is the user's again.
    f.Wait(5000);
    f.MoveTo(13, 32);
    f.Click();
    EXPECT_EQ(f.Doc().back(), "click L 13,32") << "hook first " << hookFirst;
  }
}

TEST(Recorder, TheRecordingMarkIsOneTheStatusBarsFontHas) {
  EXPECT_EQ(RecordingMark([](char16_t) { return true; }), u'\u25CF');
  EXPECT_EQ(RecordingMark([](char16_t c) { return c == u'\u2022' || c == u'A'; }), u'\u2022');
  EXPECT_EQ(RecordingMark([](char16_t) { return false; }), u'*');
  // The status bar of a system whose UI font has no black circle.
  RecorderFixture f;
  f.host.fontHas = [](char16_t c) { return c != u'\u25CF' && c != u'\u2B24'; };
  f.StartNew();
  EXPECT_EQ(f.window.statusTexts[1], u"\u2022 Recording");
}

TEST(Recorder, WithoutTheHookThereIsNoRecording) {
  RecorderFixture f;
  f.hook.works = false;
  f.app.Commands.Execute(CmdId::RecordAct);
  EXPECT_FALSE(f.recorder.Recording());
  EXPECT_FALSE(f.app.IsBusy());
}

TEST(Recorder, InsertRecordingNeedsASelectionAndStartsAfterTheFocusedPath) {
  RecorderFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Click(10, 10));
  l.push_back(TreeFixture::Move(1, 1, 2, 2));  // a path of three moves
  l.push_back(TreeFixture::Move(2, 2, 3, 3));
  l.push_back(TreeFixture::Move(3, 3, 4, 4));
  l.push_back(TreeFixture::Click(20, 20));
  f.Open(std::move(l));
  EXPECT_TRUE(f.app.Commands[CmdId::RecordAct].enabled);
  EXPECT_TRUE(f.app.Commands[CmdId::RecAppendAct].enabled);
  EXPECT_FALSE(f.app.Commands[CmdId::RecInsertAct].enabled);
  EXPECT_EQ(f.app.Commands[CmdId::RecInsertAct].caption, u"T442");

  // The last row focused: inserting after it is appending. The button keeps its own name
  // beside Append recording.
  f.tree.ClickRow(2, kColAction, false, false);
  f.app.Refresh();
  EXPECT_TRUE(f.app.Commands[CmdId::RecInsertAct].enabled);
  EXPECT_EQ(f.app.Commands[CmdId::RecInsertAct].caption, u"T442");
  EXPECT_NE(f.app.Commands[CmdId::RecInsertAct].caption,
            f.app.Commands[CmdId::RecAppendAct].caption);
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecInsertAct));
  EXPECT_FALSE(f.recorder.Inserting);
  EXPECT_EQ(f.recorder.RecordStart, 5);
  EXPECT_EQ(f.tree.LastAction, &f.doc.At(4));
  f.Stop();

  // The path row focused: the recording goes after the path's last move.
  f.tree.ClickRow(1, kColAction, false, false);
  f.app.Refresh();
  EXPECT_EQ(f.app.Commands[CmdId::RecInsertAct].caption, u"T442");
  ASSERT_TRUE(f.app.Commands.Execute(CmdId::RecInsertAct));
  EXPECT_TRUE(f.recorder.Inserting);
  EXPECT_EQ(f.recorder.RecordStart, 4);
  EXPECT_EQ(f.tree.LastAction, &f.doc.At(3));
  EXPECT_TRUE(f.tree.MovesOnly);
  f.MoveTo(600, 200);
  f.Wait(50);
  f.MoveTo(610, 200);
  f.Wait(700);
  f.desktop.foreground = f.targetA;
  f.Wheel(120);
  f.Stop();
  // The moves joined the path; the clean-up folded the recorded ones into one, which stays
  // because a wheel turn (which has no position) follows.
  EXPECT_EQ(f.Doc(),
            (Lines{"click L 10,10", "move 1,1>2,2 d50", "move 2,2>3,3 d50", "move 3,3>4,4 d50",
                   "move 600,200>610,200 d0", "sleep 700", "wheel 120", kFocusA, "click L 20,20"}));
  EXPECT_TRUE(f.tree.CheckRowMarks());
}

TEST(Recorder, SwitchingMousePathsOffCollapsesEveryPathIntoItsHead) {
  RecorderFixture f;
  f.doc.SaveMousePath = true;
  std::vector<std::unique_ptr<TMacroAction>> l;
  l.push_back(TreeFixture::Move(0, 0, 10, 10));
  l.push_back(TreeFixture::Move(10, 10, 20, 20));
  l.push_back(TreeFixture::Move(20, 20, 30, 30));
  l.push_back(TreeFixture::Click(30, 30));
  l.push_back(TreeFixture::Move(30, 30, 40, 40));
  l.back()->fDelay = 70;
  l.push_back(TreeFixture::Move(40, 40, 50, 50));
  l.push_back(TreeFixture::Sleep(100));
  l.push_back(TreeFixture::Move(50, 50, 60, 60));
  f.Open(std::move(l));
  ASSERT_EQ(f.tree.RowCount(), 5u);
  f.recorder.SetSaveMousePath(false);
  EXPECT_FALSE(f.doc.SaveMousePath);
  EXPECT_EQ(f.Doc(), (Lines{"move 0,0>20,20 d50", "click L 30,30", "move 30,30>40,40 d70",
                            "sleep 100", "move 50,50>60,60 d50"}));
  EXPECT_TRUE(f.doc.Modified());
  EXPECT_EQ(f.tree.RowCount(), 5u);
  EXPECT_TRUE(f.tree.CheckRowMarks());
  // Switching it on again only sets the flag.
  f.recorder.SetSaveMousePath(true);
  EXPECT_TRUE(f.doc.SaveMousePath);
  EXPECT_EQ(f.doc.Count(), 5u);
}

}  // namespace
}  // namespace tv
