/*
 * Maps macro actions onto the fields of their dialogs and back. Each Load function clamps stored
 * values into the ranges the controls show, and each Save function sets the action kind,
 * parameters and count from the fields. ClickCapture and MoveCapture turn screen presses into
 * action values while a dialog captures. DialogMemory carries the last sleep and pixel timeout
 * from one dialog run to the next.
 */
#include "dialogs/action_fields.h"

#include <iterator>

#include "i18n/text_numbers.h"
#include "playback/window_text.h"
#include "util/text.h"

namespace tv {

namespace {

// caption and tip are UI text numbers; the help keyword is passed on as a u16string.
struct DialogTexts {
  ActionDialogKind dialog;
  int caption;  // UI text numbers
  int tip;
  const char16_t* helpKeyword;
};

// One row per dialog, in the order of ActionDialogKind.
constexpr DialogTexts kDialogTexts[] = {
    {ActionDialogKind::MouseBtn, txt::InsertMouseButtonCaption, txt::InsertMouseButtonTip,
     u"click"},
    {ActionDialogKind::MouseMove, txt::InsertMoveCaption, txt::InsertMoveTip, u"move"},
    {ActionDialogKind::MouseWheel, txt::InsertWheelCaption, txt::InsertWheelTip, u"wheel"},
    {ActionDialogKind::Key, txt::InsertKeyCaption, txt::InsertKeyTip, u"key"},
    {ActionDialogKind::Sleep, txt::InsertSleepCaption, txt::InsertSleepTip, u"wait"},
    {ActionDialogKind::Chars, txt::InsertCharsCaption, txt::InsertCharsTip, u"text"},
    {ActionDialogKind::Window, txt::DefineFocusedWindowCaption, txt::DefineWindowTip, u"window"},
    {ActionDialogKind::Pixel, txt::InsertPixelCaption, 0, u"pixel"},
};

// Checked at compile time, so TextsOf can index the table by the enum value directly.
constexpr bool RowsInDialogOrder() {
  for (size_t i = 0; i < std::size(kDialogTexts); ++i)
    if (static_cast<size_t>(kDialogTexts[i].dialog) != i) return false;
  return true;
}
static_assert(std::size(kDialogTexts) == static_cast<size_t>(kLastDialogKind) + 1 &&
                  RowsInDialogOrder(),
              "kDialogTexts holds one row per dialog, in the order of ActionDialogKind");

const DialogTexts& TextsOf(ActionDialogKind dialog) {
  return kDialogTexts[static_cast<size_t>(dialog)];
}

}  // namespace

int DialogCaptionText(ActionDialogKind dialog) { return TextsOf(dialog).caption; }

int DialogTipText(ActionDialogKind dialog) { return TextsOf(dialog).tip; }

std::u16string DialogHelpKeyword(ActionDialogKind dialog) { return TextsOf(dialog).helpKeyword; }

// --- mouse button and click ---------------------------------------------------------------------

int ButtonIndex(int32_t button) {
  // Linear search over the five combo items; an unknown button code yields index 0, Left.
  for (int i = 0; i < 5; ++i)
    if (kButtonByIndex[i] == button) return i;
  return 0;
}

MouseBtnFields LoadMouseBtn(const TMacroAction& action) {
  MouseBtnFields f;
  // atClick with fCount 2 shows as a double click and any other count as a click. atMouseButton
  // shows as down when fParam2 > 0. Any other kind starts as a click.
  if (action.ActionType() == atClick)
    f.act = action.fCount == 2 ? mbaDoubleClick : mbaClick;
  else if (action.ActionType() == atMouseButton)
    f.act = action.fParam2 > 0 ? mbaDown : mbaUp;
  else
    f.act = mbaClick;
  f.button = ButtonIndex(action.fParam1);
  f.x = kCoordRange.Clamp(action.fParam3);
  f.y = kCoordRange.Clamp(action.fParam4);
  return f;
}

// The default case covers mbaClick and any act value the combo does not have.
void SaveMouseBtn(const MouseBtnFields& fields, TMacroAction& action) {
  switch (fields.act) {
    case mbaDoubleClick:
      action.SetActionType(atClick);
      action.fCount = 2;
      break;
    case mbaDown:
    case mbaUp:
      action.SetActionType(atMouseButton);
      action.fParam2 = fields.act == mbaDown ? 1 : 0;
      action.fCount = 1;
      break;
    default:
      action.SetActionType(atClick);
      action.fCount = 1;
      break;
  }
  // An out-of-range combo index saves as the Left button.
  action.fParam1 = kButtonByIndex[fields.button >= 0 && fields.button < 5 ? fields.button : 0];
  action.fParam3 = kCoordRange.Clamp(fields.x);
  action.fParam4 = kCoordRange.Clamp(fields.y);
}

void ClickCapture::Start(Point cursor, uint32_t now) {
  count_ = 0;
  lastMousePos_ = cursor;
  lastTime_ = now;
}

bool ClickCapture::OnButton(TMacroAction& action, uint32_t wParam, uint32_t lParam, Point cursor,
                            uint32_t now) {
  // Only an lParam from 1 to 0xFFFF counts, so fParam2 below equals lParam.
  if (lParam > 0xFFFF || (lParam & 0xFFFF) == 0) return false;
  // The button is compared with the action's current fParam1, the previous capture's. Presses at
  // (10,20) at ticks 1000 and 1300 give count 2, and a third at 1700 gives 3. After Start, count_
  // is 0, so a first matching press still counts 1.
  const auto button = static_cast<int32_t>(wParam);
  // Unsigned difference: right across the tick count's wrap.
  if (cursor == lastMousePos_ && button == action.fParam1 && now - lastTime_ < kDoubleClickMs)
    ++count_;
  else
    count_ = 1;
  action.SetActionType(atClick);
  action.fCount = count_;
  action.fParam1 = button;
  action.fParam2 = static_cast<int32_t>(lParam & 0xFFFF);
  action.fParam3 = cursor.x;
  action.fParam4 = cursor.y;
  // The next press is timed and placed against this one, not against the first of the series.
  lastMousePos_ = cursor;
  lastTime_ = now;
  return true;
}

// --- mouse move ---------------------------------------------------------------------------------

MouseMoveFields LoadMouseMove(const TMacroAction& action) {
  return {kCoordRange.Clamp(action.fParam1), kCoordRange.Clamp(action.fParam2),
          kCoordRange.Clamp(action.fParam3), kCoordRange.Clamp(action.fParam4),
          kMoveDurationRange.Clamp(action.fDelay)};
}

void SaveMouseMove(const MouseMoveFields& fields, TMacroAction& action) {
  action.SetActionType(atMouseMove);
  action.fParam1 = kCoordRange.Clamp(fields.startX);
  action.fParam2 = kCoordRange.Clamp(fields.startY);
  action.fParam3 = kCoordRange.Clamp(fields.endX);
  action.fParam4 = kCoordRange.Clamp(fields.endY);
  action.fDelay = kMoveDurationRange.Clamp(fields.duration);
  action.fCount = 1;
}

std::optional<int32_t> MoveCapture::ShownDuration(uint32_t now) const {
  if (fIsStart) return std::nullopt;
  // Unsigned subtraction survives the tick wrap. Fifty ticks after the start point, the duration
  // still shows 100, the range's minimum.
  return kMoveDurationRange.Clamp(static_cast<int64_t>(now - startTime_));
}

MoveCapture::Follow MoveCapture::FollowPointer() const {
  // Once an end point is taken, realTimePosition_ stays false; CaptureOn does not set it back.
  if (!realTimePosition_) return Follow::None;
  return fIsStart ? Follow::Start : Follow::End;
}

bool MoveCapture::OnButton(TMacroAction& action, uint32_t lParam, Point cursor, uint32_t now,
                           int32_t shownDuration) {
  if (lParam > 0xFFFF || (lParam & 0xFFFF) == 0) return false;
  if (fIsStart) {
    startTime_ = now;
    action.fParam1 = cursor.x;
    action.fParam2 = cursor.y;
  } else {
    realTimePosition_ = false;
    action.fParam3 = cursor.x;
    action.fParam4 = cursor.y;
    // Uses the duration the box showed, not now - startTime_, so the saved value matches what the
    // user saw.
    action.fDelay = kMoveDurationRange.Clamp(shownDuration);
  }
  // Alternates, so a third click sets a new start point.
  fIsStart = !fIsStart;
  return true;
}

// --- mouse wheel --------------------------------------------------------------------------------

MouseWheelFields LoadMouseWheel(const TMacroAction& action) {
  // Any axis code other than kWheelHorizontal loads as vertical.
  return {static_cast<uint32_t>(action.fParam1) == kWheelHorizontal ? 1 : 0,
          kCoordRange.Clamp(action.fParam2)};
}

void SaveMouseWheel(const MouseWheelFields& fields, TMacroAction& action) {
  action.SetActionType(atWheel);
  action.fParam1 = static_cast<int32_t>(fields.axis == 1 ? kWheelHorizontal : kWheelVertical);
  action.fParam2 = kCoordRange.Clamp(fields.value);
  action.fCount = 1;
}

// Stored raw; SaveMouseWheel clamps the distance later.
void CaptureWheel(TMacroAction& action, uint32_t wParam, uint32_t lParam) {
  action.fParam1 = static_cast<int32_t>(wParam);
  action.fParam2 = static_cast<int32_t>(lParam);
}

// --- key ----------------------------------------------------------------------------------------

KeyFields LoadKey(const TMacroAction& action) {
  KeyFields f;
  if (action.ActionType() == atKey)
    f.act = action.fParam3 > 0 ? kaDown : kaUp;
  else
    f.act = kaPress;
  // Only the low byte is kept, so a key saved from modifier bits alone reloads as that virtual-key
  // code with no modifier bits.
  f.hotkey = static_cast<uint16_t>(action.fParam1 & 0xFF);
  return f;
}

uint32_t KeyOfHotkey(uint16_t hotkey) {
  // 0x0241 gives 0x41. 0x0600, which is Shift and Ctrl with no key, gives 16, because Shift is
  // checked first.
  if ((hotkey & 0xFF) != 0) return hotkey & 0xFF;
  if (hotkey & 0x0200) return 16;  // Shift
  if (hotkey & 0x0800) return 18;  // Alt
  if (hotkey & 0x0400) return 17;  // Ctrl
  if (hotkey & 0x1000) return 91;  // left Windows key
  return 0;
}

void SaveKey(const KeyFields& fields, TMacroAction& action,
             const std::function<int32_t(uint32_t virtualKey)>& scanCode) {
  action.SetActionType(fields.act == kaPress ? atKeyPress : atKey);
  const uint32_t key = KeyOfHotkey(fields.hotkey);
  action.fParam1 = static_cast<int32_t>(key);
  // Without a mapper the scan code is 0.
  action.fParam2 = scanCode ? scanCode(key) : 0;
  action.fParam3 = fields.act == kaDown ? 1 : 0;
  action.fCount = 1;
}

// --- sleep --------------------------------------------------------------------------------------

int32_t LoadSleep(const TMacroAction& action, const DialogMemory& memory) {
  // A stored value below 100, such as 0, falls back to the last saved sleep, then to the default
  // of 200.
  if (action.fParam1 >= kSleepRange.min) return kSleepRange.Clamp(action.fParam1);
  if (memory.lastSleep >= kSleepRange.min) return kSleepRange.Clamp(memory.lastSleep);
  return kSleepRange.def;
}

void SaveSleep(int32_t value, TMacroAction& action, DialogMemory& memory) {
  value = kSleepRange.Clamp(value);
  action.SetActionType(atSleep);
  action.fParam1 = value;
  // The duration goes into both fParam1 and fDelay.
  action.fDelay = value;
  action.fCount = 1;
  memory.lastSleep = value;
}

// --- timeout group ------------------------------------------------------------------------------

TimeoutFields LoadTimeout(int32_t delay) {
  // The mode comes from the high 16 bits; a value outside tmContinue..tmStop loads as tmStop.
  const auto high = static_cast<int>(static_cast<uint32_t>(delay) >> 16);
  return {TimeoutSeconds(delay), high >= tmContinue && high <= tmStop ? high : tmStop};
}

int32_t SaveTimeout(const TimeoutFields& fields) {
  const int32_t seconds = kTimeoutRange.Clamp(fields.seconds);
  // Zero seconds stores 0, and the chosen mode is lost.
  if (seconds == 0) return 0;
  const int mode = fields.mode >= tmContinue && fields.mode <= tmStop ? fields.mode : 0;
  // Seconds are clamped to 65535 first, so they always fit the low 16 bits; 70000 is stored as
  // 65535. The mode goes into the high bits, with 0 when no valid radio is checked.
  return static_cast<int32_t>((static_cast<uint32_t>(mode) << 16) | static_cast<uint32_t>(seconds));
}

// --- focus window -------------------------------------------------------------------------------

void LoadWindow(const TMacroAction& action, WindowFields& fields) {
  // When parsing fails, only exe is cleared; title and className keep whatever the fields held
  // before.
  if (auto parts = WindowText::Parse(action.fText)) {
    fields.exe = parts->exe;
    fields.title = parts->title;
    fields.className = parts->className;
  } else {
    fields.exe.clear();
  }
  fields.x = kCoordRange.Clamp(action.fParam1);
  fields.y = kCoordRange.Clamp(action.fParam2);
  fields.width = kCoordRange.Clamp(action.fParam3);
  fields.height = kCoordRange.Clamp(action.fParam4);
  // A stored index outside 0..4 loads as -1; SaveWindow then leaves fParam5 unchanged.
  fields.color = action.fParam5 >= 0 && action.fParam5 <= 4 ? action.fParam5 : -1;
  // fCount 2 marks maximize, and any other count does not.
  fields.maximize = action.fCount == 2;
  fields.timeout = LoadTimeout(action.fDelay);
}

void SaveWindow(const WindowFields& fields, TMacroAction& action) {
  action.SetActionType(atFocusWindow);
  action.fText = WindowText{fields.exe, fields.title, fields.className}.Join();
  action.fParam1 = kCoordRange.Clamp(fields.x);
  action.fParam2 = kCoordRange.Clamp(fields.y);
  action.fParam3 = kCoordRange.Clamp(fields.width);
  action.fParam4 = kCoordRange.Clamp(fields.height);
  // An index the combo box cannot show stays as it was.
  if (fields.color >= 0 && fields.color <= 4) action.fParam5 = fields.color;
  action.fCount = fields.maximize ? 2 : 1;
  action.fDelay = SaveTimeout(fields.timeout);
}

// --- pixel --------------------------------------------------------------------------------------

std::u16string ColorText(uint32_t color) {
  std::u16string text;
  // Prepends one hex digit per nibble, lowest first. 0xFF gives "FF", padded to "0000FF"; 0 gives
  // an empty text, padded to "000000".
  for (uint32_t v = color; v != 0; v >>= 4) text.insert(text.begin(), HexDigit(v));
  if (text.size() < 6) text.insert(0, 6 - text.size(), u'0');
  return text;
}

uint32_t ColorFromText(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  // Empty text or text of blanks alone reads as 0.
  if (text.empty()) return 0;
  uint32_t value = 0;
  size_t digits = 0;
  for (char16_t c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return 0;
    const auto d = static_cast<uint32_t>(digit);
    // Leading zeros never overflow.
    if (value != 0 || d != 0) ++digits;
    if (digits > 8) return 0;
    // With at most eight significant digits, the shift never loses set bits.
    value = (value << 4) | d;
  }
  return value;
}

PixelFields LoadPixel(const TMacroAction& action, const DialogMemory& memory) {
  PixelFields f;
  f.x = kCoordRange.Clamp(action.fParam1);
  f.y = kCoordRange.Clamp(action.fParam2);
  f.color = ColorText(static_cast<uint32_t>(action.fParam3));
  int32_t delay = action.fDelay;
  // A new pixel action still carrying the default timeout word takes the one last saved from this
  // dialog instead.
  if (delay == kDefaultTimeoutWord && memory.lastPixelDelay) delay = *memory.lastPixelDelay;
  f.timeout = LoadTimeout(delay);
  return f;
}

void SavePixel(const PixelFields& fields, TMacroAction& action, DialogMemory& memory) {
  action.SetActionType(atWaitPixel);
  action.fParam1 = kCoordRange.Clamp(fields.x);
  action.fParam2 = kCoordRange.Clamp(fields.y);
  action.fParam3 = static_cast<int32_t>(ColorFromText(fields.color));
  action.fDelay = SaveTimeout(fields.timeout);
  // Remembered so the next LoadPixel can reuse this timeout.
  memory.lastPixelDelay = action.fDelay;
}

}  // namespace tv
