/*
 * Implements the drop list as two windows that share one TDropList through GWLP_USERDATA. The
 * field window (Proc, Handle) paints the closed control and answers CB_ and WM_ messages. The
 * popup rows window (RowsProc, HandleRows) is made on the first Open and paints and tracks the
 * open list. The field's WM_NCCREATE allocates the object and its WM_NCDESTROY frees it. Rows and
 * the choice live in DropListModel; the object adds view state: hot_ (the highlighted row while
 * open), top_ (the first visible row), visibleRows_, and chosenWhenOpened_ for a cancelled close.
 */
#include "win/controls/drop_list.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <new>

#include "win/common/dpi.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"
#include "win/controls/drop_list_accessible.h"

namespace tv {

namespace {

constexpr wchar_t kRowsClass[] = L"TvDropListRows";
// Characters typed further apart than this start a new search.
constexpr DWORD kTypeAheadPauseMs = 1000;

// Left and Right act as Up and Down. Other keys return false, and WM_KEYDOWN then does nothing
// with them.
bool KeyFor(WPARAM vk, DropListKey& key) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT: key = DropListKey::Up; return true;
    case VK_DOWN:
    case VK_RIGHT: key = DropListKey::Down; return true;
    case VK_PRIOR: key = DropListKey::PageUp; return true;
    case VK_NEXT: key = DropListKey::PageDown; return true;
    case VK_HOME: key = DropListKey::Home; return true;
    case VK_END: key = DropListKey::End; return true;
    default: return false;
  }
}

// Succeeds both when the class is new and when it is already registered in this process, so
// Register may run before every Create.
bool RegisterOnce(const wchar_t* name, WNDPROC proc, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A null window never matches. The name is compared without regard to case.
bool HasClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[32] = {};
  return hwnd && GetClassNameW(hwnd, cls, 32) && lstrcmpiW(cls, name) == 0;
}

// Copies a text into a caller's buffer of `size` characters (the terminator included);
// returns the characters copied.
LRESULT CopyShownText(const std::wstring& text, wchar_t* out, size_t size) {
  // A null or zero-size buffer gets nothing and the call returns 0. Example: "abc" into a buffer
  // of size 3 copies "ab" plus the terminator and returns 2.
  if (!out || size == 0) return 0;
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.c_str(), n, out);
  out[n] = L'\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

// CS_SAVEBITS on the rows class lets the system keep the screen image under the popup, which is
// shown and hidden often. CS_DROPSHADOW gives it a shadow.
bool TDropList::Register() {
  return RegisterOnce(kDropListClass, &TDropList::Proc, CS_DBLCLKS) &&
         RegisterOnce(kRowsClass, &TDropList::RowsProc, CS_DROPSHADOW | CS_SAVEBITS);
}

