/*
 * Builds the spin edit as a composite of a child text box and an up-down control, with the value
 * and its text kept in SpinEditModel. Both children are subclassed so that their messages reach
 * ChildMessage. Arrow clicks, keys and the wheel go through Step or the model, then ShowText puts
 * the model's text into the box and Changed tells OnChange and the parent. `settingText_` tells
 * the box's own EN_CHANGE from the user's typing. The control's height is not the parent's choice:
 * WM_WINDOWPOSCHANGING replaces it with PreferredHeight.
 */
#include "win/controls/spin_edit.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/window_text.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

// The up-down control does not hold the value: it sits in the middle of a wide range and
// never moves, so that both arrows always answer.
constexpr int kUpDownMiddle = 16383;

// The high bit of GetKeyState is set while the key is down.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

bool TStdSpinEdit::Register() { return ControlClass<TStdSpinEdit>::Register(kSpinEditClass); }

HWND TStdSpinEdit::Create(HWND parent, int id, DWORD style) {
  return ControlClass<TStdSpinEdit>::Create(kSpinEditClass, parent, id, style, 60, 23);
}

TStdSpinEdit* TStdSpinEdit::From(HWND hwnd) {
  return ControlClass<TStdSpinEdit>::From(hwnd, kSpinEditClass);
}

// Runs from WM_CREATE, so `edit_` is null until then, and ShowText checks for that. Each child's
// subclass id matches its control id, and the data is `this`.
void TStdSpinEdit::CreateChildren() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, 0, 0, 10,
                          10, hwnd_, reinterpret_cast<HMENU>(1), instance, nullptr);
  upDown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_HOTTRACK,
                            0, 0, 10, 10, hwnd_, reinterpret_cast<HMENU>(2), instance, nullptr);
  SendMessageW(upDown_, UDM_SETRANGE32, static_cast<WPARAM>(-32768), 32767);
  SendMessageW(upDown_, UDM_SETPOS32, 0, kUpDownMiddle);
  SetWindowSubclass(edit_, &TStdSpinEdit::ChildProc, 1, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(upDown_, &TStdSpinEdit::ChildProc, 2, reinterpret_cast<DWORD_PTR>(this));
  // An empty box shows the default.
  model_.SetText(u"");
  ShowText();
}

namespace {

// Returns 0 when no DC or no metrics can be had; callers take 0 as "unknown".
int LineHeight(HWND hwnd, HGDIOBJ font) {
  int line = 0;
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) line = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  return line;
}

}  // namespace

// Before any WM_SETFONT, the box measures with the stock GUI font.
HGDIOBJ TStdSpinEdit::EditFont() const {
  return font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT);
}

// Fills the bands that WM_NCCALCSIZE took out of the client area above and below the text. It uses
// the brush the parent would give an edit, or a read-only box, so they look like part of the box.
// With a window 23 high, a border of 2 and a client from 5 to 18, the bands are rows 2 to 5 and 18
// to 21.
void TStdSpinEdit::PaintEditMargins() {
  RECT window{};
  GetWindowRect(edit_, &window);
  RECT client{};
  GetClientRect(edit_, &client);
  MapWindowPoints(edit_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  const int border = client.left;  // the frame is as wide at the top as at the sides
  const int bottom = window.bottom - window.top - border;
  // When the client area still reaches the frame at top and bottom, there are no bands to paint.
  if (client.top <= border && client.bottom >= bottom) return;
  HDC dc = GetWindowDC(edit_);
  if (!dc) return;
  const bool plain = IsWindowEnabled(edit_) && !(GetWindowLongW(edit_, GWL_STYLE) & ES_READONLY);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      hwnd_, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
      reinterpret_cast<LPARAM>(edit_)));
  if (!brush) brush = GetSysColorBrush(plain ? COLOR_WINDOW : COLOR_BTNFACE);
  const RECT above{client.left, border, client.right, client.top};
  const RECT below{client.left, client.bottom, client.right, bottom};
  if (above.bottom > above.top) FillRect(dc, &above, brush);
  if (below.bottom > below.top) FillRect(dc, &below, brush);
  ReleaseDC(edit_, dc);
}

// The height is at least 23 scaled and at least the line height plus 8 scaled.
int TStdSpinEdit::PreferredHeight() const {
  UINT dpi = DpiForWindow(hwnd_);
  const int line = LineHeight(hwnd_, EditFont());
  if (font_ && line > 0) {
    // The box is sized for its font: a font made for another resolution (a dialog on its way
    // to another monitor) brings its own scale.
    static const int line96 = [this] {
      UniqueGdiObject font96(CreateMessageFont(96));
      return LineHeight(hwnd_, font96.get());
    }();
    if (line96 > 0) dpi = static_cast<UINT>(MulDiv(96, line, line96));
  }
  return std::max(ScaleForDpi(23, dpi), line + ScaleForDpi(8, dpi));
}

