/*
 * Tests TrayController through a fake TrayPort that records requests as strings and answers from
 * its fields. It covers the state icon and tooltip, the hotkey note, the recording animation, and
 * cutting texts to the record limits. It also covers the notify-record size by Windows version,
 * building the tray menu, left-click handling with a delay timer, balloon clicks, and retrying the
 * icon until the taskbar accepts it. Each test drives the controller by calling its event methods
 * in the order the shell would.
 */
#include "shell/tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

// Records what the controller asks for; the answers are the fields.
class FakeTrayPort final : public TrayPort {
 public:
  // Logs "add" with the icon number, keeps the tip and icon, and answers addSucceeds so a test can
  // make the taskbar refuse.
  bool AddIcon(int stateIcon, const std::u16string& tip) override {
    calls.push_back("add " + std::to_string(stateIcon));
    this->tip = tip;
    icon = stateIcon;
    return addSucceeds;
  }
  void RemoveIcon() override { calls.push_back("remove"); }
  // Icon and tip changes are not logged, so calls holds only adds, removes, balloons, menus, opens
  // and settings.
  void SetStateIcon(int stateIcon) override { icon = stateIcon; }
  void SetTip(const std::u16string& t) override { tip = t; }
  // An empty text is logged as hiding the balloon; the timeout is ignored.
  void ShowBalloon(const std::u16string& t, const std::u16string& text, uint32_t) override {
    balloonTitle = t;
    balloonText = text;
    calls.push_back(text.empty() ? "hide balloon" : "balloon");
  }
  // Timers are indexed by their enum value into the three-slot arrays below.
  void StartTimer(TrayTimer timer, uint32_t ms) override {
    running[static_cast<int>(timer)] = true;
    intervals[static_cast<int>(timer)] = ms;
  }
  void StopTimer(TrayTimer timer) override { running[static_cast<int>(timer)] = false; }
  bool MainWindowVisible() override { return visible; }
  void PopupMenu(Point at) override {
    calls.push_back("menu " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  // Opening sets visible, so a later click sees the window shown.
  void OpenMainWindow() override {
    calls.push_back("open");
    visible = true;
  }
  bool BubbleActionInTree() override { return actionInTree; }
  void ShowBalloonAtBubbleAction(int textNumber) override {
    calls.push_back("row balloon " + std::to_string(textNumber));
  }
  void OpenSettingsAtBalloon(int balloon) override {
    calls.push_back("settings " + std::to_string(balloon));
  }

  bool Running(TrayTimer t) const { return running[static_cast<int>(t)]; }

  std::vector<std::string> calls;
  bool addSucceeds = true;
  bool visible = false;
  bool actionInTree = true;
  int icon = -1;
  std::u16string tip, balloonTitle, balloonText;
  bool running[3] = {};
  uint32_t intervals[3] = {};
};

struct TrayFixture : ::testing::Test {
  FakeTrayPort port;
  DefaultTextSource texts;
  // The name given here becomes the balloon title.
  TrayController tray{port, texts, u"Tavolix"};
  // Fields in order: recording, playing, paused, caption, wait text.
  TrayProgramState idle{false, false, false, u"Tavolix 1.0.0 - report*", {}};
};

// When idle the caption is the tip. Recording keeps the idle icon with the recording text, and a
// wait text replaces the playing tip only while not paused.
TEST_F(TrayFixture, StateIconAndTipFollowTheProgramState) {
  struct Case {
    TrayProgramState state;
    int icon;
    std::u16string tip;
  } cases[] = {
      {{false, false, false, u"Tavolix 1.0.0", {}}, kTrayIconIdle, u"Tavolix 1.0.0"},
      {{false, true, false, u"x", {}}, kTrayIconPlaying, DefaultText(txt::TrayPlaying)},
      {{false, true, true, u"x", {}}, kTrayIconPaused, DefaultText(txt::TrayPaused)},
      {{true, false, false, u"x", {}}, kTrayIconIdle, DefaultText(txt::TrayRecording)},
      // A run that waits says what for; paused, it is simply paused.
      {{false, true, false, u"x", u"Waiting for window 'Report' (3 s of 30)"},
       kTrayIconPlaying,
       u"Waiting for window 'Report' (3 s of 30)"},
      {{false, true, true, u"x", u""}, kTrayIconPaused, DefaultText(txt::TrayPaused)},
  };
  for (const auto& c : cases) {
    tray.Refresh(c.state);
    EXPECT_EQ(port.icon, c.icon);
    EXPECT_EQ(port.tip, c.tip);
  }
}

TEST_F(TrayFixture, ARefusedHotkeyIsNamedUnderTheState) {
  std::u16string note = u"Not active: Play (Ctrl-Alt-P)";
  // The note is read through a callback at every Refresh; it is added after a line break and left
  // out while empty.
  tray.hotkeyNote = [&] { return note; };
  tray.Refresh(idle);
  EXPECT_EQ(port.tip, idle.caption + u"\n" + note);
  tray.Refresh({false, true, false, u"x", {}});
  EXPECT_EQ(port.tip, DefaultText(txt::TrayPlaying) + u"\n" + note);
  note.clear();
  tray.Refresh(idle);
  EXPECT_EQ(port.tip, idle.caption);
}

TEST_F(TrayFixture, RecordingAlternatesTwoFramesUntilItEnds) {
  TrayProgramState recording{true, false, false, u"x", {}};
  // Recording starts the animation timer at kAnimTimerMs.
  tray.Refresh(recording);
  ASSERT_TRUE(port.Running(TrayTimer::Anim));
  EXPECT_EQ(port.intervals[static_cast<int>(TrayTimer::Anim)], kAnimTimerMs);
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    tray.AnimTimerTick();
    frames.push_back(port.icon);
    tray.Refresh(recording);  // a refresh between ticks keeps the frame
    EXPECT_EQ(port.icon, frames.back());
  }
  // The first tick shows frame 1, and ticks then alternate with 0.
  EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0}));
  tray.AnimTimerTick();  // frame 1 showing when the recording ends
  // Ending the recording while frame 1 shows must stop the timer and return to the idle icon
  // rather than leave the frame.
  tray.Refresh(idle);
  EXPECT_FALSE(port.Running(TrayTimer::Anim));
  EXPECT_EQ(port.icon, kTrayIconIdle);
  tray.Refresh({false, true, false, u"x", {}});
  EXPECT_EQ(port.icon, kTrayIconPlaying);
}

