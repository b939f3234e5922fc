// The dialogs of the input actions: mouse button and click, mouse move, mouse wheel, sleep and
// characters. The mouse dialogs take the action from the user's hand while they capture.
#include "win/dialogs/input_dlgs.h"

#include <algorithm>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "win/controls/spin_edit.h"
#include "win/dialogs/dialog_support.h"
#include "win/dialogs/system_cursors.h"

namespace tv {

namespace {

// The cursor's position in screen coordinates, as GetCursorPos reports it.
Point CursorPoint() {
  POINT pt{};
  GetCursorPos(&pt);
  return {pt.x, pt.y};
}

// True when OwnWindowAt finds a window at the cursor; the capture code uses this to leave
// positions and clicks over such windows out.
bool CursorOverOwnWindow() {
  POINT pt{};
  GetCursorPos(&pt);
  return OwnWindowAt(pt);
}

}  // namespace

// --- capture by pointer position -----------------------------------------------------------------

void PointerCaptureDlg::StartPointerWatch() {
  // A pointer already outside starts capture here, rather than waiting for CheckPointer to see a
  // change.
  pointerInside_ = PointerInside();
  if (!pointerInside_) CaptureOn();
  // The pointer is also polled on this timer besides WM_HOOKMOVE, so a change is noticed on the
  // next tick even when no hook message comes.
  SetTimer(hwnd_, kPointerWatchId, kPointerWatchMs, nullptr);
}

void PointerCaptureDlg::CheckPointer() {
  const bool inside = PointerInside();
  // Acts only on a change between inside and outside.
  if (inside == pointerInside_) return;
  pointerInside_ = inside;
  // Inside, the dialog is used by hand; outside, clicks are taken up.
  if (inside && Recording())
    CaptureOff();
  else if (!inside && !Recording())
    CaptureOn();
}

void PointerCaptureDlg::CaptureOn() {
  // SetRecording may leave recording off, so the cursor swap, staying on top and CapturedOn happen
  // only when Recording() confirms it.
  SetRecording(true);
  if (!Recording()) return;
  // The system cursors are swapped for the cross cursor until CaptureOff restores them.
  SwapSystemCursors(LoadCursorW(nullptr, IDC_CROSS));
  StayOnTop(true);
  CapturedOn();
}

void PointerCaptureDlg::CaptureOff() {
  SetRecording(false);
  RestoreSystemCursors();
  CapturedOff();
}

bool PointerCaptureDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  // The pointer watch takes its own timer and WM_HOOKMOVE. Every other message goes to the
  // subclass's CaptureMessage, and because this method is final no subclass can change that order.
  if (msg == WM_TIMER && wParam == kPointerWatchId) {
    CheckPointer();
    return true;
  }
  if (msg == WM_HOOKMOVE) {
    CheckPointer();
    return true;
  }
  return CaptureMessage(msg, wParam, lParam, result);
}

// --- TMouseBtnDlg
// ---------------------------------------------------------------------------------

void TMouseBtnDlg::CreateFields() {
  // The labels are kept for LayoutFields. The combos are filled from a first text number and a
  // count, which LayoutFields passes again to ComboWidth so the width fits the same items.
  btnLabel_ = AddLabel(txt::MouseButtonLabel);
  AddCombo(kIdBtnCombo, txt::MouseButtonLeft, 5);
  actLabel_ = AddLabel(txt::MouseActionLabel);
  AddCombo(kIdActCombo, txt::MouseActionClick, 4);
  xLabel_ = AddPlainLabel(L"X:");
  AddNumber(kIdX, kCoordRange);
  yLabel_ = AddPlainLabel(L"Y:");
  AddNumber(kIdY, kCoordRange);
}

POINT TMouseBtnDlg::LayoutFields(const RECT& area) {
  // One label column, as wide as the widest of the four labels.
  const int labelWidth = WidestText({btnLabel_, actLabel_, xLabel_, yLabel_});
  const int comboWidth =
      std::max(ComboWidth(txt::MouseButtonLeft, 5), ComboWidth(txt::MouseActionClick, 4));
  const int gap = S(6);
  int y = area.top;
  // Each PlaceRow returns the row's bottom, and the next row starts S(6) below it.
  y = PlaceRow(area.left, y, labelWidth, btnLabel_, Item(kIdBtnCombo), comboWidth, ComboHeight()) +
      gap;
  y = PlaceRow(area.left, y, labelWidth, actLabel_, Item(kIdActCombo), comboWidth, ComboHeight()) +
      gap;
  y = PlaceRow(area.left, y, labelWidth, xLabel_, Item(kIdX), S(90), EditHeight()) + gap;
  y = PlaceRow(area.left, y, labelWidth, yLabel_, Item(kIdY), S(90), EditHeight());
  // Returns the right and bottom edges of the fields, taking the field column to begin S(8) after
  // the labels and to be as wide as the combos.
  return {area.left + labelWidth + S(8) + comboWidth, y};
}

