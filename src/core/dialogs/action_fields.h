#pragma once
// What the action dialogs decide, apart from their windows: which dialog edits which kind, how
// an action's fields map onto a dialog's controls and back (the Load and Save of each dialog),
// the ranges of their number boxes, and how captured clicks, wheel turns and points become
// field values. The Win32 dialogs only move these values in and out of their controls.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "macro/action_kinds.h"
#include "macro/macro_action.h"
#include "platform/geometry.h"

namespace tv {

// The dialog that edits a kind (kActionKinds); none for atNone and kinds this program does not
// know.
inline std::optional<ActionDialogKind> DialogForKind(TActionType kind) {
  return KindInfo(kind).dialog;
}
// The UI text of the dialog's caption.
int DialogCaptionText(ActionDialogKind dialog);
// The UI text of the hint above the dialog's fields; 0 for none.
int DialogTipText(ActionDialogKind dialog);
// The help keyword of the dialog's Help button.
std::u16string DialogHelpKeyword(ActionDialogKind dialog);

// A number box: values are clamped into [min, max]; text that is not a number reads as def.
struct NumberRange {
  int32_t min;
  int32_t max;
  int32_t def;
  int32_t Clamp(int64_t value) const {
    return static_cast<int32_t>(value < min ? min : value > max ? max : value);
  }
};
inline constexpr NumberRange kCoordRange{-23040, 23040, 0};
inline constexpr NumberRange kMoveDurationRange{100, 60000, 500};
inline constexpr NumberRange kSleepRange{100, 60000, 200};
inline constexpr NumberRange kTimeoutRange{0, 65535, 2000};

// --- mouse button and click ---------------------------------------------------------------------

// BtnCombo's items: Left, Right, Middle, X1, X2.
inline constexpr int32_t kButtonByIndex[5] = {kButtonLeft, kButtonRight, kButtonMiddle, kButtonX1,
                                              kButtonX2};
// The combo index of a button code; Left for anything else.
int ButtonIndex(int32_t button);

// ActCombo's items.
enum MouseBtnAct : int { mbaClick = 0, mbaDoubleClick = 1, mbaDown = 2, mbaUp = 3 };

struct MouseBtnFields {
  int button = 0;  // BtnCombo index
  int act = mbaClick;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const MouseBtnFields&) const = default;
};
MouseBtnFields LoadMouseBtn(const TMacroAction& action);
void SaveMouseBtn(const MouseBtnFields& fields, TMacroAction& action);

// Clicks anywhere on the screen taken up while the dialog captures: a second press of the same
// button on the same spot within 500 ms makes a double click.
class ClickCapture {
 public:
  static constexpr uint32_t kDoubleClickMs = 500;
  // Capture on: the double-click memory starts afresh at the pointer's position.
  void Start(Point cursor, uint32_t now);
  // WM_HOOKBUTTON (wParam = button, lParam) at the cursor position. The caller has already
  // dropped presses over the dialog's own windows and while a combo box is dropped down.
  // True when it became the action (then load the dialog).
  bool OnButton(TMacroAction& action, uint32_t wParam, uint32_t lParam, Point cursor, uint32_t now);
  int Count() const { return count_; }

 private:
  int count_ = 0;
  Point lastMousePos_;
  uint32_t lastTime_ = 0;
};

// --- mouse move ---------------------------------------------------------------------------------

struct MouseMoveFields {
  int32_t startX = 0, startY = 0, endX = 0, endY = 0;
  int32_t duration = kMoveDurationRange.def;
  bool operator==(const MouseMoveFields&) const = default;
};
MouseMoveFields LoadMouseMove(const TMacroAction& action);
void SaveMouseMove(const MouseMoveFields& fields, TMacroAction& action);

// Two clicks while capturing: the first sets the start point, the second the end point and the
// duration (the time between them as the dialog showed it last).
class MoveCapture {
 public:
  enum class Follow { None, Start, End };
  // Capture on: the next click is a start point again.
  void CaptureOn() { fIsStart = true; }
  bool AwaitingStart() const { return fIsStart; }
  bool RealTimePosition() const { return realTimePosition_; }
  // The duration the timer shows while the end point is awaited (clamped to its range).
  std::optional<int32_t> ShownDuration(uint32_t now) const;
  // Which edits follow the pointer on a timer tick.
  Follow FollowPointer() const;
  // WM_HOOKBUTTON at the cursor; `shownDuration` is what the duration box shows. The caller
  // has dropped presses over the dialog's own windows. True when the action changed (then
  // update the labels and load the dialog).
  bool OnButton(TMacroAction& action, uint32_t lParam, Point cursor, uint32_t now,
                int32_t shownDuration);