TEST(TrayTextTest, LongTextsAreCutAtTheRecordsLimitsWithoutSplittingACharacter) {
  // 200 units cut to 127, the tip limit.
  EXPECT_EQ(CutText(std::u16string(200, u'a'), kTrayTipMax).size(), 127u);
  EXPECT_EQ(CutText(u"short", kTrayTipMax), u"short");
  // U+1F600 as a surrogate pair across the limit: the half is left out.
  std::u16string text = std::u16string(126, u'a') + u"\U0001F600" + u"b";
  EXPECT_EQ(CutText(text, kTrayTipMax), std::u16string(126, u'a'));
}

TEST_F(TrayFixture, TooltipAndBalloonAreCut) {
  // A 300-unit caption is cut to the tip limit.
  tray.Refresh({false, false, false, std::u16string(300, u'c'), {}});
  EXPECT_EQ(port.tip.size(), kTrayTipMax);
  // The balloon text is cut to its own limit, and the title is the name given to the controller.
  tray.ShowBalloon(std::u16string(400, u'b'), btNone, 2000);
  EXPECT_EQ(port.balloonText.size(), kBalloonTextMax);
  EXPECT_EQ(port.balloonTitle, u"Tavolix");
}

// The expected byte size depends on major and minor version: 956 from 6.1 up, 936 for 5.1, 932 for
// 5.0, 152 below.
TEST(TrayRecordTest, NotifyIconDataSizeByWindowsVersion) {
  EXPECT_EQ(NotifyIconDataSize(10, 0), 956u);
  EXPECT_EQ(NotifyIconDataSize(6, 1), 956u);
  EXPECT_EQ(NotifyIconDataSize(5, 1), 936u);
  EXPECT_EQ(NotifyIconDataSize(5, 0), 932u);
  EXPECT_EQ(NotifyIconDataSize(4, 0), 152u);
}