void TMouseBtnDlg::LoadMacroAction() {
  const MouseBtnFields f = LoadMouseBtn(*fAction);
  SetComboIndex(kIdBtnCombo, f.button);
  SetComboIndex(kIdActCombo, f.act);
  SetNumber(kIdX, f.x);
  SetNumber(kIdY, f.y);
}

void TMouseBtnDlg::SaveMacroAction() {
  SaveMouseBtn({ComboIndex(kIdBtnCombo), ComboIndex(kIdActCombo), Number(kIdX), Number(kIdY)},
               *fAction);
}

void TMouseBtnDlg::FormShow() {
  LoadMacroAction();
  StartPointerWatch();
  // A second timer, separate from the pointer watch, keeps writing the cursor's live position into
  // X and Y.
  SetTimer(hwnd_, kCaptureTimerId, kCaptureTimerMs, nullptr);
}

// Hands the click capture the cursor's point and the current tick count when capture turns on.
void TMouseBtnDlg::CapturedOn() { capture_.Start(CursorPoint(), GetTickCount()); }

bool TMouseBtnDlg::CaptureMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR&) {
  if (msg == WM_TIMER && wParam == kCaptureTimerId) {
    // This runs whether or not recording is on; only a cursor over a window that OwnWindowAt
    // reports leaves X and Y as they are.
    if (!CursorOverOwnWindow()) {
      const Point p = CursorPoint();
      SetNumber(kIdX, p.x);
      SetNumber(kIdY, p.y);
    }
    return true;
  }
  if (msg == WM_HOOKBUTTON) {
    // Clicks are dropped while not recording, while a combo list is open, or when they fall over
    // one of the program's own windows. Each dropped click is still reported as handled.
    if (!Recording() || ComboDropped() || CursorOverOwnWindow()) return true;
    // Only an lParam that fits in 16 bits and is non-zero goes on to the capture.
    if (lParam > 0xFFFF || (lParam & 0xFFFF) == 0) return true;
    // The live position stops following once a button message reaches the capture, whatever
    // OnButton then returns.
    KillTimer(hwnd_, kCaptureTimerId);
    // When OnButton reports a change to the action, the fields are reloaded from it.
    if (capture_.OnButton(*fAction, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam),
                          CursorPoint(), GetTickCount()))
      LoadMacroAction();
    return true;
  }
  return false;
}

// --- TMouseMoveDlg
// --------------------------------------------------------------------------------

void TMouseMoveDlg::CreateFields() {
  startXLabel_ = AddLabel(txt::StartXLabel);
  AddNumber(kIdStartX, kCoordRange);
  startYLabel_ = AddLabel(txt::StartYLabel);
  AddNumber(kIdStartY, kCoordRange);
  endXLabel_ = AddLabel(txt::EndXLabel);
  AddNumber(kIdEndX, kCoordRange);
  endYLabel_ = AddLabel(txt::EndYLabel);
  AddNumber(kIdEndY, kCoordRange);
  durationLabel_ = AddLabel(txt::DurationLabel);
  AddNumber(kIdDuration, kMoveDurationRange);
  msLabel_ = AddLabel(txt::MillisecondsUnit);
}

POINT TMouseMoveDlg::LayoutFields(const RECT& area) {
  // Measured in bold: the labels turn bold while their point is awaited.
  int labelWidth = 0;
  {
    // Measures in the bold font, inside a scope so the measuring context is released before the
    // rows are placed.
    FontMeasure bold(BoldFont());
    for (HWND l : {startXLabel_, startYLabel_, endXLabel_, endYLabel_, durationLabel_}) {
      // Label texts longer than 127 characters are cut at that length for measuring.
      wchar_t text[128] = {};
      GetWindowTextW(l, text, 128);
      labelWidth =
          std::max<int>(labelWidth, bold.Extent(std::u16string(text, text + lstrlenW(text))).width);
    }
  }
  const int gap = S(6);
  const int fieldWidth = S(90);
  int y = area.top;
  y = PlaceRow(area.left, y, labelWidth, startXLabel_, Item(kIdStartX), fieldWidth, EditHeight()) +
      gap;
  y = PlaceRow(area.left, y, labelWidth, startYLabel_, Item(kIdStartY), fieldWidth, EditHeight()) +
      gap;
  y = PlaceRow(area.left, y, labelWidth, endXLabel_, Item(kIdEndX), fieldWidth, EditHeight()) + gap;
  y = PlaceRow(area.left, y, labelWidth, endYLabel_, Item(kIdEndY), fieldWidth, EditHeight()) + gap;
  y = PlaceRow(area.left, y, labelWidth, durationLabel_, Item(kIdDuration), fieldWidth,
               EditHeight(), msLabel_);
  // The ms label sits after the duration field, so it adds S(6), its own width and S(2) to the
  // right edge. It is left out of the label column.
  return {area.left + labelWidth + S(8) + fieldWidth + S(6) + TextWidth(msLabel_) + S(2), y};
}