// The arrows take the width of a scroll bar at the window's resolution, and the box takes the
// rest. At 60 wide with 17 for the arrows, the box is 43 and the arrows start at 43. A control
// narrower than the arrows leaves the box 0 wide.
void TStdSpinEdit::Layout() {
  RECT r{};
  GetClientRect(hwnd_, &r);
  const int arrows = SystemMetricForDpi(SM_CXVSCROLL, DpiForWindow(hwnd_));
  const int boxWidth = std::max(0, static_cast<int>(r.right) - arrows);
  SetWindowPos(edit_, nullptr, 0, 0, boxWidth, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(upDown_, nullptr, boxWidth, 0, std::min<int>(arrows, r.right), r.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TStdSpinEdit::ShowText() {
  // Skipped when the box already shows the text, so no EN_CHANGE is raised. The flag makes
  // WM_COMMAND ignore the EN_CHANGE from this set.
  if (!edit_ || WindowTextOf(edit_) == model_.Text()) return;
  settingText_ = true;
  SetWindowTextW(edit_, W(model_.Text()).c_str());
  settingText_ = false;
}

void TStdSpinEdit::SetPosition(int64_t value) {
  model_.SetPosition(value);
  ShowText();
}

void TStdSpinEdit::SetMin(int32_t value) {
  model_.SetMin(value);
  ShowText();
}

void TStdSpinEdit::SetMax(int32_t value) {
  model_.SetMax(value);
  ShowText();
}

// When the model changed the text, the caret is moved to its end.
void TStdSpinEdit::ShowUsedValue() {
  if (!model_.ShowUsedValue()) return;
  ShowText();
  const LRESULT end = GetWindowTextLengthW(edit_);
  SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
}

// OnChange runs first. The parent then gets EN_CHANGE with this control's id, as it would from a
// plain edit.
void TStdSpinEdit::Changed() {
  if (OnChange) OnChange();
  HWND parent = GetParent(hwnd_);
  if (parent) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd_)), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
}

void TStdSpinEdit::Step(bool up, bool shift, bool ctrl) {
  const int32_t step = model_.StepFor(shift, ctrl);
  if (up) {
    model_.StepUp(step);
  } else {
    model_.StepDown(step);
  }
  ShowText();
  Changed();
}

// OnMouseEnter fires only on the first move into either child. Leave tracking is asked for on the
// child under the mouse at each move.
void TStdSpinEdit::TrackMouse(HWND child) {
  if (!mouseInside_) {
    mouseInside_ = true;
    if (OnMouseEnter) OnMouseEnter();
  }
  TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, child, 0};
  TrackMouseEvent(&tme);
}

// A leave from one child is only a leave of the control when the cursor is outside the whole
// window.
void TStdSpinEdit::CheckMouseLeft() {
  if (!mouseInside_) return;
  POINT p{};
  GetCursorPos(&p);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  if (PtInRect(&r, p)) return;  // moved from the box onto the arrows or back
  mouseInside_ = false;
  if (OnMouseLeave) OnMouseLeave();
}

