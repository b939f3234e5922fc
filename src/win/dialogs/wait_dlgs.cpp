/*
 * Two wait-action dialogs and the timeout group they share. TimeoutDlg builds, lays out, loads and
 * saves a seconds box and three radio choices, which TWindowDlg and TPixelDlg place below their
 * own fields. Each dialog copies its action into its controls in LoadMacroAction and back in
 * SaveMacroAction, through Load/Save helpers that work on field structs. TPixelDlg holds a screen
 * device context from its construction and, once shown, runs two timers. The capture tick swaps
 * the system pointers and samples the pixel under the pointer while recording. The pointer watch
 * puts the edit's colour back in the box when the pointer returns to the dialog. A click outside
 * the dialog, or the dialog hotkey, copies the pointer's position and colour into the fields.
 */
#include "win/dialogs/wait_dlgs.h"

#include <commctrl.h>

#include <algorithm>

#include "app/messages.h"
#include "dialogs/link_markup.h"
#include "editor/macro_tree_model.h"
#include "i18n/text_numbers.h"
#include "win/common/wstr.h"
#include "win/controls/html_label.h"
#include "win/controls/spin_edit.h"
#include "win/dialogs/dialog_support.h"
#include "win/dialogs/system_cursors.h"

namespace tv {

namespace {

// Keeps only the low 24 colour bits for GDI; for example 0xFF123456 becomes 0x00123456.
COLORREF Ref(uint32_t color) { return static_cast<COLORREF>(color & 0x00FFFFFF); }

}  // namespace

// --- timeout group -------------------------------------------------------------------------------

void TimeoutDlg::CreateTimeoutGroup(int descriptionTag) {
  group_ = AddGroup(txt::TimeoutGroup);
  description_ = AddLabel(descriptionTag);
  waitLabel_ = AddLabel(txt::WaitAtMost);
  AddNumber(kIdTimeout, kTimeoutRange);
  unitLabel_ = AddLabel(txt::SecondsUnit);
  AddRadio(kIdContinue, txt::ContinueMacro, true);
  AddRadio(kIdRestart, txt::RestartMacro, false);
  AddRadio(kIdStop, txt::StopMacro, false);
  // Continue is created checked, but this call leaves Stop checked until LoadTimeoutGroup sets the
  // action's own choice.
  CheckRadioButton(hwnd_, kIdContinue, kIdStop, kIdStop);
}

// Stacks three parts inside the group box: the wrapped description, then the row "wait at most [n]
// seconds", then the three radios. The box is then sized to end one pad below the last radio.
int TimeoutDlg::LayoutTimeoutGroup(int left, int top, int right) {
  const int pad = S(10);
  const int line = LineHeight();
  const int inner = left + pad;
  const int innerWidth = right - pad - inner;
  // The first part starts one text line and 6 units below the box top, leaving room for the group
  // caption.
  int y = top + line + S(6);
  const FontMeasure& measure = Measure();
  wchar_t text[512] = {};
  // The description is read back from its control, and at most 511 characters of it go into the
  // wrap measurement.
  GetWindowTextW(description_, text, 512);
  const int descHeight =
      measure.WrappedExtent(std::u16string(text, text + lstrlenW(text)), innerWidth).height;
  PlaceChild(description_, Rect::FromOriginSize({inner, y}, {innerWidth, descHeight}));
  y += descHeight + S(8);
  y = PlaceRow(inner, y, TextWidth(waitLabel_), waitLabel_, Item(kIdTimeout), S(90), EditHeight(),
               unitLabel_) +
      S(8);
  for (int id : {kIdContinue, kIdRestart, kIdStop}) {
    // Each radio is as wide as its text plus the check glyph and a gap, capped at the inner width
    // so long texts stay inside the box.
    const int width = std::min(innerWidth, TextWidth(Item(id)) + CheckGlyphWidth(dpi_) + S(8));
    PlaceChild(Item(id), Rect::FromOriginSize({inner, y}, {width, CheckBoxHeight(dpi_)}));
    y += CheckBoxHeight(dpi_) + S(6);
  }
  // y already includes the 6 units after the last radio, so removing them and adding pad puts the
  // edge pad below it; for example y=206 with S(6)=6 and pad=10 gives a bottom of 210.
  const int bottom = y - S(6) + pad;
  PlaceChild(group_, Rect{left, top, right, bottom});
  return bottom;
}

void TimeoutDlg::LoadTimeoutGroup(const TimeoutFields& fields) {
  SetNumber(kIdTimeout, fields.seconds);
  // Any mode other than continue or restart shows as Stop.
  const int id = fields.mode == tmContinue  ? kIdContinue
                 : fields.mode == tmRestart ? kIdRestart
                                            : kIdStop;
  CheckRadioButton(hwnd_, kIdContinue, kIdStop, id);
}

TimeoutFields TimeoutDlg::SaveTimeoutGroup() const {
  // Mode stays 0 when no radio is checked; otherwise the later checks win.
  int mode = 0;
  if (IsDlgButtonChecked(hwnd_, kIdContinue) == BST_CHECKED) mode = tmContinue;
  if (IsDlgButtonChecked(hwnd_, kIdRestart) == BST_CHECKED) mode = tmRestart;
  if (IsDlgButtonChecked(hwnd_, kIdStop) == BST_CHECKED) mode = tmStop;
  return {Number(kIdTimeout), mode};
}

// --- TWindowDlg
// -----------------------------------------------------------------------------------

void TWindowDlg::CreateFields() {
  titleLabel_ = AddLabel(txt::WindowTitleLabel);
  AddEdit(kIdTitle);
  classLabel_ = AddLabel(txt::WindowClassLabel);
  AddEdit(kIdClass);
  xLabel_ = AddPlainLabel(L"X:");
  AddNumber(kIdX, kCoordRange);
  yLabel_ = AddPlainLabel(L"Y:");
  AddNumber(kIdY, kCoordRange);
  widthLabel_ = AddLabel(txt::WindowWidthLabel);
  AddNumber(kIdWidth, kCoordRange);
  heightLabel_ = AddLabel(txt::WindowHeightLabel);
  AddNumber(kIdHeight, kCoordRange);
  colorLabel_ = AddLabel(txt::WindowColorLabel);
  HWND combo = CreateChild(hwnd_, L"ComboBox", L"",
                           CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP | WS_VSCROLL,
                           kIdColorCombo, Font());
  // Each of the five items carries only its index as item data; WM_DRAWITEM paints item i as a
  // swatch of kWindowColours[i] instead of text.
  for (int i = 0; i < 5; ++i) SendMessageW(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(i));
  AddCheck(kIdMaximize, txt::WindowMaximize);
  CreateTimeoutGroup(txt::WindowTimeoutDescription);
}

POINT TWindowDlg::LayoutFields(const RECT& area) {
  const int gap = S(6);
  // One label column, wide enough for the widest left-hand label.
  const int labelWidth = WidestText({titleLabel_, classLabel_, xLabel_, widthLabel_, colorLabel_});
  const int fieldLeft = area.left + labelWidth + S(8);
  const int numberWidth = S(90);
  // The second column starts 24 units past the number boxes and holds Y, Height and the Maximize
  // check.
  const int col2 = fieldLeft + numberWidth + S(24);
  const int label2Width = WidestText({yLabel_, heightLabel_});
  int y = area.top;
  y = PlaceRow(area.left, y, labelWidth, titleLabel_, Item(kIdTitle), area.right - fieldLeft,
               EditHeight()) +
      gap;
  y = PlaceRow(area.left, y, labelWidth, classLabel_, Item(kIdClass), area.right - fieldLeft,
               EditHeight()) +
      gap;
  // The Y row shares the X row's top; only the left row's result moves y on.
  PlaceRow(col2, y, label2Width, yLabel_, Item(kIdY), numberWidth, EditHeight());
  y = PlaceRow(area.left, y, labelWidth, xLabel_, Item(kIdX), numberWidth, EditHeight()) + gap;
  PlaceRow(col2, y, label2Width, heightLabel_, Item(kIdHeight), numberWidth, EditHeight());
  y = PlaceRow(area.left, y, labelWidth, widthLabel_, Item(kIdWidth), numberWidth, EditHeight()) +
      gap;
  const int checkWidth = TextWidth(Item(kIdMaximize)) + CheckGlyphWidth(dpi_) + S(8);
  // The Maximize check is centred vertically against the colour combo, which sits on the same row.
  PlaceChild(Item(kIdMaximize),
             Rect::FromOriginSize({col2, y + (ComboHeight() - CheckBoxHeight(dpi_)) / 2},
                                  {checkWidth, CheckBoxHeight(dpi_)}));
  y = PlaceRow(area.left, y, labelWidth, colorLabel_, Item(kIdColorCombo), numberWidth,
               ComboHeight()) +
      S(12);
  // The timeout group reaches at least past the second column's number boxes.
  const int right = std::max<int>(area.right, col2 + label2Width + S(8) + numberWidth);
  const int bottom = LayoutTimeoutGroup(area.left, y, right);
  // Returns the width needed, at least past the Maximize check, together with the timeout group's
  // bottom.
  return {std::max<int>(col2 + checkWidth, right), bottom};
}

void TWindowDlg::LoadMacroAction() {
  // fields_ starts from the edits' current title and class; LoadWindow then fills it from the
  // action, and the result goes back into every control.
  fields_.title = TextOf(kIdTitle);
  fields_.className = TextOf(kIdClass);
  LoadWindow(*fAction, fields_);
  SetTextOf(kIdTitle, fields_.title);
  SetTextOf(kIdClass, fields_.className);
  SetNumber(kIdX, fields_.x);
  SetNumber(kIdY, fields_.y);
  SetNumber(kIdWidth, fields_.width);
  SetNumber(kIdHeight, fields_.height);
  SetComboIndex(kIdColorCombo, fields_.color);
  CheckDlgButton(hwnd_, kIdMaximize, fields_.maximize ? BST_CHECKED : BST_UNCHECKED);
  LoadTimeoutGroup(fields_.timeout);
}

void TWindowDlg::SaveMacroAction() {
  fields_.title = TextOf(kIdTitle);
  fields_.className = TextOf(kIdClass);
  fields_.x = Number(kIdX);
  fields_.y = Number(kIdY);
  fields_.width = Number(kIdWidth);
  fields_.height = Number(kIdHeight);
  fields_.color = ComboIndex(kIdColorCombo);
  fields_.maximize = IsDlgButtonChecked(hwnd_, kIdMaximize) == BST_CHECKED;
  fields_.timeout = SaveTimeoutGroup();
  // fields_ still holds what loading put there, including the executable name that the dialog does
  // not show.
  SaveWindow(fields_, *fAction);
}

bool TWindowDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (msg == WM_MEASUREITEM && wParam == kIdColorCombo) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // The swatches' height, scaled from 96 dpi like everything else.
    mi->itemHeight = static_cast<UINT>(std::max(S(18), LineHeight() + S(4)));
    result = TRUE;
    return true;
  }
  if (msg == WM_DRAWITEM && wParam == kIdColorCombo) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Items numbered 5 or higher, and the empty selection, get only the background and focus
    // frame.
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    FillRect(di->hDC, &di->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (di->itemID < 5) {
      RECT swatch = di->rcItem;
      InflateRect(&swatch, -S(3), -S(2));
      // A brush is made for each swatch and deleted right after the fill.
      HBRUSH brush = CreateSolidBrush(Ref(kWindowColours[di->itemID]));
      FillRect(di->hDC, &swatch, brush);
      DeleteObject(brush);
      FrameRect(di->hDC, &swatch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    if (di->itemState & ODS_FOCUS) DrawFocusRect(di->hDC, &di->rcItem);
    result = TRUE;
    return true;
  }
  return false;
}

// --- TPixelDlg
// ------------------------------------------------------------------------------------

TPixelDlg::TPixelDlg(const MacroDlgContext& context)
    : TimeoutDlg(ActionDialogKind::Pixel, context), screen_(GetDC(nullptr)) {}

TPixelDlg::~TPixelDlg() {
  // Gives back the screen DC obtained with GetDC(nullptr) in the constructor.
  if (screen_) ReleaseDC(nullptr, screen_);
}

void TPixelDlg::CreateFields() {
  group_ = AddGroup(txt::PixelGroup);
  HWND hint = HtmlLabel::Create(hwnd_, kIdHint, WS_VISIBLE | WS_TABSTOP);
  SendMessageW(hint, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  // UpdateUI runs as soon as the hint exists so it has its text; FormShow refreshes it again.
  UpdateUI();
  xLabel_ = AddPlainLabel(L"X:");
  AddNumber(kIdX, kCoordRange);
  yLabel_ = AddPlainLabel(L"Y:");
  AddNumber(kIdY, kCoordRange);
  colorLabel_ = AddLabel(txt::PixelColorLabel);
  AddEdit(kIdColorEdit, ES_AUTOHSCROLL | ES_UPPERCASE);
  // The colour text is limited to 8 characters and typed in upper case.
  SendMessageW(Item(kIdColorEdit), EM_SETLIMITTEXT, 8, 0);
  // An owner-drawn static that the WM_DRAWITEM case fills with fCurColor.
  CreateChild(hwnd_, L"Static", L"", SS_OWNERDRAW, kIdColorBox, nullptr);
  CreateTimeoutGroup(txt::PixelTimeoutDescription);
}

POINT TPixelDlg::LayoutFields(const RECT& area) {
  // The pixel group stands beside the picture; the timeout group spans the dialog below both.
  const int m = S(10);
  const int pad = S(10);
  const int top = m;
  const int inner = area.left + pad;
  const int innerWidth = area.right - pad - inner;
  int y = top + LineHeight() + S(6);
  HtmlLabel* hint = HtmlLabel::From(Item(kIdHint));
  // Without an HtmlLabel object behind the control, the hint gets one line's height.
  const int hintHeight = hint ? hint->HeightFor(innerWidth) : LineHeight();
  PlaceChild(Item(kIdHint), Rect::FromOriginSize({inner, y}, {innerWidth, hintHeight}));
  y += hintHeight + S(10);
  const int labelWidth = WidestText({xLabel_, colorLabel_});
  const int numberWidth = S(90);
  // The second column starts after the label column, a number box and a 24-unit gap.
  const int col2 = inner + labelWidth + S(8) + numberWidth + S(24);
  PlaceRow(col2, y, TextWidth(yLabel_), yLabel_, Item(kIdY), numberWidth, EditHeight());
  y = PlaceRow(inner, y, labelWidth, xLabel_, Item(kIdX), numberWidth, EditHeight()) + S(6);
  // The 48-unit colour box sits in the second column, on the colour edit's row.
  PlaceChild(Item(kIdColorBox), Rect::FromOriginSize({col2, y}, {S(48), EditHeight()}));
  y = PlaceRow(inner, y, labelWidth, colorLabel_, Item(kIdColorEdit), numberWidth, EditHeight()) +
      pad;
  PlaceChild(group_, Rect{area.left, top, area.right, y});
  // The timeout group starts at least S(64) below the margin; for example, with S as identity, a
  // pixel group ending at 60 gives max(60, 74) + 10 = 84.
  const int timeoutTop = std::max(y, m + S(64)) + S(10);
  const int bottom = LayoutTimeoutGroup(m, timeoutTop, area.right);
  return {std::max<int>(area.right, col2 + TextWidth(yLabel_) + S(8) + numberWidth + pad), bottom};
}

void TPixelDlg::UpdateUI() {
  // The hint gets an empty hotkey text when the context has no callback.
  const std::u16string hotkey = ctx_.recHotkeyText ? ctx_.recHotkeyText() : std::u16string();
  if (HtmlLabel* hint = HtmlLabel::From(Item(kIdHint))) hint->SetHtml(PixelHint(Texts(), hotkey));
}

void TPixelDlg::LoadMacroAction() {
  const PixelFields f = LoadPixel(*fAction, *ctx_.memory);
  SetNumber(kIdX, f.x);
  SetNumber(kIdY, f.y);
  SetTextOf(kIdColorEdit, f.color);
  // The colour box follows the loaded colour text.
  ColorFromEdit();
  LoadTimeoutGroup(f.timeout);
}

void TPixelDlg::SaveMacroAction() {
  SavePixel({Number(kIdX), Number(kIdY), TextOf(kIdColorEdit), SaveTimeoutGroup()}, *fAction,
            *ctx_.memory);
}

void TPixelDlg::FormShow() {
  LoadMacroAction();
  UpdateUI();
  // The current inside state is taken first, so the first watch tick does not count the pointer as
  // having just arrived.
  pointerInside_ = PointerInside();
  CaptureOn();
  SetTimer(hwnd_, kCaptureTimerId, kCaptureTimerMs, nullptr);
  SetTimer(hwnd_, kPointerWatchId, kPointerWatchMs, nullptr);
}

void TPixelDlg::CaptureOn() {
  SetRecording(true);
  // The dialog stays on top only if recording was actually switched on.
  if (Recording()) StayOnTop(true);
}

void TPixelDlg::CaptureOff() {
  SetRecording(false);
  // Puts the standard pointers back and shows the edit's colour in the box again instead of the
  // last sampled one.
  RestoreSystemCursors();
  StayOnTop(false);
  ColorFromEdit();
}

void TPixelDlg::SetCurColor(uint32_t color) {
  // The same colour causes no repaint.
  if (color == fCurColor) return;
  fCurColor = color;
  InvalidateRect(Item(kIdColorBox), nullptr, FALSE);
}

void TPixelDlg::ColorFromEdit() { SetCurColor(ColorFromText(TextOf(kIdColorEdit))); }

void TPixelDlg::Pick(POINT pt) {
  SetNumber(kIdX, pt.x);
  SetNumber(kIdY, pt.y);
  // The result is CLR_INVALID when there is no DC or GetPixel fails; then only the coordinates
  // change and the edit keeps its colour text.
  const COLORREF pixel = screen_ ? GetPixel(screen_, pt.x, pt.y) : CLR_INVALID;
  if (pixel != CLR_INVALID) SetTextOf(kIdColorEdit, ColorText(pixel));
  ColorFromEdit();
}

void TPixelDlg::TimerTick() {
  if (!Recording()) return;
  POINT pt{};
  GetCursorPos(&pt);
  // Nothing happens while the pointer has not moved; LastPt starts far off-screen, so the first
  // tick always samples.
  if (pt.x == LastPt.x && pt.y == LastPt.y) return;
  LastPt = pt;
  // Over the dialog itself, the standard pointers come back and nothing is sampled; the pointer
  // watch later resets the box to the edit's colour.
  if (OwnWindowAt(pt)) {
    RestoreSystemCursors();
    return;
  }
  // The picker pointer is installed again on every tick where the pointer moved outside the
  // dialog.
  SwapSystemCursors(ColorPickerCursor());
  const COLORREF pixel = screen_ ? GetPixel(screen_, pt.x, pt.y) : CLR_INVALID;
  if (pixel != CLR_INVALID) SetCurColor(pixel);
}

void TPixelDlg::HotkeyLinkClicked() {
  // Capture stops while the settings are open, so the standard pointers are back and the dialog no
  // longer stays on top.
  if (Recording()) CaptureOff();
  // The main window opens the settings at the recording hotkey and returns once they close.
  if (ctx_.mainWindow) SendMessageW(ctx_.mainWindow, WM_OPENSETTINGSHINT, 2, 0);
  // The hint is rebuilt with the possibly new hotkey text and the dialog relaid out, since the
  // hint's height may change; then capture resumes.
  UpdateUI();
  Relayout();
  CaptureOn();
}

bool TPixelDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kCaptureTimerId) {
        TimerTick();
      } else if (wParam == kPointerWatchId) {
        const bool inside = PointerInside();
        // The pointer came onto the dialog: the box shows the colour of the field again.
        if (inside && !pointerInside_) ColorFromEdit();
        pointerInside_ = inside;
      }
      // Any WM_TIMER is reported handled, whatever its id.
      return true;
    case WM_HOOKBUTTON: {
      // Ignored when not recording, when lParam is above 0xFFFF, or when its low 16 bits are zero.
      if (!Recording() || lParam > 0xFFFF || (lParam & 0xFFFF) == 0) return true;
      POINT pt{};
      GetCursorPos(&pt);
      // Clicks on the dialog's own windows do not pick.
      if (!OwnWindowAt(pt)) Pick(pt);
      return true;
    }
    case WM_DLGHOTKEY: {
      POINT pt{};
      GetCursorPos(&pt);
      // The hotkey picks wherever the pointer is, also over the dialog and also when not
      // recording.
      Pick(pt);
      return true;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kIdColorEdit && HIWORD(wParam) == EN_CHANGE) {
        ColorFromEdit();
        return true;
      }
      return false;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->idFrom == kIdHint && (hdr->code == NM_CLICK || hdr->code == NM_RETURN)) {
        auto* link = reinterpret_cast<NMLINK*>(lParam);
        // Only the hotkey link acts, but any click or Enter on the hint is reported handled.
        if (IsHotkeyLink(U(link->item.szUrl))) HotkeyLinkClicked();
        result = 0;
        return true;
      }
      return false;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Other owner-drawn controls get the default handling.
      if (di->CtlID != kIdColorBox) return false;
      HBRUSH fill = CreateSolidBrush(Ref(fCurColor));
      FillRect(di->hDC, &di->rcItem, fill);
      DeleteObject(fill);
      FrameRect(di->hDC, &di->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      result = TRUE;
      return true;
    }
    default: return false;
  }
}

}  // namespace tv