TEST(TrayMenuTest, ItemsInOrderWithTheRecordItemByDocumentAndImagesOnlyWhenEnabled) {
  CommandList commands;
  Subscriptions bound;
  Subscription play;
  // Every command gets an execute handler except Play, whose subscription is kept apart so it can
  // be dropped later.
  for (auto& c : commands.All()) {
    Subscription s = c.onExecute.Bind([] {});
    if (c.id == CmdId::PlayAct)
      play = std::move(s);
    else
      bound += std::move(s);
  }
  // Disabled Stop is still listed but without an image.
  commands[CmdId::StopAct].enabled = false;
  // true picks RecordAct for the record item; false picks RecAppendAct.
  auto menu = BuildTrayMenu(commands, true);
  std::vector<std::string> shape;
  for (const auto& item : menu) shape.push_back(item.separator ? "-" : commands[item.command].name);
  EXPECT_EQ(shape, (std::vector<std::string>{"AboutAct", "-", "OpenMainWndAct", "SettingsAct", "-",
                                             "PlayAct", "RecordAct", "StopAct", "-", "ExitAct"}));
  for (const auto& item : menu)
    EXPECT_EQ(item.isDefault, item.command == CmdId::OpenMainWndAct && !item.separator);
  EXPECT_EQ(menu[2].caption, commands[CmdId::OpenMainWndAct].caption);
  EXPECT_EQ(menu[5].image, kMenuImagePlay);
  EXPECT_EQ(menu[6].image, kMenuImageRecord);
  EXPECT_FALSE(menu[7].enabled);
  EXPECT_EQ(menu[7].image, -1);

  // Without a connected handler Play is shown disabled and without an image.
  play.Reset();  // nobody connected it: it cannot run
  menu = BuildTrayMenu(commands, false);
  EXPECT_EQ(menu[6].command, CmdId::RecAppendAct);
  EXPECT_FALSE(menu[5].enabled);
  EXPECT_EQ(menu[5].image, -1);
}

TEST_F(TrayFixture, SingleLeftClickOpensTheMenuAfterTheDelayOnlyWhileTheWindowIsHidden) {
  // Negative coordinates from a monitor left of the primary one must pass through to the menu
  // unchanged.
  tray.MouseUp(TrayButton::Left, {-300, 700});  // a monitor left of the primary one
  ASSERT_TRUE(port.Running(TrayTimer::TrayDelay));
  EXPECT_EQ(port.intervals[static_cast<int>(TrayTimer::TrayDelay)], kTrayDelayTimerMs);
  // Nothing happens until the delay timer fires; the tick stops the timer and opens the menu where
  // the click was.
  EXPECT_TRUE(port.calls.empty());
  tray.DelayTimerTimer();
  EXPECT_FALSE(port.Running(TrayTimer::TrayDelay));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"menu -300,700"}));

  port.calls.clear();
  // With the main window shown, the same click leads to no menu.
  port.visible = true;
  tray.MouseUp(TrayButton::Left, {1, 2});
  tray.DelayTimerTimer();
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(TrayFixture, DoubleClickOpensTheMainWindowAndNoMenu) {
  // The shell's order: down, up, double click, up.
  tray.MouseDown(TrayButton::Left);
  tray.MouseUp(TrayButton::Left, {5, 5});
  // The double click must cancel the first pending click, and the second mouse-up must not start a
  // new one, so only one open is logged.
  tray.DoubleClick();
  tray.MouseUp(TrayButton::Left, {5, 5});
  tray.DelayTimerTimer();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"open"}));
}