// The placeholder height 200 reaches WM_CREATE as cy and becomes droppedHeight_; the window then
// shrinks to its closed height. The font is sent afterwards, so WM_SETFONT measures and fits
// again.
HWND TDropList::Create(HWND parent, int id, DWORD style, HFONT font) {
  if (!Register()) return nullptr;
  HWND hwnd = CreateWindowExW(0, kDropListClass, L"", WS_CHILD | style, 0, 0, 100, 200, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd && font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

// The class is checked first, because other windows may keep something else in GWLP_USERDATA.
TDropList* TDropList::From(HWND hwnd) {
  if (!HasClass(hwnd, kDropListClass)) return nullptr;
  return reinterpret_cast<TDropList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool TDropList::IsComboLike(HWND hwnd) {
  return HasClass(hwnd, L"ComboBox") || HasClass(hwnd, kDropListClass);
}

// Messages that arrive before WM_NCCREATE find no object and go to DefWindowProcW. WM_NCCREATE
// itself continues into Handle, whose default passes it to DefWindowProcW.
LRESULT CALLBACK TDropList::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TDropList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = new (std::nothrow) TDropList();
    // Returning FALSE from WM_NCCREATE makes CreateWindowExW fail when the object cannot be
    // allocated.
    if (!self) return FALSE;
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  // Exceptions, such as a failed string allocation, are stopped here so they never unwind through
  // the system's callback. The message then gets default handling.
  try {
    if (!(self->Filter && self->Filter(msg, wParam, lParam, result)))
      result = self->Handle(msg, wParam, lParam);
  } catch (...) {
    result = DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  // The rows window is destroyed before delete, so RowsProc can still clear rows_ on the live
  // object during its WM_NCDESTROY.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (self->rows_) DestroyWindow(self->rows_);
    delete self;
  }
  return result;
}

// Open passes `this` as lpCreateParams. WM_NCCREATE stores it and sets rows_ at once, so messages
// sent during creation already see the list window. This window never frees the object; the field
// window owns it.
LRESULT CALLBACK TDropList::RowsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* creator = static_cast<TDropList*>(
        reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
    if (creator) creator->rows_ = hwnd;
  }
  auto* self = reinterpret_cast<TDropList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || msg == WM_NCDESTROY) {
    if (self && self->rows_ == hwnd) self->rows_ = nullptr;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  try {
    return self->HandleRows(msg, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

UINT TDropList::Dpi() const { return DpiForWindow(hwnd_); }

// The closed control is fieldHeight_ plus this 6 px frame, scaled for the window's DPI
// (ClosedHeight).
int TDropList::ClosedFrame() const { return ScaleForDpi(6, Dpi()); }

int TDropList::ButtonWidth() const { return SystemMetricForDpi(SM_CXVSCROLL, Dpi()); }

// 13 is used only when no DC or no text metrics can be had. Example: a font with tmHeight 15 gives
// rows 15 high and a field of 15 plus 2 scaled pixels.
void TDropList::Measure() {
  // As a ComboBox: rows as high as the font, the closed field a little higher.
  int height = 13;
  if (HDC dc = GetDC(hwnd_)) {
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) height = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  rowHeight_ = height;
  fieldHeight_ = height + ScaleForDpi(2, Dpi());
}

// SetWindowPos raises WM_WINDOWPOSCHANGING, which stores the height back into droppedHeight_ and
// swaps in ClosedHeight(). The max keeps the asked height positive.
void TDropList::FitHeight() {
  // Placed again with its open list's height, the control takes the closed height it now has.
  RECT r{};
  GetWindowRect(hwnd_, &r);
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, std::max(droppedHeight_, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The notice uses the ComboBox layout: the control ID in the low word, the CBN_ code in the high
// word, and the control's window in lParam. SendMessageW runs the parent's handler before this
// returns.
void TDropList::Notify(WORD code) const {
  if (HWND parent = GetParent(hwnd_)) {
    SendMessageW(parent, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd_)), code),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
}

// Returns early when model_.Select refuses the row, and then nothing is repainted or announced.
void TDropList::Choose(int row, bool notify) {
  // The own text stays for when no row is chosen again (Esc in the open list).
  if (!model_.Select(row)) return;
  InvalidateRect(hwnd_, nullptr, FALSE);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
  if (notify) Notify(CBN_SELCHANGE);
}

void TDropList::MoveByKey(DropListKey key) {
  // While open, the move starts from the hot row and a page is the visible rows. While closed, it
  // starts from the chosen row and a page is min(Count, minVisible_). Example: 50 rows with
  // minVisible_ 30 give a page of 30.
  const int from = dropped_ ? hot_ : model_.Selected();
  const int page = dropped_ ? visibleRows_ : std::min(model_.Count(), minVisible_);
  const int row = model_.RowForKey(key, from, page);
  if (row == DropListModel::kNone) return;
  if (dropped_) SetHot(row);
  // The row is chosen even while the list is open, so every key step sends CBN_SELCHANGE.
  Choose(row, true);
}

void TDropList::Open() {
  // Does nothing when the list is already open or the control is disabled. CBN_DROPDOWN is sent
  // before the list is made and measured, so the parent can still change the rows.
  if (dropped_ || !IsWindowEnabled(hwnd_)) return;
  Notify(CBN_DROPDOWN);
  if (!rows_) {
    // No owner-less top-level window: the list belongs to the control's top-level window.
    rows_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kRowsClass, L"",
                            WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 10, 10, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!rows_) return;
  }
  RECT field{};
  GetWindowRect(hwnd_, &field);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // WS_BORDER adds one border at the top and one at the bottom of the list.
  const int frame = 2 * GetSystemMetrics(SM_CYBORDER);
  int rows = model_.RowsToShow(minVisible_);
  const int below = static_cast<int>(work.bottom - field.bottom) - frame;
  const int above = static_cast<int>(field.top - work.top) - frame;
  // The list opens upward only when its rows do not fit below and there is more room above.
  // Example: rowHeight_ 16 and 20 rows need 320. With 200 below and 500 above it opens up and
  // keeps min(20, 500/16 = 31) = 20 rows. With 200 below and 150 above it opens down with 200/16 =
  // 12 rows.
  const bool up = rows * rowHeight_ > below && above > below;
  // Both maxes keep at least one row when there is no room at all.
  rows = std::max(1, std::min(rows, std::max(up ? above : below, rowHeight_) / rowHeight_));
  visibleRows_ = rows;
  const int height = rows * rowHeight_ + frame;
  const int top = up ? field.top - height : field.bottom;
  // Saved so that Close(false) can restore the choice the list opened with.
  chosenWhenOpened_ = model_.Selected();
  hot_ = chosenWhenOpened_;
  // The chosen row opens at the top, with the rows after it below.
  top_ = DropListModel::TopToShow(hot_, std::max(hot_, 0), visibleRows_, model_.Count());
  // The scroll range is set before the window is shown, so the scroll bar is right when it first
  // appears.
  UpdateScrollBar();
  SetWindowPos(rows_, HWND_TOPMOST, field.left, top, field.right - field.left, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  dropped_ = true;
  // With the capture, every mouse message goes to HandleRows, even for clicks outside the list, so
  // a click elsewhere can close it. The list never activates, so the focus and the keys stay with
  // the field.
  SetCapture(rows_);
  InvalidateRect(hwnd_, nullptr, FALSE);
  InvalidateRect(rows_, nullptr, FALSE);
}

void TDropList::Close(bool accept) {
  if (!dropped_) return;
  // dropped_ is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes calls
  // Close(false), which returns at once instead of closing twice.
  dropped_ = false;
  ShowWindow(rows_, SW_HIDE);
  if (GetCapture() == rows_) ReleaseCapture();
  // Accepting commits the hot row. A cancel, or an accept with no hot row, restores
  // chosenWhenOpened_.
  Choose(accept && hot_ != DropListModel::kNone ? hot_ : chosenWhenOpened_, true);
  InvalidateRect(hwnd_, nullptr, FALSE);
  Notify(CBN_CLOSEUP);
  Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

std::wstring TDropList::ShownText() const {
  // The chosen row's text comes first; text_ is shown only while no row is chosen.
  if (const DropListModel::Row* row = model_.At(model_.Selected())) return W(row->text);
  return text_;
}

void TDropList::PaintField(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
  const bool focused = GetFocus() == hwnd_ && !dropped_;
  // The two low style bits hold the ComboBox kind. CBS_DROPDOWNLIST draws as a read-only themed
  // button; CBS_DROPDOWN draws as a bordered white field.
  const bool listStyle = (GetWindowLongW(hwnd_, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
  RECT inner = client;
  RECT button{};
  HTHEME theme = OpenThemeData(hwnd_, VSCLASS_COMBOBOX);
  if (theme) {
    if (IsThemeBackgroundPartiallyTransparent(theme, CP_READONLY, CBRO_NORMAL))
      DrawThemeParentBackground(hwnd_, dc, &client);
    if (listStyle) {
      const int state = !enabled ? CBRO_DISABLED : dropped_ ? CBRO_PRESSED : CBRO_NORMAL;
      DrawThemeBackground(theme, dc, CP_READONLY, state, &client, nullptr);
    } else {
      FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
      const int state = !enabled ? CBB_DISABLED : focused ? CBB_FOCUSED : CBB_NORMAL;
      DrawThemeBackground(theme, dc, CP_BORDER, state, &client, nullptr);
    }
    InflateRect(&inner, -ScaleForDpi(1, Dpi()), -ScaleForDpi(1, Dpi()));
    button = inner;
    // The button is as wide as a scroll bar, but never starts left of the inner area on a narrow
    // control.
    button.left = std::max(inner.left, inner.right - ButtonWidth());
    const int state = !enabled ? CBXSR_DISABLED : dropped_ ? CBXSR_PRESSED : CBXSR_NORMAL;
    DrawThemeBackground(theme, dc, CP_DROPDOWNBUTTONRIGHT, state, &button, nullptr);
    CloseThemeData(theme);
  } else {
    // BF_ADJUST shrinks `inner` by the sunken edge, so the button and the text sit inside it.
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    button = inner;
    button.left = std::max(inner.left, inner.right - ButtonWidth());
    DrawFrameControl(dc, &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (dropped_ ? DFCS_PUSHED | DFCS_FLAT : 0) |
                         (enabled ? 0 : DFCS_INACTIVE));
    RECT field = inner;
    field.right = button.left;
    FillRect(dc, &field, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  RECT text = inner;
  text.right = button.left;
  const int gap = ScaleForDpi(1, Dpi());
  InflateRect(&text, -gap, -gap);
  // A focused closed list field is filled with the highlight colour. `focused` is false while the
  // list is open.
  if (focused && listStyle) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!enabled                 ? COLOR_GRAYTEXT
                               : focused && listStyle   ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
  RECT words = text;
  words.left += ScaleForDpi(2, Dpi());
  const std::wstring shown = ShownText();
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &words,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  // The focus rectangle is left out while the window's UI state hides focus cues.
  if (focused && !(SendMessageW(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
    DrawFocusRect(dc, &text);
}

void TDropList::PaintRows(HDC dc) {
  RECT client{};
  GetClientRect(rows_, &client);
  HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const int pad = ScaleForDpi(2, Dpi());
  // A slot is painted for each row that shows even in part, and slot 0 always. Slots past the last
  // row are filled plainly. Example: a client 100 high with rows 16 high paints slots 0 to 6,
  // because 6*16 = 96 < 100.
  for (int i = 0; i * rowHeight_ < client.bottom || i == 0; ++i) {
    RECT r{client.left, i * rowHeight_, client.right, (i + 1) * rowHeight_};
    const int index = top_ + i;
    const DropListModel::Row* row = model_.At(index);
    const bool hot = row && index == hot_;
    FillRect(dc, &r, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (!row) continue;
    SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT words = r;
    words.left += pad;
    words.right -= pad;
    const std::wstring text = W(row->text);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &words,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
}

int TDropList::RowAt(POINT client) const {
  RECT r{};
  GetClientRect(rows_, &r);
  // Under capture, points can lie anywhere, including on the scroll bar. Those points, and points
  // below the last row, give kNone.
  if (!PtInRect(&r, client)) return DropListModel::kNone;
  const int row = top_ + static_cast<int>(client.y) / std::max(1, rowHeight_);
  return model_.At(row) ? row : DropListModel::kNone;
}

void TDropList::SetHot(int row) {
  if (row == hot_) return;
  hot_ = row;
  // TopToShow is given the current top, so the list scrolls only as far as it must to show the new
  // hot row.
  ScrollTo(DropListModel::TopToShow(hot_, top_, visibleRows_, model_.Count()));
  if (rows_) InvalidateRect(rows_, nullptr, FALSE);
}

void TDropList::ScrollTo(int top) {
  // Callers pass unclamped values, such as Count() for SB_BOTTOM or a wheel step past either end.
  // TopToShow is given kNone as the row, so only top, visibleRows_ and Count() decide the result.
  top = DropListModel::TopToShow(DropListModel::kNone, top, visibleRows_, model_.Count());
  if (top == top_) return;
  top_ = top;
  UpdateScrollBar();
  if (rows_) InvalidateRect(rows_, nullptr, FALSE);
}

// The range is 0..Count()-1 with a page of visibleRows_, so the thumb sits at top_. The bar is
// hidden when every row fits.
void TDropList::UpdateScrollBar() {
  if (!rows_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, model_.Count() - 1);
  si.nPage = static_cast<UINT>(visibleRows_);
  si.nPos = top_;
  SetScrollInfo(rows_, SB_VERT, &si, TRUE);
  ShowScrollBar(rows_, SB_VERT, model_.Count() > visibleRows_);
}

LRESULT TDropList::HandleRows(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The list never takes activation, so the focus and keyboard stay with the field.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(rows_, &ps);
      PaintRows(dc);
      EndPaint(rows_, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int row = RowAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Moves outside any row leave the hot row as it was.
      if (row != DropListModel::kNone) SetHot(row);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client{};
      GetClientRect(rows_, &client);
      // A point inside the client area does nothing here.
      if (PtInRect(&client, p)) return 0;  // the row is taken when the button comes up
      POINT screen = p;
      ClientToScreen(rows_, &screen);
      RECT window{};
      GetWindowRect(rows_, &window);
      // A point outside the client area but inside the window is the scroll bar or the border. The
      // capture is released so the default non-client handling can track the mouse in its own
      // loop; scrolling_ keeps the resulting WM_CAPTURECHANGED from closing the list. A right
      // press there, or any press outside the window, cancels.
      if (msg != WM_RBUTTONDOWN && PtInRect(&window, screen)) {
        // The scroll bar: it tracks the mouse itself, then the list takes it back.
        scrolling_ = true;
        ReleaseCapture();
        SendMessageW(rows_, WM_NCLBUTTONDOWN, SendMessageW(rows_, WM_NCHITTEST, 0,
                                                           MAKELPARAM(screen.x, screen.y)),
                     MAKELPARAM(screen.x, screen.y));
        scrolling_ = false;
        if (dropped_) SetCapture(rows_);
        return 0;
      }
      Close(false);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int row = RowAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (row != DropListModel::kNone) {
        // hot_ is set directly, because SetHot would only scroll and repaint a list that is about
        // to close.
        hot_ = row;
        Close(true);
      }
      // Else the press that opened the list, or one beside it: the list stays open.
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Partial deltas from fine-step wheels are kept in wheelRest_ until they make a whole notch.
      // Example: two deltas of 60 give 0 notches with 60 kept, then 1 notch with 0 kept.
      // wheelRest_ is shared with the closed field's wheel handling.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= notches * WHEEL_DELTA;
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // A positive delta scrolls toward the top. The line count is capped at 100, so a
      // WHEEL_PAGESCROLL setting moves 100 rows. It stays 3 if the setting cannot be read.
      ScrollTo(top_ - notches * static_cast<int>(std::min<UINT>(lines, 100)));
      return 0;
    }
    case WM_VSCROLL: {
      int top = top_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visibleRows_; break;
        case SB_PAGEDOWN: top += visibleRows_; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = model_.Count(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si{};
          si.cbSize = sizeof(si);
          si.fMask = SIF_TRACKPOS;
          // The thumb position is read with SIF_TRACKPOS, which gives the full 32-bit value rather
          // than the 16-bit one in wParam.
          GetScrollInfo(rows_, SB_VERT, &si);
          top = si.nTrackPos;
          break;
        }
        default: break;
      }
      ScrollTo(top);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the list, except while the scroll bar is
      // tracking the mouse.
      if (!scrolling_ && reinterpret_cast<HWND>(lParam) != rows_) Close(false);
      return 0;
    default: break;
  }
  return DefWindowProcW(rows_, msg, wParam, lParam);
}

bool TDropList::HandleComboMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // wParam and lParam are read as a row index and a string for every message, but each case uses
  // only what its message carries. Unhandled CB_ messages return false and go on to Handle's own
  // switch.
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const auto* text = reinterpret_cast<const wchar_t*>(lParam);
  switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      // A null string adds an empty row. The result is the model's answer for the new row.
      const std::u16string row = text ? U(text) : std::u16string();
      result = msg == CB_ADDSTRING ? model_.Add(row) : model_.Insert(index, row);
      if (dropped_) UpdateScrollBar();
      break;
    }
    case CB_DELETESTRING:
      result = model_.Remove(index);
      // A refused removal answers CB_ERR.
      if (result == DropListModel::kNone) result = CB_ERR;
      if (dropped_) UpdateScrollBar();
      break;
    case CB_RESETCONTENT:
      // The text_ shown while no row is chosen is cleared too, so the field shows nothing.
      model_.Clear();
      text_.clear();
      hot_ = DropListModel::kNone;
      top_ = 0;
      result = TRUE;
      break;
    case CB_SETCURSEL:
      // Only -1 takes the choice away; a row past the end leaves it.
      model_.Select(index);
      if (index == -1) text_.clear();
      if (dropped_) SetHot(model_.Selected());
      NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
      // Answers CB_ERR for -1 and for indexes out of range, otherwise the new choice.
      result = index < 0 || index >= model_.Count() ? CB_ERR : model_.Selected();
      break;
    case CB_GETCURSEL: result = model_.Selected(); break;
    case CB_GETCOUNT: result = model_.Count(); break;
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT: {
      const DropListModel::Row* row = model_.At(index);
      if (!row) {
        result = CB_ERR;
      } else if (msg == CB_GETLBTEXTLEN) {
        result = static_cast<LRESULT>(row->text.size());
      } else {
        // The caller's buffer holds the whole text, as CB_GETLBTEXTLEN said.
        result = CopyShownText(W(row->text), reinterpret_cast<wchar_t*>(lParam), row->text.size() + 1);
      }
      break;
    }
    case CB_SETITEMDATA:
      result = model_.SetData(index, static_cast<intptr_t>(lParam)) ? TRUE : CB_ERR;
      break;
    case CB_GETITEMDATA: {
      const DropListModel::Row* row = model_.At(index);
      result = row ? static_cast<LRESULT>(row->data) : CB_ERR;
      break;
    }
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      // `index` is the row the model search starts from. A null string searches for an empty one.
      // CB_SELECTSTRING chooses the found row without sending CBN_SELCHANGE.
      const std::u16string wanted = text ? U(text) : std::u16string();
      const int found = msg == CB_FINDSTRINGEXACT ? model_.FindExact(wanted, index)
                                                  : model_.FindPrefix(wanted, index);
      if (msg == CB_SELECTSTRING && found != DropListModel::kNone) Choose(found, false);
      result = found == DropListModel::kNone ? CB_ERR : found;
      break;
    }
    case CB_SETMINVISIBLE:
      // Values of 0 or below leave minVisible_ as it was and answer FALSE.
      if (index > 0) minVisible_ = index;
      result = index > 0 ? TRUE : FALSE;
      break;
    case CB_GETMINVISIBLE: result = minVisible_; break;
    case CB_GETDROPPEDSTATE: result = dropped_ ? TRUE : FALSE; break;
    case CB_GETTOPINDEX: result = top_; break;
    case CB_SHOWDROPDOWN:
      wParam ? Open() : Close(false);
      result = TRUE;
      break;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      result = r ? CB_OKAY : CB_ERR;
      if (!r) break;
      GetWindowRect(hwnd_, r);
      // The rectangle reaches down to the height the control was placed with, or to its closed
      // height if that is larger. Example: placed at 200 with a closed height of 23, bottom = top
      // + 200.
      r->bottom = r->top + std::max(droppedHeight_, ClosedHeight());
      break;
    }
    // -1 asks for the field height; any other index gets the one row height.
    case CB_GETITEMHEIGHT: result = index == -1 ? fieldHeight_ : rowHeight_; break;
    case CB_SETITEMHEIGHT: {
      const int height = static_cast<int>(lParam);
      // Only heights from 1 to 255 are taken. A new field height refits the control at once; a new
      // row height is used at the next Open and paint.
      result = height > 0 && height <= 255 ? CB_OKAY : CB_ERR;
      if (result == CB_ERR) break;
      if (index == -1) {
        fieldHeight_ = height;
        FitHeight();
      } else {
        rowHeight_ = height;
      }
      break;
    }
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
      // Filled only when cbSize matches. rcItem is the client area minus the button.
      result = info && info->cbSize == sizeof(COMBOBOXINFO) ? TRUE : FALSE;
      if (!result) break;
      GetClientRect(hwnd_, &info->rcItem);
      info->rcButton = info->rcItem;
      info->rcButton.left = std::max(info->rcItem.left, info->rcItem.right - ButtonWidth());
      info->rcItem.right = info->rcButton.left;
      info->stateButton = dropped_ ? STATE_SYSTEM_PRESSED : 0;
      info->hwndCombo = hwnd_;
      info->hwndItem = nullptr;  // no edit box
      info->hwndList = rows_;
      break;
    }
    default: return false;
  }
  // These messages change the rows or the choice, so the field, and the list while open, are
  // repainted.
  if (msg == CB_ADDSTRING || msg == CB_INSERTSTRING || msg == CB_DELETESTRING ||
      msg == CB_RESETCONTENT || msg == CB_SETCURSEL) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    if (rows_ && dropped_) InvalidateRect(rows_, nullptr, FALSE);
  }
  return true;
}

LRESULT TDropList::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The CB_GETEDITSEL..CB_GETCOMBOBOXINFO range covers the ComboBox messages. Any of them that
  // HandleComboMessage leaves falls through to the switch below.
  if (msg >= CB_GETEDITSEL && msg <= CB_GETCOMBOBOXINFO &&
      HandleComboMessage(msg, wParam, lParam, result))
    return result;
  switch (msg) {
    case WM_CREATE: {
      // Made as high as its open list, as a ComboBox is.
      droppedHeight_ = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
      Measure();
      FitHeight();
      return 0;
    }
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      Measure();
      FitHeight();
      if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Every resize stores the asked height as droppedHeight_ and swaps in the closed height; the
    // width passes through unchanged.
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!(pos->flags & SWP_NOSIZE)) {
        droppedHeight_ = pos->cy;
        pos->cy = ClosedHeight();
      }
      return 0;
    }
    case WM_SIZE: InvalidateRect(hwnd_, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PAINTSTRUCT ps{};
      HDC dc = msg == WM_PAINT ? BeginPaint(hwnd_, &ps) : reinterpret_cast<HDC>(wParam);
      PaintField(dc);
      if (msg == WM_PAINT) EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus closes an open list as a cancel.
      Close(false);
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (!wParam) Close(false);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_CANCELMODE: Close(false); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // While the list is open, Enter and Esc close it instead of the dialog.
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      if (dropped_ && m && m->message == WM_KEYDOWN &&
          (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN: {
      DropListKey key{};
      if (wParam == VK_F4) {
        // F4 opens the list, or closes it accepting the hot row.
        Toggle();
      } else if (dropped_ && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        Close(wParam == VK_RETURN);
      } else if (KeyFor(wParam, key)) {
        MoveByKey(key);
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // The key still goes on: a released Alt must not open the window menu after it.
      if (wParam == VK_DOWN || wParam == VK_UP) Toggle();
      break;
    case WM_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      // Control characters such as Tab, Enter, Esc and Backspace are ignored.
      if (c < L' ') return 0;
      const DWORD now = static_cast<DWORD>(GetMessageTime());
      // The unsigned subtraction stays right when the message time wraps. Example: characters at
      // 5000 and 5400 continue one search; one at 6600 starts a new search.
      const bool fresh = now - lastCharTime_ > kTypeAheadPauseMs;
      lastCharTime_ = now;
      const int from = dropped_ ? hot_ : model_.Selected();
      const int row = model_.TypeAhead(static_cast<char16_t>(c), from, fresh);
      if (row != DropListModel::kNone) {
        if (dropped_) SetHot(row);
        Choose(row, true);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The open list scrolls. The closed field changes the choice by whole notches.
      if (dropped_) return HandleRows(msg, wParam, lParam);
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= notches * WHEEL_DELTA;
      if (notches) Choose(model_.RowForWheel(notches, model_.Selected()), true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      if (GetFocus() != hwnd_) return 0;  // the focus went elsewhere (a dialog's check)
      // In CBS_DROPDOWN style, a press left of the arrow (the button width plus 2 scaled pixels)
      // only takes the focus.
      if (!dropped_ && (GetWindowLongW(hwnd_, GWL_STYLE) & 3) == CBS_DROPDOWN) {
        // As in a ComboBox with an edit box: its text part takes the focus, its arrow opens.
        RECT client{};
        GetClientRect(hwnd_, &client);
        if (GET_X_LPARAM(lParam) < client.right - ButtonWidth() - ScaleForDpi(2, Dpi())) return 0;
      }
      if (dropped_) {
        // A press on the field while open accepts the hot row.
        Close(true);
      } else {
        Open();
      }
      return 0;
    case WM_GETTEXT:
      // wParam is the buffer size in characters, terminator included.
      return CopyShownText(ShownText(), reinterpret_cast<wchar_t*>(lParam), static_cast<size_t>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ShownText().size());
    case WM_SETTEXT: {
      const std::wstring wanted = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      // Text that matches a row exactly chooses that row and clears text_. Any other text is kept
      // in text_ while Select is given kNone. The parent gets no CBN_ notice.
      const int row = model_.FindExact(U(wanted));
      model_.Select(row);
      text_ = row == DropListModel::kNone ? wanted : std::wstring();
      InvalidateRect(hwnd_, nullptr, FALSE);
      NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
      return TRUE;
    }
    case WM_GETOBJECT: return DropListAccessibleObject(hwnd_, wParam, lParam);
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    // Only the heights are measured again; the placed size is not refitted here.
    case WM_DPICHANGED_AFTERPARENT: Measure(); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace tv
