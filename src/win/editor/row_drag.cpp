#include "win/editor/row_drag.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "win/common/dpi.h"

namespace tv {

namespace {

constexpr UINT_PTR kScrollTimerId = 0x7D01;
constexpr UINT kScrollIntervalMs = 60;
constexpr wchar_t kMarkClass[] = L"TvDropMark";
// The drop mark's colour, with a darker edge so that it shows on selected rows too.
constexpr COLORREF kMarkColour = RGB(145, 194, 234);
constexpr COLORREF kMarkEdge = RGB(38, 110, 172);

LRESULT CALLBACK MarkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    HBRUSH edge = CreateSolidBrush(kMarkEdge);
    FillRect(dc, &r, edge);
    DeleteObject(edge);
    InflateRect(&r, 0, -1);
    if (r.bottom > r.top) {
      HBRUSH fill = CreateSolidBrush(kMarkColour);
      FillRect(dc, &r, fill);
      DeleteObject(fill);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

RowDrag::~RowDrag() {
  if (mark_) DestroyWindow(mark_);
}

void RowDrag::Attach(HWND list, Callbacks callbacks) {
  list_ = list;
  callbacks_ = std::move(callbacks);
}

void RowDrag::Arm(POINT pt, size_t row, int column, bool deferred) {
  armed_ = true;
  dragging_ = false;
  deferred_ = deferred;
  start_ = last_ = pt;
  row_ = row;
  column_ = column;
  SetCapture(list_);
}

int RowDrag::RowHeight() const {
  RECT r{};
  if (ListView_GetItemCount(list_) > 0 && ListView_GetItemRect(list_, 0, &r, LVIR_BOUNDS))
    return std::max(1, static_cast<int>(r.bottom - r.top));
  return Scale(list_, 24);
}

int RowDrag::HeaderBottom() const {
  HWND header = ListView_GetHeader(list_);
  if (!header || !IsWindowVisible(header)) return 0;
  RECT r{};
  GetWindowRect(header, &r);
  MapWindowPoints(nullptr, list_, reinterpret_cast<POINT*>(&r), 2);
  return r.bottom;
}

RowDrag::Target RowDrag::TargetAt(POINT pt) const {
  Target t;
  const int count = ListView_GetItemCount(list_);
  if (count <= 0) return t;
  // Any point across the row counts, also beside the columns.
  LVHITTESTINFO info{};
  info.pt = POINT{Scale(list_, 2), std::max<LONG>(pt.y, HeaderBottom())};
  int item = ListView_HitTest(list_, &info);
  if (item < 0) {
    RECT first{};
    ListView_GetItemRect(list_, ListView_GetTopIndex(list_), &first, LVIR_BOUNDS);
    if (pt.y < first.top) {
      t.row = static_cast<size_t>(ListView_GetTopIndex(list_));
      t.mode = DropMode::Above;
    }
    return t;  // below the last row: Nowhere
  }
  RECT r{};
  ListView_GetItemRect(list_, item, &r, LVIR_BOUNDS);
  t.row = static_cast<size_t>(item);
  t.mode = pt.y < (r.top + r.bottom) / 2 ? DropMode::Above : DropMode::OnOrBelow;
  return t;
}

void RowDrag::Start() {
  dragging_ = true;
  if (callbacks_.started) callbacks_.started();
  SetTimer(list_, kScrollTimerId, kScrollIntervalMs, nullptr);
}

void RowDrag::ShowMark(const Target& target) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &MarkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kMarkClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  if (!mark_) {
    mark_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT,
                            kMarkClass, L"", WS_POPUP, 0, 0, 1, 1, list_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!mark_) return;
  }
  // The line between the rows where the block lands.
  const int count = ListView_GetItemCount(list_);
  RECT client{};
  GetClientRect(list_, &client);
  int y = HeaderBottom();
  if (count > 0) {
    RECT r{};
    if (target.mode == DropMode::Nowhere) {
      ListView_GetItemRect(list_, count - 1, &r, LVIR_BOUNDS);
      y = r.bottom;
    } else {
      ListView_GetItemRect(list_, static_cast<int>(*target.row), &r, LVIR_BOUNDS);
      y = target.mode == DropMode::Above ? r.top : r.bottom;
    }
  }
  y = std::clamp<int>(y, HeaderBottom(), client.bottom);
  const int height = std::max(3, Scale(list_, 3));
  POINT origin{client.left, y - height / 2};
  ClientToScreen(list_, &origin);
  SetWindowPos(mark_, HWND_TOPMOST, origin.x, origin.y, client.right - client.left, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(mark_, nullptr, FALSE);
}

void RowDrag::HideMark() {
  if (mark_) ShowWindow(mark_, SW_HIDE);
}

void RowDrag::Update(POINT pt) {
  last_ = pt;
  RECT client{};
  GetClientRect(list_, &client);
  const int edge = RowHeight() / 2;
  if (pt.y < HeaderBottom() + edge) {
    scroll_ = -1;
  } else if (pt.y > client.bottom - edge) {
    scroll_ = 1;
  } else {
    scroll_ = 0;
  }
  ShowMark(TargetAt(pt));
}

void RowDrag::End(bool drop, POINT pt, bool copy) {
  if (ending_) return;
  ending_ = true;
  const bool wasDragging = dragging_;
  const bool deferred = deferred_;
  armed_ = dragging_ = false;
  KillTimer(list_, kScrollTimerId);
  scroll_ = 0;
  HideMark();
  if (GetCapture() == list_) ReleaseCapture();
  ending_ = false;
  if (!drop) return;
  if (wasDragging) {
    Target t = TargetAt(pt);
    if (callbacks_.drop) callbacks_.drop(t.row, t.mode, copy);
  } else if (deferred && callbacks_.click) {
    callbacks_.click(row_, column_);
  }
}

bool RowDrag::OnListMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!armed_) return false;
  result = 0;
  switch (msg) {
    case WM_MOUSEMOVE: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!dragging_) {
        const int dx = std::abs(pt.x - start_.x), dy = std::abs(pt.y - start_.y);
        if (dx < GetSystemMetrics(SM_CXDRAG) && dy < GetSystemMetrics(SM_CYDRAG)) return true;
        Start();
      }
      Update(pt);
      return true;
    }
    case WM_LBUTTONUP:
      End(true, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_CONTROL) != 0);
      return true;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != list_) End(false, last_, false);
      return false;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        End(false, last_, false);
        return true;
      }
      return dragging_;
    case WM_TIMER:
      if (wParam != kScrollTimerId) return false;
      if (dragging_ && scroll_ != 0) {
        ListView_Scroll(list_, 0, scroll_ * RowHeight());
        ShowMark(TargetAt(last_));
      }
      return true;
    default: return false;
  }
}

}  // namespace tv