void TMouseMoveDlg::UpdateUI() {
  // While recording, the start labels are bold until the start point is taken, and then the end
  // labels are. With recording off, all four are regular.
  const bool start = Recording() && capture_.AwaitingStart();
  const bool end = Recording() && !capture_.AwaitingStart();
  auto set = [&](HWND label, bool bold) {
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(bold ? BoldFont() : Font()), TRUE);
  };
  set(startXLabel_, start);
  set(startYLabel_, start);
  set(endXLabel_, end);
  set(endYLabel_, end);
}

void TMouseMoveDlg::LoadMacroAction() {
  const MouseMoveFields f = LoadMouseMove(*fAction);
  SetNumber(kIdStartX, f.startX);
  SetNumber(kIdStartY, f.startY);
  SetNumber(kIdEndX, f.endX);
  SetNumber(kIdEndY, f.endY);
  SetNumber(kIdDuration, f.duration);
}

void TMouseMoveDlg::SaveMacroAction() {
  SaveMouseMove(
      {Number(kIdStartX), Number(kIdStartY), Number(kIdEndX), Number(kIdEndY), Number(kIdDuration)},
      *fAction);
}

void TMouseMoveDlg::FormShow() {
  LoadMacroAction();
  StartPointerWatch();
  SetTimer(hwnd_, kCaptureTimerId, kCaptureTimerMs, nullptr);
}

void TMouseMoveDlg::CapturedOn() {
  // The capture is switched on before UpdateUI, so the labels reflect its new state.
  capture_.CaptureOn();
  UpdateUI();
}

void TMouseMoveDlg::CapturedOff() { UpdateUI(); }

bool TMouseMoveDlg::CaptureMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR&) {
  if (msg == WM_TIMER && wParam == kCaptureTimerId) {
    // The duration field shows ShownDuration whenever that has a value.
    if (auto shown = capture_.ShownDuration(GetTickCount())) SetNumber(kIdDuration, *shown);
    const auto follow = capture_.FollowPointer();
    // FollowPointer picks which pair of fields follows the cursor, or none.
    if (follow != MoveCapture::Follow::None && !CursorOverOwnWindow()) {
      const Point p = CursorPoint();
      const bool start = follow == MoveCapture::Follow::Start;
      SetNumber(start ? kIdStartX : kIdEndX, p.x);
      SetNumber(start ? kIdStartY : kIdEndY, p.y);
    }
    return true;
  }
  if (msg == WM_HOOKBUTTON) {
    // Ignored unless recording and outside the program's own windows. Unlike the button dialog,
    // only lParam is passed on, together with the duration now in its field.
    if (!Recording() || CursorOverOwnWindow()) return true;
    if (capture_.OnButton(*fAction, static_cast<uint32_t>(lParam), CursorPoint(), GetTickCount(),
                          Number(kIdDuration))) {
      // UpdateUI first moves the bold labels to the next awaited point, then the fields are
      // reloaded from the changed action.
      UpdateUI();
      LoadMacroAction();
    }
    return true;
  }
  return false;
}

// --- TMouseWheelDlg
// -------------------------------------------------------------------------------

void TMouseWheelDlg::CreateFields() {
  wheelLabel_ = AddLabel(txt::WheelLabel);
  AddCombo(kIdWheelCombo, txt::WheelVertical, 2);
  valueLabel_ = AddLabel(txt::WheelValueLabel);
  AddNumber(kIdValue, kCoordRange);
}

POINT TMouseWheelDlg::LayoutFields(const RECT& area) {
  const int labelWidth = WidestText({wheelLabel_, valueLabel_});
  const int comboWidth = ComboWidth(txt::WheelVertical, 2);
  int y = area.top;
  y = PlaceRow(area.left, y, labelWidth, wheelLabel_, Item(kIdWheelCombo), comboWidth,
               ComboHeight()) +
      S(6);
  y = PlaceRow(area.left, y, labelWidth, valueLabel_, Item(kIdValue), S(90), EditHeight());
  return {area.left + labelWidth + S(8) + comboWidth, y};
}

