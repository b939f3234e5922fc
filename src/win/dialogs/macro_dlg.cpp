/*
 * Drives every action dialog from one empty dialog template. ShowModal runs it with Proc, which
 * stores the object in DWLP_USER on WM_INITDIALOG and hands each message to Dispatch. On
 * WM_INITDIALOG, Dispatch calls Init, which creates the fonts, the picture, the tip, the
 * subclass's fields and the three buttons, then Layout; after that come UpdateUI, FormShow and
 * InitialFocus, in that order. Layout first measures the subclass's fields with placement switched
 * off, then sets the client size, and Place positions everything for real. A DPI change rebuilds
 * the fonts and repeats this layout, and Close, WM_DESTROY and the destructor each stop capture
 * and restore the system cursors.
 */
#include "win/dialogs/macro_dlg.h"

#include <commctrl.h>

#include <algorithm>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "win/app/hook_library.h"
#include "win/common/dpi.h"
#include "win/common/window_text.h"
#include "win/common/wstr.h"
#include "win/controls/drop_list.h"
#include "win/controls/help_button.h"
#include "win/controls/spin_edit.h"
#include "win/dialogs/dialog_support.h"
#include "win/dialogs/system_cursors.h"
#include "win/i18n/translate_window.h"

namespace tv {

namespace {

// Returns a new font, a bold copy of `font`, which the caller owns; Init and WM_DPICHANGED hand it
// to boldFont_.
HFONT MakeBold(HFONT font) {
  LOGFONTW lf{};
  GetObjectW(font, sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&lf);
}

// EnumChildWindows callback that sets the font on each child with a redraw; returning TRUE keeps
// the enumeration going.
BOOL CALLBACK SetFontOf(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

// Sets the flag at `out` when a combo-like child has its list dropped and never clears it, so
// ComboDropped starts with the flag false.
BOOL CALLBACK NoteDropped(HWND child, LPARAM out) {
  if (TDropList::IsComboLike(child) && SendMessageW(child, CB_GETDROPPEDSTATE, 0, 0))
    *reinterpret_cast<bool*>(out) = true;
  return TRUE;
}

}  // namespace

// Compares the thread that owns the window under the point with the calling thread; when no window
// lies there, the result is false.
bool OwnWindowAt(POINT pt) {
  HWND under = WindowFromPoint(pt);
  return under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}

TMacroDlg::TMacroDlg(ActionDialogKind kind, MacroDlgContext context)
    : ctx_(std::move(context)), kind_(kind) {}

// Close and WM_DESTROY repeat both calls. With no hook set, SetRecording(false) only zeroes
// HookID, and RestoreSystemCursors returns at once when nothing is swapped, so a repeat does
// nothing further.
TMacroDlg::~TMacroDlg() {
  SetRecording(false);
  RestoreSystemCursors();
}

// Scales a size given at 96 dpi to dpi_, which Init and WM_DPICHANGED set.
int TMacroDlg::S(int size96) const { return ScaleForDpi(size96, dpi_); }

// closing_ is reset so the same object can be shown again after an earlier Close, and hwnd_ is
// cleared once the modal loop has ended. Only IDOK gives true, and Dispatch ends with IDOK only
// after SaveMacroAction has run on any action set.
bool TMacroDlg::ShowModal(HWND owner, const std::u16string* caption) {
  owner_ = owner;
  caption_ = caption;
  closing_ = false;
  const DWORD style = Sizeable() ? WS_THICKFRAME : 0;
  const INT_PTR result =
      RunEmptyDialog(owner, &TMacroDlg::Proc, reinterpret_cast<LPARAM>(this), style);
  hwnd_ = nullptr;
  return result == IDOK;
}

void TMacroDlg::SetRecording(bool on) {
  fRecording = on;
  if (on) {
    // A hook is set only when none is held yet and both a library and a window exist; if no id
    // results, fRecording drops back to false, so Recording() tells whether capture is really on.
    if (HookID == 0 && ctx_.hook && hwnd_) HookID = ctx_.hook->SetHook(hwnd_);
    if (HookID == 0) fRecording = false;
  } else {
    // HookID is zeroed even without a library, so a later call with on tries again.
    if (HookID != 0 && ctx_.hook) ctx_.hook->RemoveHook();
    HookID = 0;
  }
}

INT_PTR CALLBACK TMacroDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // DWLP_USER is still 0 before WM_INITDIALOG, so earlier messages return FALSE and get default
  // handling.
  auto* self = reinterpret_cast<TMacroDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<TMacroDlg*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    // hwnd_ must be set before Dispatch runs Init, which creates every child on this window.
    self->hwnd_ = hwnd;
  }
  if (!self) return FALSE;
  // No exception may cross the Windows callback; any exception is swallowed and the message
  // reported as unhandled.
  try {
    return self->Dispatch(msg, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

void TMacroDlg::Init() {
  // Takes the owner's resolution so the dialog matches the window it appears over, or its own when
  // there is no owner.
  dpi_ = DpiForWindow(owner_ ? owner_ : hwnd_);
  // The measure object keeps the old font selected, so it is dropped before font_ is replaced.
  measure_.reset();
  font_.reset(CreateMessageFont(dpi_));
  boldFont_.reset(MakeBold(Font()));
  const int captionTag = DialogCaptionText(kind_);
  SetTag(hwnd_, captionTag);
  SetWindowTextW(hwnd_, W(Texts().Text(captionTag)).c_str());
  picture_ = CreateChild(hwnd_, L"Static", L"", SS_OWNERDRAW, kIdPicture, nullptr);
  const int tipTag = DialogTipText(kind_);
  if (tipTag != 0) tip_ = AddLabel(tipTag);
  CreateFields();
  // The buttons are created after CreateFields, so the tab order runs from the fields to OK,
  // Cancel and Help.
  ok_ = CreateChild(hwnd_, L"Button", W(Texts().Text(txt::ButtonOk)), BS_DEFPUSHBUTTON | WS_TABSTOP,
                    IDOK, Font());
  SetTag(ok_, txt::ButtonOk);
  cancel_ = CreateChild(hwnd_, L"Button", W(Texts().Text(txt::ButtonCancel)),
                        BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, Font());
  SetTag(cancel_, txt::ButtonCancel);
  help_ = CreateHelpButton(hwnd_, kIdHelp, W(Texts().Text(txt::ButtonHelp)),
                           DialogHelpKeyword(kind_), Font());
  SetTag(help_, txt::ButtonHelp);
  // Layout(true) gives the window its final size before CenterOnOwner centres it.
  Layout(true);
  CenterOnOwner(hwnd_, owner_);
  // A caption from the caller replaces the kind's caption set above.
  if (caption_) SetWindowTextW(hwnd_, W(*caption_).c_str());
}

const FontMeasure& TMacroDlg::Measure() const {
  // Created on first use and kept until Init or WM_DPICHANGED resets it for a new font.
  if (!measure_) measure_ = std::make_unique<FontMeasure>(Font());
  return *measure_;
}

int TMacroDlg::LineHeight() const {
  const FontMeasure& measure = Measure();
  return measure.LineHeight();
}

// At least 23 pixels at 96 dpi, or a text line plus 8 when the font is taller.
int TMacroDlg::EditHeight() const { return std::max(S(23), LineHeight() + S(8)); }

int TMacroDlg::ComboHeight() const { return std::max(S(23), LineHeight() + S(8)); }

int TMacroDlg::TextWidth(HWND control) const {
  const FontMeasure& measure = Measure();
  return measure.Extent(WithoutAccelerator(WindowTextOf(control))).width;
}

// Items are the consecutive texts firstTag through firstTag+count-1. At 96 dpi, a widest item of
// 90 and a 17-pixel scroll bar give 90+12+17=119, so the 130 minimum wins.
int TMacroDlg::ComboWidth(int firstTag, int count) const {
  const FontMeasure& measure = Measure();
  int widest = 0;
  for (int i = 0; i < count; ++i)
    widest = std::max(widest, measure.Extent(Texts().Text(firstTag + i)).width);
  return std::max(S(130), widest + S(12) + SystemMetricForDpi(SM_CXVSCROLL, dpi_));
}

int TMacroDlg::WidestText(std::initializer_list<HWND> controls) const {
  int widest = 0;
  for (HWND c : controls) widest = std::max(widest, TextWidth(c));
  return widest;
}

int TMacroDlg::PlaceRow(int left, int top, int labelWidth, HWND label, HWND field, int fieldWidth,
                        int fieldHeight, HWND unit) {
  const int line = LineHeight();
  // The label is centred on the field: a 23-pixel field and a 15-pixel line put the label
  // (23-15)/2 = 4 pixels down.
  const int labelTop = top + (fieldHeight - line) / 2;
  if (label) PlaceChild(label, Rect::FromOriginSize({left, labelTop}, {labelWidth, line}));
  // An 8-pixel gap separates the label column from the field; without a label the field starts at
  // `left`.
  const int fieldLeft = label ? left + labelWidth + S(8) : left;
  // A combo box's height is its drop-down list's: give it room for the items.
  const bool combo = TDropList::IsComboLike(field);
  PlaceChild(field, Rect::FromOriginSize({fieldLeft, top},
                                         {fieldWidth, combo ? fieldHeight + S(160) : fieldHeight}));
  // The item height is the field height less 6, so a 23-pixel row gives 17 and the closed combo
  // fills the row. It is sent only when it differs, and never while measuring.
  const LRESULT itemHeight = fieldHeight - S(6);
  if (combo && !measuring_ &&
      SendMessageW(field, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) != itemHeight)
    SendMessageW(field, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
  if (unit) {
    PlaceChild(unit, Rect::FromOriginSize({fieldLeft + fieldWidth + S(6), labelTop},
                                          {TextWidth(unit) + S(2), line}));
  }
  return top + fieldHeight;
}

int TMacroDlg::ButtonWidth() const {
  const FontMeasure& measure = Measure();
  // At least 75 pixels at 96 dpi, or the widest caption plus 16; all three buttons share this one
  // width.
  int width = S(75);
  for (HWND b : {ok_, cancel_, help_})
    width = std::max(width, measure.Extent(WithoutAccelerator(WindowTextOf(b))).width + S(16));
  return width;
}

int TMacroDlg::ButtonHeight() const { return std::max(S(25), LineHeight() + S(10)); }

// At 96 dpi the tip starts at 10+64+12 = 86. Fields sit there under the tip or, for WideFields, at
// the margin under whichever of picture and tip ends lower. The bottom leaves room for the button
// row and a 14-pixel gap. While measuring, callers pass height 0 and replace the bottom with
// kMeasuring.
RECT TMacroDlg::FieldArea(int clientWidth, int clientHeight) const {
  const int m = S(10);
  const int pic = S(64);
  const int tipLeft = m + pic + S(12);
  int tipHeight = 0;
  if (tip_) {
    const FontMeasure& measure = Measure();
    tipHeight =
        measure.WrappedExtent(WithoutAccelerator(WindowTextOf(tip_)), clientWidth - tipLeft - m)
            .height;
  }
  RECT area{};
  area.left = WideFields() ? m : tipLeft;
  // Example at 96 dpi with a 30-pixel tip: wide fields start at max(74, 40)+10 = 84, the others at
  // 10+30+12 = 52.
  area.top = WideFields() ? std::max(m + pic, m + tipHeight) + S(10) : m + tipHeight + S(12);
  area.right = clientWidth - m;
  area.bottom = clientHeight - m - ButtonHeight() - S(14);
  return area;
}

void TMacroDlg::Layout(bool resize) {
  const int m = S(10);
  const SIZE design = DesignClientSize();
  if (resize) {
    // Measure at the design size, grow for what does not fit, then place for good.
    int width = std::max<int>(S(design.cx), 3 * ButtonWidth() + 2 * S(6) + 2 * m);
    int needed = 0;
    measuring_ = true;
    // Two passes are made because the first can widen the dialog, which rewraps the tip; the
    // second measures the fields under the new tip height at the new width.
    for (int pass = 0; pass < 2; ++pass) {
      RECT area = FieldArea(width, 0);
      area.bottom = kMeasuring;
      const POINT need = LayoutFields(area);
      // The content is at least as tall as the picture.
      const int contentBottom = std::max<int>(m + S(64), need.y);
      width = std::max<int>(width, need.x + m);
      // The height needed is the content, a 14-pixel gap, the buttons and the margin; the largest
      // of both passes is kept.
      needed = std::max(needed, contentBottom + S(14) + ButtonHeight() + m);
    }
    measuring_ = false;
    minClient_ = {width, needed};
    // Dialogs sized from their content take exactly what they need; the others keep the design
    // height unless the content needs more.
    const int height = HeightFromContent() ? needed : std::max(S(design.cy), needed);
    SetClientSize(hwnd_, width, height, dpi_);
  }
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Places the children for the client area the window has after sizing, not for the values
  // computed above.
  Place(client.right, client.bottom);
}

void TMacroDlg::Place(int clientWidth, int clientHeight) {
  const int m = S(10);
  const int pic = S(64);
  PlaceChild(picture_, Rect::FromOriginSize({m, m}, {pic, pic}));
  if (tip_) {
    const int tipLeft = m + pic + S(12);
    const FontMeasure& measure = Measure();
    const int tipHeight =
        measure.WrappedExtent(WithoutAccelerator(WindowTextOf(tip_)), clientWidth - tipLeft - m)
            .height;
    PlaceChild(tip_, Rect::FromOriginSize({tipLeft, m}, {clientWidth - tipLeft - m, tipHeight}));
  }
  LayoutFields(FieldArea(clientWidth, clientHeight));
  const int buttonWidth = ButtonWidth();
  const int buttonHeight = ButtonHeight();
  const int buttonTop = clientHeight - m - buttonHeight;
  // Buttons go from the right: Help at the margin, then Cancel and OK leftwards, 6 pixels apart.
  int x = clientWidth - m - buttonWidth;
  PlaceChild(help_, Rect::FromOriginSize({x, buttonTop}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + S(6);
  PlaceChild(cancel_, Rect::FromOriginSize({x, buttonTop}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + S(6);
  PlaceChild(ok_, Rect::FromOriginSize({x, buttonTop}, {buttonWidth, buttonHeight}));
  // The whole client area is erased and repainted after the children moved.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TMacroDlg::Close(int result) {
  // closing_ makes every Close after the first do nothing, so capture is stopped and EndDialog
  // called once per showing.
  if (closing_) return;
  closing_ = true;
  SetRecording(false);
  RestoreSystemCursors();
  EndDialog(hwnd_, result);
}

bool TMacroDlg::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

INT_PTR TMacroDlg::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  switch (msg) {
    case WM_INITDIALOG: {
      Init();
      UpdateUI();
      FormShow();
      HWND focus = InitialFocus();
      // Returning TRUE lets the dialog manager focus the first tab stop; after our own SetFocus,
      // FALSE must be returned so that choice is kept.
      if (!focus) return TRUE;
      SetFocus(focus);
      return FALSE;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (di->CtlID == kIdPicture) {
        FillRect(di->hDC, &di->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        DrawDialogPicture(di->hDC, di->rcItem, kind_);
        // The result of the owner-drawn picture goes through DWLP_MSGRESULT as well as the return
        // value.
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      // Clicks of the help button are consumed before OK and Cancel are checked.
      if (HelpButtonClicked(reinterpret_cast<HWND>(lParam))) return TRUE;
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        // CanAccept returning false keeps the dialog open; without an action nothing is saved, but
        // OK still closes with IDOK.
        if (!CanAccept()) return TRUE;
        if (fAction) SaveMacroAction();
        Close(IDOK);
        return TRUE;
      }
      // IDCANCEL comes from the Cancel button, and the dialog manager also sends it for Escape and
      // the close box.
      if (LOWORD(wParam) == IDCANCEL) {
        Close(IDCANCEL);
        return TRUE;
      }
      break;
    case WM_HELP: ApplicationHelp(DialogHelpKeyword(kind_)); return TRUE;
    case WM_DPICHANGED: {
      // The new resolution is the high word of wParam. The fonts are rebuilt in Init's order and
      // then pushed to every child before the subclass hears of it.
      dpi_ = HIWORD(wParam);
      measure_.reset();
      font_.reset(CreateMessageFont(dpi_));
      boldFont_.reset(MakeBold(Font()));
      EnumChildWindows(hwnd_, &SetFontOf, reinterpret_cast<LPARAM>(Font()));
      FontsChanged();
      UpdateUI();
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; Layout(true) then works out the size for the new
      // resolution.
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(true);
      return TRUE;
    }
    case WM_SIZE:
      // ok_ is null until Init has created the buttons, so size messages during creation are
      // ignored.
      if (Sizeable() && ok_) Place(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_GETMINMAXINFO:
      if (Sizeable() && minClient_.cx > 0) {
        // The limit is on the client area: sizing frames differ between systems, and a limit
        // on the window would leave a different client area on each.
        RECT window{}, client{};
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        // The frame is the window size minus the client size, added to the smallest client size: a
        // 400-pixel window with a 384-pixel client and a 350-pixel minimum gives 366.
        mmi->ptMinTrackSize = {minClient_.cx + (window.right - window.left) - client.right,
                               minClient_.cy + (window.bottom - window.top) - client.bottom};
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // Repeats Close's cleanup for a window that is destroyed without passing through Close.
      SetRecording(false);
      RestoreSystemCursors();
      break;
    default: break;
  }
  // Messages not returned above, including those that broke out of the switch, also go to the
  // subclass; a handled one stores its result in DWLP_MSGRESULT, as dialog procedures must.
  if (OnMessage(msg, wParam, lParam, result)) {
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

// --- controls ------------------------------------------------------------------------------------

HWND TMacroDlg::AddLabel(int tag) {
  // Id -1: labels are reached through the returned handle, not by id.
  HWND label = CreateChild(hwnd_, L"Static", W(Texts().Text(tag)), SS_LEFT, -1, Font());
  SetTag(label, tag);
  return label;
}

HWND TMacroDlg::AddPlainLabel(const std::wstring& text) {
  return CreateChild(hwnd_, L"Static", text, SS_LEFT, -1, Font());
}

HWND TMacroDlg::AddCombo(int id, int firstTag, int count) {
  HWND combo =
      TDropList::Create(hwnd_, id, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, Font());
  for (int i = 0; i < count; ++i)
    SendMessageW(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(W(Texts().Text(firstTag + i)).c_str()));
  // A firstTag of 0 leaves the combo untagged.
  if (firstTag) SetTag(combo, firstTag);
  // Selects the first item, so a new combo with items reads index 0.
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  return combo;
}

TStdSpinEdit* TMacroDlg::AddNumber(int id, const NumberRange& range) {
  HWND hwnd = TStdSpinEdit::Create(hwnd_, id, WS_VISIBLE | WS_TABSTOP);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  TStdSpinEdit* spin = TStdSpinEdit::From(hwnd);
  // When the window is not a spin edit, no range is applied and null is returned.
  if (!spin) return nullptr;
  spin->SetMin(range.min);
  spin->SetMax(range.max);
  spin->SetDefaultValue(range.def);
  spin->SetPosition(range.def);
  return spin;
}

HWND TMacroDlg::AddEdit(int id, DWORD style) {
  return CreateChild(hwnd_, L"Edit", L"", style | WS_TABSTOP, id, Font(), WS_EX_CLIENTEDGE);
}

HWND TMacroDlg::AddCheck(int id, int tag) {
  HWND check =
      CreateChild(hwnd_, L"Button", W(Texts().Text(tag)), BS_AUTOCHECKBOX | WS_TABSTOP, id, Font());
  SetTag(check, tag);
  return check;
}

HWND TMacroDlg::AddRadio(int id, int tag, bool firstOfGroup) {
  HWND radio =
      CreateChild(hwnd_, L"Button", W(Texts().Text(tag)),
                  BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0), id, Font());
  SetTag(radio, tag);
  return radio;
}

HWND TMacroDlg::AddGroup(int tag) {
  HWND group = CreateChild(hwnd_, L"Button", W(Texts().Text(tag)), BS_GROUPBOX, -1, Font());
  SetTag(group, tag);
  return group;
}

int TMacroDlg::ComboIndex(int id) const {
  // Gives CB_ERR (-1) when no item is selected.
  return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
}

void TMacroDlg::SetComboIndex(int id, int index) {
  SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool TMacroDlg::ComboDropped() const {
  bool dropped = false;
  EnumChildWindows(hwnd_, &NoteDropped, reinterpret_cast<LPARAM>(&dropped));
  return dropped;
}

int32_t TMacroDlg::Number(int id) const {
  TStdSpinEdit* spin = TStdSpinEdit::From(Item(id));
  // Gives 0 when the id does not belong to a spin edit.
  return spin ? spin->Position() : 0;
}

void TMacroDlg::SetNumber(int id, int64_t value) {
  if (TStdSpinEdit* spin = TStdSpinEdit::From(Item(id))) spin->SetPosition(value);
}

std::u16string TMacroDlg::TextOf(int id) const { return WindowTextOf(Item(id)); }

void TMacroDlg::SetTextOf(int id, const std::u16string& text) {
  SetWindowTextW(Item(id), W(text).c_str());
}

bool TMacroDlg::PointerInside() const {
  POINT pt{};
  GetCursorPos(&pt);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Counts the dialog's window rectangle and any dropped list of a child combo, since such a list
  // can reach past the dialog.
  return PtInRect(&r, pt) || ComboDropped();
}

void TMacroDlg::StayOnTop(bool on) {
  // Changes only the topmost band of the window, not its position, size or activation.
  SetWindowPos(hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace tv
