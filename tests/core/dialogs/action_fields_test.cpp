/*
 * Tests the field conversions behind each action dialog. Load functions turn a TMacroAction into
 * the values the dialog's controls show; Save functions write edited values back, clamping them to
 * the ranges the edits can hold. DialogForKind and DialogCaptionText map an action kind to its
 * dialog and caption text. ClickCapture and MoveCapture turn mouse messages caught outside the
 * dialog into click, double-click and move values, and Start or CaptureOn reset them. DialogMemory
 * carries the last sleep and the last pixel timeout from one Save to the next Load.
 */
#include "dialogs/action_fields.h"

#include <gtest/gtest.h>

#include "controls/html_text.h"
#include "dialogs/link_markup.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

// The default count of 1 matches what the Save functions write, so saved actions can be compared
// with whole actions built here.
TMacroAction Make(TActionType kind, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0,
                  int32_t count = 1) {
  TMacroAction a(kind);
  a.fParam1 = p1;
  a.fParam2 = p2;
  a.fParam3 = p3;
  a.fParam4 = p4;
  a.fCount = count;
  return a;
}

TEST(ActionDialogKinds, EveryKindOpensItsDialogAndNoneBeyond) {
  struct Case {
    int kind;
    std::optional<ActionDialogKind> dialog;
    int caption;
  };
  // Clicks and button presses share the mouse-button dialog, both key kinds share the key dialog,
  // and atText opens the characters dialog like atChars. atNone, 11 and 100 have no dialog, and 0
  // stands for no caption.
  const Case cases[] = {
      {atMouseMove, ActionDialogKind::MouseMove, txt::InsertMoveCaption},
      {atMouseButton, ActionDialogKind::MouseBtn, txt::InsertMouseButtonCaption},
      {atWheel, ActionDialogKind::MouseWheel, txt::InsertWheelCaption},
      {atClick, ActionDialogKind::MouseBtn, txt::InsertMouseButtonCaption},
      {atKey, ActionDialogKind::Key, txt::InsertKeyCaption},
      {atKeyPress, ActionDialogKind::Key, txt::InsertKeyCaption},
      {atChars, ActionDialogKind::Chars, txt::InsertCharsCaption},
      {atSleep, ActionDialogKind::Sleep, txt::InsertSleepCaption},
      {atFocusWindow, ActionDialogKind::Window, txt::DefineFocusedWindowCaption},
      {atWaitPixel, ActionDialogKind::Pixel, txt::InsertPixelCaption},
      {atText, ActionDialogKind::Chars, txt::InsertCharsCaption},
      {atNone, std::nullopt, 0},
      {11, std::nullopt, 0},
      {100, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // The caption is checked only for kinds that have a dialog.
    auto dialog = DialogForKind(static_cast<TActionType>(c.kind));
    EXPECT_EQ(dialog, c.dialog) << "kind " << c.kind;
    if (dialog) {
      EXPECT_EQ(DialogCaptionText(*dialog), c.caption) << "kind " << c.kind;
    }
  }
}

// --- mouse button --------------------------------------------------------------------------------

TEST(MouseBtnDialog, LoadsActionAndButtonFromTheAction) {
  struct Case {
    TMacroAction action;
    MouseBtnFields fields;
  };
  // The field order is button index, action-combo entry, x, y, with button indexes Left 0, Right
  // 1, Middle 2, X1 3 and X2 4. For atClick, fCount picks the entry: 2 is a double-click and any
  // other count a click. For atMouseButton, an fParam2 of 1 is a press; anything else, -1
  // included, is a release.
  const Case cases[] = {
      {Make(atClick, kButtonRight, 0, -100, 200, 1), {1, mbaClick, -100, 200}},
      {Make(atClick, kButtonMiddle, 0, 5, 6, 2), {2, mbaDoubleClick, 5, 6}},
      {Make(atClick, kButtonX1, 0, 0, 0, 3), {3, mbaClick, 0, 0}},
      {Make(atMouseButton, kButtonX2, 1, 0, 0), {4, mbaDown, 0, 0}},
      {Make(atMouseButton, kButtonLeft, 0, 0, 0), {0, mbaUp, 0, 0}},
      {Make(atMouseButton, kButtonLeft, -1, 0, 0), {0, mbaUp, 0, 0}},
      // No kind yet: a click. An unknown button shows Left; coordinates clamp to the edits.
      {Make(atNone, 3, 0, 50000, -50000), {0, mbaClick, 23040, -23040}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadMouseBtn(c.action), c.fields);
}

TEST(MouseBtnDialog, SavesKindCountAndPressFromTheActionCombo) {
  struct Case {
    MouseBtnFields fields;
    TActionType kind;
    int32_t button, press, count;
  };
  // A single click writes count 1 and a double-click count 2; both leave fParam2 alone, so the
  // starting 7 remains. Down and up switch to atMouseButton with fParam2 set to 1 or 0 and count
  // 1.
  const Case cases[] = {
      {{0, mbaClick, 1, 2}, atClick, kButtonLeft, 7, 1},
      {{1, mbaDoubleClick, 1, 2}, atClick, kButtonRight, 7, 2},
      {{2, mbaDown, 1, 2}, atMouseButton, kButtonMiddle, 1, 1},
      {{4, mbaUp, 1, 2}, atMouseButton, kButtonX2, 0, 1},
  };
  for (const Case& c : cases) {
    // The action starts as a button press with fParam2 7 and count 5, so each case shows which
    // fields Save overwrites.
    TMacroAction a = Make(atMouseButton, 0, 7, 0, 0, 5);
    SaveMouseBtn(c.fields, a);
    EXPECT_EQ(a.ActionType(), c.kind);
    EXPECT_EQ(a.fParam1, c.button);
    EXPECT_EQ(a.fParam2, c.press);
    EXPECT_EQ(a.fCount, c.count);
    EXPECT_EQ(a.fParam3, 1);
    EXPECT_EQ(a.fParam4, 2);
    // Saving what was loaded gives the same action back.
    TMacroAction again = a;
    // Loading and saving again must be a fixed point, so a dialog confirmed unchanged does not
    // alter the action.
    SaveMouseBtn(LoadMouseBtn(a), again);
    EXPECT_EQ(again, a);
  }
}

TEST(ClickCapture, QuickSecondClickOnTheSpotIsADoubleClickAndAThirdStartsOver) {
  TMacroAction a(atClick);
  ClickCapture capture;
  capture.Start({0, 0}, 1000);
  // The first click after Start writes the button, the position and count 1, which loads as a
  // plain click.
  ASSERT_TRUE(capture.OnButton(a, kButtonLeft, 1, {-300, 40}, 2000));
  EXPECT_EQ(LoadMouseBtn(a).act, mbaClick);
  EXPECT_EQ(a.fParam3, -300);
  EXPECT_EQ(a.fParam4, 40);
  // 499 ms after the first click, at the same spot with the same button, the count rises to 2.
  ASSERT_TRUE(capture.OnButton(a, kButtonLeft, 1, {-300, 40}, 2499));
  EXPECT_EQ(LoadMouseBtn(a).act, mbaDoubleClick);
  // The third click comes 101 ms later; the count becomes 3, and any count other than 2 loads as a
  // plain click.
  ASSERT_TRUE(capture.OnButton(a, kButtonLeft, 1, {-300, 40}, 2600));
  EXPECT_EQ(a.fCount, 3);
  EXPECT_EQ(LoadMouseBtn(a).act, mbaClick);
}

TEST(ClickCapture, SecondClickElsewhereLaterOrWithAnotherButtonIsASingleClick) {
  struct Case {
    uint32_t button;
    Point at;
    uint32_t time;
  };
  // The cases are one pixel off, exactly 500 ms later, and another button. Each leaves a single
  // click carrying the second button, so the double-click window ends below 500 ms.
  const Case cases[] = {
      {kButtonLeft, {11, 10}, 2100}, {kButtonLeft, {10, 10}, 2500}, {kButtonRight, {10, 10}, 2100}};
  for (const Case& c : cases) {
    TMacroAction a(atClick);
    ClickCapture capture;
    capture.Start({0, 0}, 1000);
    capture.OnButton(a, kButtonLeft, 1, {10, 10}, 2000);
    capture.OnButton(a, c.button, 1, c.at, c.time);
    EXPECT_EQ(a.fCount, 1);
    EXPECT_EQ(a.fParam1, static_cast<int32_t>(c.button));
  }
}

TEST(ClickCapture, CaptureOnForgetsTheLastClickAndTheTickCountMayWrap) {
  TMacroAction a(atClick);
  ClickCapture capture;
  // The ticks are unsigned 32-bit milliseconds; the wrap from 0xFFFFFFF0 to 0x10 must not make the
  // gap look huge.
  capture.Start({0, 0}, 0xFFFFFF00u);
  capture.OnButton(a, kButtonLeft, 1, {3, 3}, 0xFFFFFFF0u);
  capture.OnButton(a, kButtonLeft, 1, {3, 3}, 0x10u);  // 32 ms later across the wrap
  EXPECT_EQ(a.fCount, 2);
  // The pointer left the dialog and came back: capture on again.
  capture.Start({3, 3}, 0x20u);
  capture.OnButton(a, kButtonLeft, 1, {3, 3}, 0x30u);
  EXPECT_EQ(a.fCount, 1);
}

TEST(ClickCapture, IgnoresReleasesAndMessagesWithAHighWord) {
  TMacroAction a = Make(atClick, kButtonRight, 0, 1, 2);
  const TMacroAction before = a;
  ClickCapture capture;
  capture.Start({0, 0}, 0);
  // A zero third argument is a release, and 0x10001 has a non-zero high word; both are refused and
  // leave the action unchanged.
  EXPECT_FALSE(capture.OnButton(a, kButtonLeft, 0, {9, 9}, 10));
  EXPECT_FALSE(capture.OnButton(a, kButtonLeft, 0x10001, {9, 9}, 10));
  EXPECT_EQ(a, before);
}

// --- mouse move ----------------------------------------------------------------------------------

TEST(MoveCapture, TwoClicksGiveStartEndAndTheShownDurationAndTheThirdStartsAgain) {
  TMacroAction a(atMouseMove);
  MoveCapture capture;
  // CaptureOn makes the edits follow the pointer for the start point, and no duration is shown
  // before the first click.
  capture.CaptureOn();
  EXPECT_EQ(capture.FollowPointer(), MoveCapture::Follow::Start);
  EXPECT_EQ(capture.ShownDuration(5000), std::nullopt);
  ASSERT_TRUE(capture.OnButton(a, 1, {-10, 20}, 1000, 500));
  EXPECT_FALSE(capture.AwaitingStart());
  EXPECT_EQ(capture.FollowPointer(), MoveCapture::Follow::End);
  // The shown duration is the time since the first click, clamped to [100, 60000]: 1050 - 1000 =
  // 50 is shown as 100.
  EXPECT_EQ(capture.ShownDuration(1050), 100);  // clamped up
  EXPECT_EQ(capture.ShownDuration(1750), 750);
  EXPECT_EQ(capture.ShownDuration(200000), 60000);  // clamped down
  // The end click stores the duration passed as its last argument (750), not the 800 ms that have
  // elapsed.
  ASSERT_TRUE(capture.OnButton(a, 1, {300, 400}, 1800, 750));
  EXPECT_EQ(LoadMouseMove(a), (MouseMoveFields{-10, 20, 300, 400, 750}));
  // The edits no longer follow the pointer; a third click starts the next pair.
  EXPECT_EQ(capture.FollowPointer(), MoveCapture::Follow::None);
  EXPECT_TRUE(capture.AwaitingStart());
  capture.OnButton(a, 1, {1, 2}, 3000, 750);
  // The third click overwrites only the start point; the end x of 300 from the previous pair
  // remains.
  EXPECT_EQ(a.fParam1, 1);
  EXPECT_EQ(a.fParam3, 300);
  // Leaving the dialog again starts with the start point.
  capture.CaptureOn();
  EXPECT_TRUE(capture.AwaitingStart());
}

TEST(MoveCapture, IgnoresReleases) {
  TMacroAction a(atMouseMove);
  MoveCapture capture;
  // Without CaptureOn the model still awaits a start, and releases do not change that.
  EXPECT_FALSE(capture.OnButton(a, 0, {1, 1}, 10, 500));
  EXPECT_FALSE(capture.OnButton(a, 0x10001, {1, 1}, 10, 500));
  EXPECT_TRUE(capture.AwaitingStart());
  EXPECT_EQ(a.fParam1, 0);
}

TEST(MouseMoveDialog, LoadsAndSavesPointsAndDurationInRange) {
  TMacroAction a = Make(atMouseMove, 1, 2, 3, 4, 7);
  a.fDelay = 70000;
  // Durations load clamped to [100, 60000], so 70000 shows as 60000.
  EXPECT_EQ(LoadMouseMove(a), (MouseMoveFields{1, 2, 3, 4, 60000}));
  a.fDelay = 50;  // a recorded move's pause
  EXPECT_EQ(LoadMouseMove(a).duration, 100);
  // Saving a move sets the count to 1 and writes the duration into fDelay.
  SaveMouseMove({-5, -6, 7, 8, 900}, a);
  EXPECT_EQ(a, [] {
    TMacroAction e = Make(atMouseMove, -5, -6, 7, 8, 1);
    e.fDelay = 900;
    return e;
  }());
}

// --- wheel, key, sleep, characters ---------------------------------------------------------------

TEST(MouseWheelDialog, AxisAndValueBothWays) {
  // fParam1 0x1000 loads as axis 1; 0x0800, and also 0, load as axis 0. The value clamps to 23040,
  // like the coordinates.
  EXPECT_EQ(LoadMouseWheel(Make(atWheel, 0x1000, -240)), (MouseWheelFields{1, -240}));
  EXPECT_EQ(LoadMouseWheel(Make(atWheel, 0x0800, 120)), (MouseWheelFields{0, 120}));
  EXPECT_EQ(LoadMouseWheel(Make(atWheel, 0, 99999)), (MouseWheelFields{0, 23040}));
  TMacroAction a(atWheel);
  // The captured message values are stored as they come, and the unsigned -360 reads back as the
  // signed -360.
  CaptureWheel(a, 0x1000, static_cast<uint32_t>(-360));
  EXPECT_EQ(a.fParam1, 0x1000);
  EXPECT_EQ(a.fParam2, -360);
  SaveMouseWheel({0, 480}, a);
  EXPECT_EQ(a.fParam1, 0x0800);
  EXPECT_EQ(a.fParam2, 480);
  SaveMouseWheel({1, 480}, a);
  EXPECT_EQ(a.fParam1, 0x1000);
  EXPECT_EQ(a.fCount, 1);
}

TEST(KeyDialog, LoadsTheActionComboAndTheKeyWithoutModifiers) {
  struct Case {
    TMacroAction action;
    KeyFields fields;
  };
  // For atKey, an fParam3 of 1 is a press down, while 0 or -1 is a release; an action without a
  // kind loads as a key press.
  const Case cases[] = {
      {Make(atKeyPress, 0x141), {kaPress, 0x41}},  // only the low byte is the key
      {Make(atKey, 0x0D, 28, 1), {kaDown, 0x0D}}, {Make(atKey, 0x1B, 1, 0), {kaUp, 0x1B}},
      {Make(atKey, 0x1B, 1, -1), {kaUp, 0x1B}},   {Make(atNone, 0x20), {kaPress, 0x20}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadKey(c.action), c.fields);
}

TEST(KeyDialog, SavesTheKeyOrTheFirstHeldModifierWithItsScanCode) {
  struct Case {
    KeyFields fields;
    TActionType kind;
    int32_t key, down;
  };
  // When the field holds only modifier bits, the first held modifier is saved as the key: Shift
  // wins over Ctrl, and Alt wins over Ctrl. The key is saved instead whenever one is present.
  const Case cases[] = {
      {{kaPress, 0x41}, atKeyPress, 0x41, 0},
      {{kaDown, 0x0441}, atKey, 0x41, 1},      // a key with Ctrl held: the key
      {{kaUp, 0x0400}, atKey, 17, 0},          // only Ctrl held
      {{kaPress, 0x0600}, atKeyPress, 16, 0},  // Shift before Ctrl
      {{kaPress, 0x0C00}, atKeyPress, 18, 0},  // Alt before Ctrl
      {{kaDown, 0x1000}, atKey, 91, 1},
      {{kaPress, 0}, atKeyPress, 0, 0},
  };
  for (const Case& c : cases) {
    TMacroAction a = Make(atKeyPress, 0, 0, 9, 0, 4);
    // Adding 1000 in the scan-code lookup shows that fParam2 is derived from the saved key.
    // fParam3 is then 1 only for a press down, and the count becomes 1.
    SaveKey(c.fields, a, [](uint32_t vk) { return static_cast<int32_t>(vk + 1000); });
    EXPECT_EQ(a.ActionType(), c.kind);
    EXPECT_EQ(a.fParam1, c.key);
    EXPECT_EQ(a.fParam2, c.key + 1000);
    EXPECT_EQ(a.fParam3, c.down);
    EXPECT_EQ(a.fCount, 1);
  }
}

TEST(SleepDialog, ProposesTheActionsValueElseTheLastSavedElse200) {
  DialogMemory memory;
  TMacroAction fresh(atSleep);
  // A fresh action with an empty memory proposes 200 ms.
  EXPECT_EQ(LoadSleep(fresh, memory), 200);
  TMacroAction a(atSleep);
  SaveSleep(1500, a, memory);
  EXPECT_EQ(a.fParam1, 1500);
  EXPECT_EQ(a.fDelay, 1500);
  EXPECT_EQ(a.fCount, 1);
  EXPECT_EQ(LoadSleep(fresh, memory), 1500);
  // Values below 100 count as unset here, so 99 yields the remembered 1500; 100 is kept, and 70000
  // clamps to 60000.
  EXPECT_EQ(LoadSleep(Make(atSleep, 99), memory), 1500);
  EXPECT_EQ(LoadSleep(Make(atSleep, 100), memory), 100);
  EXPECT_EQ(LoadSleep(Make(atSleep, 70000), memory), 60000);
  // A value the box cannot hold is saved as the box shows it.
  SaveSleep(70000, a, memory);
  EXPECT_EQ(a.fDelay, 60000);
  EXPECT_EQ(memory.lastSleep, 60000);
}

TEST(CharsDialog, KeepsTheKindAndNeedsText) {
  TMacroAction a(atChars);
  SaveChars(u"abc", a);
  EXPECT_EQ(a.ActionType(), atChars);
  EXPECT_EQ(a.fText, u"abc");
  // Empty text is refused, but a single space is accepted.
  EXPECT_FALSE(CharsAcceptable(u""));
  EXPECT_TRUE(CharsAcceptable(u" "));
}

// --- timeout, window, pixel ----------------------------------------------------------------------

TEST(TimeoutGroup, LoadsSecondsAndModeAndStoresZeroSecondsAsZero) {
  // The high word holds the mode and the low word the seconds: 0x30078 is stop after 120 s. An
  // unknown mode 7 loads as stop.
  EXPECT_EQ(LoadTimeout(0x30078), (TimeoutFields{120, tmStop}));
  EXPECT_EQ(LoadTimeout(0x1000A), (TimeoutFields{10, tmContinue}));
  EXPECT_EQ(LoadTimeout(0x2FFFF), (TimeoutFields{65535, tmRestart}));
  EXPECT_EQ(LoadTimeout(0), (TimeoutFields{0, tmStop}));        // a recorded window change
  EXPECT_EQ(LoadTimeout(0x70005), (TimeoutFields{5, tmStop}));  // unknown mode
  // Zero seconds save as 0 whatever the mode. With no mode checked, only the seconds are stored;
  // restart puts 2 in the high word.
  EXPECT_EQ(SaveTimeout({0, tmContinue}), 0);
  EXPECT_EQ(SaveTimeout({0, 0}), 0);
  EXPECT_EQ(SaveTimeout({30, tmRestart}), 0x2001E);
  EXPECT_EQ(SaveTimeout({30, 0}), 30);  // no radio checked
}

TEST(WindowDialog, SplitsTheTextKeepsTheExecutableAndJoinsItAgain) {
  TMacroAction a(atFocusWindow);
  // The text holds the executable, title and class separated by bars; the count of 2 loads as
  // maximize, and fDelay 0x10005 as continue after 5 s.
  a.fText = u"notepad.exe|Notes | Draft|Notepad";
  a.fParam1 = -1280;
  a.fParam2 = 10;
  a.fParam3 = 640;
  a.fParam4 = 480;
  a.fParam5 = 3;
  a.fCount = 2;
  a.fDelay = 0x10005;
  WindowFields f;
  LoadWindow(a, f);
  EXPECT_EQ(f.exe, u"notepad.exe");
  EXPECT_EQ(f.title, u"Notes | Draft");  // a title with "|" stays whole
  EXPECT_EQ(f.className, u"Notepad");
  EXPECT_EQ(f.x, -1280);
  EXPECT_EQ(f.color, 3);
  EXPECT_TRUE(f.maximize);
  EXPECT_EQ(f.timeout, (TimeoutFields{5, tmContinue}));
  TMacroAction saved(atFocusWindow);
  SaveWindow(f, saved);
  // Saving the loaded fields restores every part of the original action, including the bar-joined
  // text.
  EXPECT_EQ(saved, a);
  f.maximize = false;
  f.timeout = {0, tmRestart};
  SaveWindow(f, saved);
  // Clearing maximize saves count 1, and zero seconds save an fDelay of 0.
  EXPECT_EQ(saved.fCount, 1);
  EXPECT_EQ(saved.fDelay, 0);
}

TEST(WindowDialog, TextOfFewerPartsKeepsTheFieldsAndEmptiesTheExecutable) {
  TMacroAction a(atFocusWindow);
  a.fText = u"Only title";
  a.fParam5 = 9;
  WindowFields f;
  f.exe = u"old.exe";
  LoadWindow(a, f);
  EXPECT_EQ(f.exe, u"");
  EXPECT_EQ(f.title, u"");
  EXPECT_EQ(f.className, u"");
  // A colour value of 9 cannot be shown by the combo box, so it loads as -1; a fresh action shows
  // a 120 s stop timeout.
  EXPECT_EQ(f.color, -1);
  EXPECT_EQ(f.timeout, (TimeoutFields{120, tmStop}));
  SaveWindow(f, a);
  // The three empty parts are joined with two bars.
  EXPECT_EQ(a.fText, u"||");
  EXPECT_EQ(a.fParam5, 9);  // a colour the combo box cannot show is kept
}

TEST(PixelDialog, ColorTextIsHexInColorrefOrder) {
  // The raw value prints as at least six upper-case hex digits, widening when needed; red, held in
  // the low byte, comes last.
  EXPECT_EQ(ColorText(0x0000FF), u"0000FF");  // pure red
  EXPECT_EQ(ColorText(0), u"000000");
  EXPECT_EQ(ColorText(0xABCDEF), u"ABCDEF");
  EXPECT_EQ(ColorText(0xFFFFFFFF), u"FFFFFFFF");
  struct Case {
    std::u16string_view text;
    uint32_t color;
  };
  // Surrounding spaces are trimmed and either case is read. Inner spaces, words, a sign or more
  // than 32 bits give 0, while leading zeros are allowed.
  const Case cases[] = {{u"0000FF", 0xFF}, {u"abcdef", 0xABCDEF}, {u" 12 ", 0x12},
                        {u"", 0},          {u"red", 0},           {u"12 34", 0},
                        {u"-1", 0},        {u"100000000", 0},     {u"00000000FF", 0xFF}};
  for (const Case& c : cases)
    EXPECT_EQ(ColorFromText(c.text), c.color) << std::string(c.text.begin(), c.text.end());
}

TEST(PixelDialog, AFreshActionProposesTheTimeoutSavedLast) {
  DialogMemory memory;
  TMacroAction first(atWaitPixel);
  // A fresh pixel action with an empty memory proposes a 120 s stop.
  PixelFields f = LoadPixel(first, memory);
  EXPECT_EQ(f.timeout, (TimeoutFields{120, tmStop}));
  f.x = -20;
  f.y = 30;
  f.color = u"00FF00";
  f.timeout = {15, tmRestart};
  SavePixel(f, first, memory);
  EXPECT_EQ(first.fParam1, -20);
  EXPECT_EQ(first.fParam2, 30);
  EXPECT_EQ(first.fParam3, 0x00FF00);
  // The timeout word 0x2000F is restart after 15 s; saving also remembers this timeout for the
  // next fresh action.
  EXPECT_EQ(first.fDelay, 0x2000F);
  TMacroAction second(atWaitPixel);
  second.fParam3 = 0xFF;
  PixelFields g = LoadPixel(second, memory);
  EXPECT_EQ(g.timeout, (TimeoutFields{15, tmRestart}));
  // The second fresh action takes the remembered timeout, and fParam3 0xFF prints as 0000FF.
  EXPECT_EQ(g.color, u"0000FF");
  // An action with a timeout of its own shows it.
  second.fDelay = 0x10001;
  EXPECT_EQ(LoadPixel(second, memory).timeout, (TimeoutFields{1, tmContinue}));
}

TEST(PixelHint, NamesTheHotkeyInBoldOrAsksForOneAndKeepsTheLink) {
  DefaultTextSource texts;
  // The runs the label shows: the hotkey's name as text (its "<" no tag), bold.
  const std::vector<HtmlRun> with = ParseHtml(PixelHint(texts, u"Ctrl-<"));
  std::u16string plain;
  for (const HtmlRun& run : with) plain += run.text;
  EXPECT_NE(plain.find(u"press Ctrl-< to pick"), std::u16string::npos)
      << std::string(plain.begin(), plain.end());
  // When no run matches, a default run is returned, so a missing run fails the bold or href check
  // instead of reading out of range.
  auto runWith = [](const std::vector<HtmlRun>& runs, std::u16string_view text) {
    for (const HtmlRun& run : runs)
      if (run.text == text) return run;
    return HtmlRun{};
  };
  EXPECT_TRUE(runWith(with, u"Ctrl-<").style.bold);
  EXPECT_EQ(runWith(with, u"Change the hotkey").href, u"#hkdef");
  const std::vector<HtmlRun> without = ParseHtml(PixelHint(texts, u""));
  // With no hotkey name, the hint asks for a hotkey and keeps the same link target.
  EXPECT_EQ(runWith(without, u"choose a hotkey").href, u"#hkdef");
  // The link is matched without regard to case, must equal the whole target and needs the leading
  // #.
  EXPECT_TRUE(IsHotkeyLink(u"#HKDef"));
  EXPECT_FALSE(IsHotkeyLink(u"#hkdef2"));
  EXPECT_FALSE(IsHotkeyLink(u"hkdef"));
}

}  // namespace
}  // namespace tv