void TMouseWheelDlg::LoadMacroAction() {
  const MouseWheelFields f = LoadMouseWheel(*fAction);
  SetComboIndex(kIdWheelCombo, f.axis);
  SetNumber(kIdValue, f.value);
}

void TMouseWheelDlg::SaveMacroAction() {
  SaveMouseWheel({ComboIndex(kIdWheelCombo), Number(kIdValue)}, *fAction);
}

void TMouseWheelDlg::FormShow() {
  LoadMacroAction();
  // Capture lasts until the dialog closes; the pointers stay as they are.
  SetRecording(true);
  // Stays on top only when SetRecording actually turned recording on.
  if (Recording()) StayOnTop(true);
}

HWND TMouseWheelDlg::InitialFocus() { return Item(IDOK); }

bool TMouseWheelDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR&) {
  // Every wheel hook message is consumed, even when not recording; other messages return false so
  // the base handles them.
  if (msg != WM_HOOKWHEEL) return false;
  if (Recording()) {
    // The wheel data goes straight into the action, and the fields are reloaded from it.
    CaptureWheel(*fAction, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    LoadMacroAction();
  }
  return true;
}

// --- TSleepDlg
// ------------------------------------------------------------------------------------

void TSleepDlg::CreateFields() {
  valueLabel_ = AddLabel(txt::SleepLabel);
  AddNumber(kIdValue, kSleepRange);
  msLabel_ = AddLabel(txt::MillisecondsUnit);
}

POINT TSleepDlg::LayoutFields(const RECT& area) {
  const int labelWidth = TextWidth(valueLabel_);
  const int y = PlaceRow(area.left, area.top, labelWidth, valueLabel_, Item(kIdValue), S(90),
                         EditHeight(), msLabel_);
  return {area.left + labelWidth + S(8) + S(90) + S(6) + TextWidth(msLabel_) + S(2), y};
}

// Loading and saving a sleep also take the context's memory.
void TSleepDlg::LoadMacroAction() { SetNumber(kIdValue, LoadSleep(*fAction, *ctx_.memory)); }

void TSleepDlg::SaveMacroAction() { SaveSleep(Number(kIdValue), *fAction, *ctx_.memory); }

HWND TSleepDlg::InitialFocus() {
  // Focus goes to the spin control's inner edit with its text selected. When kIdValue is not a
  // TStdSpinEdit, no control is named.
  if (TStdSpinEdit* spin = TStdSpinEdit::From(Item(kIdValue))) {
    SendMessageW(spin->Edit(), EM_SETSEL, 0, -1);
    return spin->Edit();
  }
  return nullptr;
}

// --- TCharsDlg
// ------------------------------------------------------------------------------------

void TCharsDlg::CreateFields() {
  // One multi-line edit; ES_WANTRETURN makes Enter start a new line instead of pressing the
  // default button.
  AddEdit(kIdChars, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
}

POINT TCharsDlg::LayoutFields(const RECT& area) {
  // At least two edit heights. While measuring (bottom equal to kMeasuring) the edit takes exactly
  // that; otherwise it fills the area. With EditHeight 23, an area 100 tall gives 100 and one 30
  // tall gives 46.
  const int least = EditHeight() * 2;
  const int height =
      area.bottom == kMeasuring ? least : std::max<int>(least, area.bottom - area.top);
  PlaceChild(Item(kIdChars),
             Rect::FromOriginSize({area.left, area.top}, {area.right - area.left, height}));
  return {area.right, area.top + height};
}

// OK is enabled only for text that CharsAcceptable allows; CanAccept applies the same rule.
void TCharsDlg::UpdateUI() { EnableWindow(Item(IDOK), CharsAcceptable(TextOf(kIdChars))); }

void TCharsDlg::LoadMacroAction() { SetTextOf(kIdChars, fAction->fText); }

void TCharsDlg::SaveMacroAction() { SaveChars(TextOf(kIdChars), *fAction); }

void TCharsDlg::FormShow() {
  LoadMacroAction();
  UpdateUI();
}

HWND TCharsDlg::InitialFocus() { return Item(kIdChars); }

bool TCharsDlg::CanAccept() { return CharsAcceptable(TextOf(kIdChars)); }

bool TCharsDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR&) {
  // Each change to the text re-runs the check that enables OK.
  if (msg == WM_COMMAND && LOWORD(wParam) == kIdChars && HIWORD(wParam) == EN_CHANGE) {
    UpdateUI();
    return true;
  }
  return false;
}

}  // namespace tv