LRESULT CALLBACK TStdSpinEdit::ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<TStdSpinEdit*>(data);
  // The subclass is removed before the message is handled, and WM_NCDESTROY still goes on to
  // DefSubclassProc.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &TStdSpinEdit::ChildProc, id);
  LRESULT result = 0;
  try {
    if (self && self->ChildMessage(hwnd, msg, wParam, lParam, result)) return result;
  } catch (...) {
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

bool TStdSpinEdit::ChildMessage(HWND child, UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT& result) {
  // Returning false lets the child's own handling go on; true returns `result`. The first switch
  // applies to both children.
  switch (msg) {
    case WM_MOUSEMOVE: TrackMouse(child); return false;
    case WM_MOUSELEAVE: CheckMouseLeft(); return false;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      const WORD keys = GET_KEYSTATE_WPARAM(wParam);
      if (delta != 0) Step(delta > 0, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
      result = 0;
      return true;
    }
    default: break;
  }
  if (child != edit_) return false;
  switch (msg) {
    case WM_NCCALCSIZE: {
      // A one-line text box draws its text at the top of its client area; a box taller than
      // its font (the arrows and the neighbouring drop-downs set the height) keeps the text in
      // the middle by keeping the rows above and below out of the client area.
      result = DefSubclassProc(child, msg, wParam, lParam);
      RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
      // Spare rows beyond the line height and 2. A client of 19 with a line of 13 has 4 spare, so
      // 2 come off the top and 2 off the bottom. With 5 spare, 2 come off the top and 3 off the
      // bottom. One spare row is left alone.
      const int spare = (client->bottom - client->top) - (LineHeight(edit_, EditFont()) + 2);
      if (spare > 1) {
        client->top += spare / 2;
        client->bottom -= spare - spare / 2;
      }
      return true;
    }
    case WM_NCPAINT:
      result = DefSubclassProc(child, msg, wParam, lParam);
      PaintEditMargins();
      return true;
    case WM_NCHITTEST: {
      // The rows kept out of the client area still belong to the text: a click there puts the
      // caret in the box.
      result = DefSubclassProc(child, msg, wParam, lParam);
      if (result == HTNOWHERE || result == HTBORDER) {
        RECT r{};
        GetWindowRect(edit_, &r);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&r, p)) result = HTCLIENT;
      }
      return true;
    }
    case WM_CHAR: {
      const auto c = static_cast<char16_t>(wParam);
      // Ctrl+A selected the text at its key press; its character would only beep.
      if (c == 0x01) {
        result = 0;
        return true;
      }
      // Control characters other than Backspace are the box's own editing keys (Ctrl+C, ...).
      if (c < u' ' && c != u'\b') return false;
      DWORD start = 0;
      SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      // The model decides by the character and where the selection starts; a rejected character is
      // swallowed.
      if (SpinEditModel::AcceptsChar(c, start)) return false;
      result = 0;
      return true;
    }
    case WM_KEYDOWN: {
      const bool shift = KeyHeld(VK_SHIFT);
      const bool ctrl = KeyHeld(VK_CONTROL);
      switch (wParam) {
        case VK_UP: Step(true, shift, ctrl); break;
        case VK_DOWN: Step(false, shift, ctrl); break;
        case VK_PRIOR:
          // Page Up jumps to the maximum and Page Down to the minimum, each then shown and
          // reported like a step.
          model_.SetPosition(model_.Max());
          ShowText();
          Changed();
          break;
        case VK_NEXT:
          model_.SetPosition(model_.Min());
          ShowText();
          Changed();
          break;
        case 'A':
          // Select all, as text boxes do (not every system's edit control knows the key).
          if (!ctrl || KeyHeld(VK_MENU)) return false;
          SendMessageW(edit_, EM_SETSEL, 0, -1);
          break;
        default: return false;
      }
      result = 0;
      return true;
    }
    case WM_KILLFOCUS: {
      const std::u16string before = model_.Text();
      // Leaving may rewrite the text; only a real change is shown and reported. The box still gets
      // its own focus handling.
      model_.Leave();
      if (model_.Text() != before) {
        ShowText();
        Changed();
      }
      return false;
    }
    default: return false;
  }
}

LRESULT TStdSpinEdit::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: CreateChildren(); return 0;
    case WM_SIZE: Layout(); return 0;
    case WM_WINDOWPOSCHANGING: {
      // The control is as high as its text box, whatever its parent asks for.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Only a size change is overridden; a pure move keeps its position.
      if (!(pos->flags & SWP_NOSIZE)) pos->cy = PreferredHeight();
      return 0;
    }
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (edit_) {
        SendMessageW(edit_, WM_SETFONT, wParam, lParam);
        // SWP_FRAMECHANGED makes the box recompute its margins in WM_NCCALCSIZE with the new line
        // height.
        SetWindowPos(edit_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        // Resizes to the new font's height at once, keeping the width.
        SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, PreferredHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_ENABLE:
      EnableWindow(edit_, static_cast<BOOL>(wParam));
      EnableWindow(upDown_, static_cast<BOOL>(wParam));
      // Redraws the frame too, so the margin bands repaint in the brush for the new state.
      RedrawWindow(edit_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return 0;
    case WM_SETFOCUS: SetFocus(edit_); return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return SendMessageW(edit_, msg, wParam, lParam);
    case WM_SETTEXT:
      // The text goes through the model, so the box may show something other than what was given.
      // No change is reported.
      model_.SetText(U(reinterpret_cast<const wchar_t*>(lParam)));
      ShowText();
      return TRUE;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      const WORD keys = GET_KEYSTATE_WPARAM(wParam);
      if (delta != 0) Step(delta > 0, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->hwndFrom == upDown_ && hdr->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(lParam);
        Step(ud->iDelta > 0, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL));
        // Returning TRUE keeps the up-down at its middle position, so it never reaches an end of
        // its range.
        return TRUE;  // the arrows keep their position
      }
      break;
    }
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_CHANGE && !settingText_) {
        // When the model answers with a value, its text replaces what was typed. Every user edit
        // is reported.
        if (auto shown = model_.TextChanged(WindowTextOf(edit_))) ShowText();
        Changed();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // The box draws like any edit of the dialog it sits in.
      if (HWND parent = GetParent(hwnd_)) return SendMessageW(parent, msg, wParam, lParam);
      break;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace tv