TEST_F(TrayFixture, OtherButtonsCancelAPendingLeftClick) {
  tray.MouseUp(TrayButton::Left, {5, 5});
  // A right button press cancels the pending left click; a middle button release does not start
  // one.
  tray.MouseDown(TrayButton::Right);
  EXPECT_FALSE(port.Running(TrayTimer::TrayDelay));
  tray.MouseUp(TrayButton::Left, {5, 5});
  tray.MouseUp(TrayButton::Middle, {5, 5});
  EXPECT_FALSE(port.Running(TrayTimer::TrayDelay));
}

TEST_F(TrayFixture, BalloonClickLeadsToWhatItReported) {
  struct Case {
    TBubbleType type;
    bool visible;
    bool inTree;
    std::vector<std::string> calls;
  } cases[] = {
      {btBadWnd, false, true, {"balloon", "open", "row balloon 59"}},
      {btBadPixel, true, true, {"balloon", "row balloon 70"}},
      {btBadWnd, false, false, {"balloon"}},  // the action left the document meanwhile
      {btMainWnd, false, true, {"balloon", "open"}},
      {btMainWnd, true, true, {"balloon"}},
      {btKeyPaused, true, true, {"balloon", "settings 0"}},
      {btMousePaused, false, true, {"balloon", "settings 1"}},
      {btNone, false, true, {"balloon"}},
  };
  for (const auto& c : cases) {
    port.calls.clear();
    port.visible = c.visible;
    port.actionInTree = c.inTree;
    tray.ShowBalloon(u"text", c.type, 2000);
    tray.BalloonClick();
    EXPECT_EQ(port.calls, c.calls) << static_cast<int>(c.type);
  }
}

TEST_F(TrayFixture, BalloonsNeedBalloonHintsButHidingAlwaysWorks) {
  bool hints = false;
  // With hints off, showing does nothing and leaves BubbleType at btNone, so a click does nothing;
  // hiding still reaches the port.
  tray.bubbleHints = [&] { return hints; };
  tray.ShowBalloon(u"text", btKeyPaused, 2000);
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(tray.BubbleType, btNone);
  tray.BalloonClick();
  EXPECT_TRUE(port.calls.empty());
  tray.ShowBalloon(u"", btNone, 2000);
  EXPECT_EQ(port.calls, (std::vector<std::string>{"hide balloon"}));

  hints = true;
  tray.ShowBalloon(u"text", btKeyPaused, 2000);
  // Hiding clears the type, so a click arriving after the balloon went does nothing.
  tray.ShowBalloon(u"", btNone, 2000);  // hidden: a late click on it does nothing
  port.calls.clear();
  tray.BalloonClick();
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(TrayFixture, AddingTheIconIsRetriedUntilTheTaskbarTakesIt) {
  port.addSucceeds = false;
  // A refused add starts the retry timer at kTrayTimerMs; each tick retries while the add fails.
  tray.Start({false, true, false, u"x", {}});
  ASSERT_TRUE(port.Running(TrayTimer::Tray));
  EXPECT_EQ(port.intervals[static_cast<int>(TrayTimer::Tray)], kTrayTimerMs);
  tray.TrayTimerTimer();
  EXPECT_TRUE(port.Running(TrayTimer::Tray));
  port.addSucceeds = true;
  port.calls.clear();
  // Once accepted, the timer stops, a remove precedes the add, and the icon shows the playing
  // state (2) given to Start.
  tray.TrayTimerTimer();
  EXPECT_FALSE(port.Running(TrayTimer::Tray));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"remove", "add 2"}));
  EXPECT_EQ(port.tip, DefaultText(txt::TrayPlaying));

  // The taskbar re-created: re-added with the state of that moment.
  tray.Refresh(idle);
  // TaskbarCreated starts the retries again, and the add uses the state of the latest Refresh,
  // idle (0), not the one given to Start.
  tray.TaskbarCreated();
  ASSERT_TRUE(port.Running(TrayTimer::Tray));
  port.calls.clear();
  tray.TrayTimerTimer();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"remove", "add 0"}));
  EXPECT_EQ(port.tip, idle.caption);
}

}  // namespace
}  // namespace tv