 private:
  bool fIsStart = true;
  uint32_t startTime_ = 0;
  bool realTimePosition_ = true;
};

// --- mouse wheel --------------------------------------------------------------------------------

struct MouseWheelFields {
  int axis = 0;  // WheelCombo: 0 vertical, 1 horizontal
  int32_t value = 0;
  bool operator==(const MouseWheelFields&) const = default;
};
MouseWheelFields LoadMouseWheel(const TMacroAction& action);
void SaveMouseWheel(const MouseWheelFields& fields, TMacroAction& action);
// WM_HOOKWHEEL while capturing: the axis and the distance become the action's.
void CaptureWheel(TMacroAction& action, uint32_t wParam, uint32_t lParam);

// --- key ----------------------------------------------------------------------------------------

enum KeyAct : int { kaPress = 0, kaDown = 1, kaUp = 2 };
struct KeyFields {
  int act = kaPress;
  uint16_t hotkey = 0;  // the hotkey code of the key box: key in the low byte, modifier bits
  bool operator==(const KeyFields&) const = default;
};
KeyFields LoadKey(const TMacroAction& action);
// `scanCode` maps a virtual-key code to its scan code (the system's key map).
void SaveKey(const KeyFields& fields, TMacroAction& action,
             const std::function<int32_t(uint32_t virtualKey)>& scanCode);
// The key a hotkey code stands for: its key, else the first held modifier in the order Shift,
// Alt, Ctrl, Win; 0 for none.
uint32_t KeyOfHotkey(uint16_t hotkey);

// --- sleep and characters -----------------------------------------------------------------------

// Values the dialogs keep for the whole program run.
struct DialogMemory {
  int32_t lastSleep = 0;                  // the last saved sleep duration
  std::optional<int32_t> lastPixelDelay;  // the timeout word of the last saved pixel action
};

int32_t LoadSleep(const TMacroAction& action, const DialogMemory& memory);
void SaveSleep(int32_t value, TMacroAction& action, DialogMemory& memory);

// The characters dialog saves only the text: the kind stays (atChars or atText).
inline void SaveChars(const std::u16string& text, TMacroAction& action) { action.fText = text; }
// OK is enabled only while there is text.
inline bool CharsAcceptable(std::u16string_view text) { return !text.empty(); }

// --- timeout group ------------------------------------------------------------------------------

struct TimeoutFields {
  int32_t seconds = 0;
  int mode = tmStop;  // the checked radio: tmContinue, tmRestart, tmStop; 0 = none checked
  bool operator==(const TimeoutFields&) const = default;
};
TimeoutFields LoadTimeout(int32_t delay);
// A timeout of 0 is stored as 0 whatever is checked.
int32_t SaveTimeout(const TimeoutFields& fields);

// --- focus window -------------------------------------------------------------------------------

struct WindowFields {
  std::u16string exe;  // kept, not shown
  std::u16string title;
  std::u16string className;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int color = 0;
  bool maximize = false;
  TimeoutFields timeout;
  bool operator==(const WindowFields&) const = default;
};
// Loads into the fields the dialog shows; a text of fewer than three parts empties the kept
// executable name and leaves title and class as they are.
void LoadWindow(const TMacroAction& action, WindowFields& fields);
void SaveWindow(const WindowFields& fields, TMacroAction& action);

// --- pixel --------------------------------------------------------------------------------------

// The colour as the dialog writes it: hexadecimal, upper case, at least six digits, in the
// order of the COLORREF (blue, green, red): pure red is "0000FF".
std::u16string ColorText(uint32_t color);
// Hexadecimal text back to a colour; anything that is not a hexadecimal number of at most eight
// digits reads as 0.
uint32_t ColorFromText(std::u16string_view text);

struct PixelFields {
  int32_t x = 0, y = 0;
  std::u16string color;  // ColorEdit
  TimeoutFields timeout;
  bool operator==(const PixelFields&) const = default;
};
PixelFields LoadPixel(const TMacroAction& action, const DialogMemory& memory);
void SavePixel(const PixelFields& fields, TMacroAction& action, DialogMemory& memory);

}  // namespace tv
