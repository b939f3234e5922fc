/*
 * Carries out a row drag on the list view given to Attach. Arm records the press and takes the
 * mouse capture, and OnListMessage then reads the list's mouse, key, capture and timer messages.
 * Start begins the drag once the pointer passes the system drag distance. Update sets the scroll
 * direction and moves the drop mark, and End tears the state down before reporting a drop or a
 * deferred click through the callbacks. The mark is a topmost popup over the list that lets mouse
 * messages through. A timer scrolls the list by one row while the pointer stays near an edge.
 */
#include "win/editor/row_drag.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "win/common/dpi.h"
#include "win/common/windowsx_crackers.h"

namespace tv {

namespace {

// The list's own timers pass through, because OnListMessage takes a WM_TIMER only when it carries
// this id.
constexpr UINT_PTR kScrollTimerId = 0x7D01;
constexpr UINT kScrollIntervalMs = 60;
constexpr wchar_t kMarkClass[] = L"TvDropMark";
// The drop mark's colour, with a darker edge so that it shows on selected rows too.
constexpr COLORREF kMarkColour = RGB(145, 194, 234);
constexpr COLORREF kMarkEdge = RGB(38, 110, 172);

// Fills the whole client area with the edge colour, then the same rectangle inset one pixel at top
// and bottom with the fill colour. A 3-pixel mark is therefore edge, fill, edge. HTTRANSPARENT
// sends mouse messages on to the window beneath.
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
    // At a height of 2 or less the inset is empty, so only the edge colour shows.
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

// The arrow with a small box holding a plus sign beside it: rows are copied, not moved.
HCURSOR CreateCopyCursor() {
  // Only the arrow's size (the mask width) and its hotspot are needed, so its bitmaps are deleted
  // straight away.
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ICONINFO info{};
  if (!GetIconInfo(arrow, &info)) return nullptr;
  BITMAP bm{};
  GetObjectW(info.hbmMask, sizeof(bm), &bm);
  const int size = bm.bmWidth;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  BITMAPV5HEADER bi{};
  bi.bV5Size = sizeof(bi);
  bi.bV5Width = size;
  // A negative height makes the DIB top-down, so pixel (x, y) is px[y * size + x].
  bi.bV5Height = -size;
  bi.bV5Planes = 1;
  bi.bV5BitCount = 32;
  bi.bV5Compression = BI_BITFIELDS;
  bi.bV5RedMask = 0x00FF0000;
  bi.bV5GreenMask = 0x0000FF00;
  bi.bV5BlueMask = 0x000000FF;
  bi.bV5AlphaMask = 0xFF000000;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  DrawIconEx(dc, 0, 0, arrow, size, size, 0, nullptr, DI_NORMAL);
  // The box: white with a black frame and a black plus, opaque.
  auto* px = static_cast<uint32_t*>(bits);
  // The box is at least 9 pixels, else a third of the cursor, and is forced odd so the plus has a
  // centre pixel. For size 32: max(9, 10) = 10, then 10 | 1 = 11, and the centre is 5.
  const int box = std::max(9, size / 3) | 1;
  // The box starts at the cursor's centre, below and to the right of the arrow tip; the check on
  // the next lines drops any pixels past the edge.
  const int x0 = size / 2, y0 = size / 2;
  for (int y = 0; y < box; ++y)
    for (int x = 0; x < box; ++x) {
      const bool frame = x == 0 || y == 0 || x == box - 1 || y == box - 1;
      // The plus runs from 2 to box - 3 (2..8 for a box of 11), so a white pixel stays between it
      // and the frame.
      const bool plus =
          (x == box / 2 && y >= 2 && y <= box - 3) || (y == box / 2 && x >= 2 && x <= box - 3);
      if (x0 + x < size && y0 + y < size)
        px[(y0 + y) * size + x0 + x] = (frame || plus) ? 0xFF000000u : 0xFFFFFFFFu;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO copy{};
  copy.fIcon = FALSE;
  copy.xHotspot = info.xHotspot;
  copy.yHotspot = info.yHotspot;
  copy.hbmMask = mask;
  copy.hbmColor = colour;
  // CreateIconIndirect copies the bitmaps, which is why both are deleted right after.
  HCURSOR cursor = CreateIconIndirect(&copy);
  DeleteObject(colour);
  DeleteObject(mask);
  return cursor;
}

}  // namespace

RowDrag::~RowDrag() {
  if (mark_) DestroyWindow(mark_);
  if (copyCursor_) DestroyCursor(copyCursor_);
}

void RowDrag::ShowCursor(bool copy) {
  // The copy cursor is built on first use and kept until destruction; if building it fails, the
  // plain arrow is shown.
  if (copy && !copyCursor_) copyCursor_ = CreateCopyCursor();
  SetCursor(copy && copyCursor_ ? copyCursor_ : LoadCursorW(nullptr, IDC_ARROW));
}

void RowDrag::Attach(HWND list, Callbacks callbacks) {
  list_ = list;
  callbacks_ = std::move(callbacks);
}

// The capture keeps moves and the release coming to the list even when they happen outside it.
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
  // Uses the first row's height; with no rows, 24 pixels scaled to the list's DPI.
  if (ListView_GetItemCount(list_) > 0 && ListView_GetItemRect(list_, 0, &r, LVIR_BOUNDS))
    return std::max(1, static_cast<int>(r.bottom - r.top));
  return Scale(list_, 24);
}

// The header's bottom edge in list client coordinates, or 0 when there is no visible header.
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
  // A fixed x near the left edge makes any horizontal position hit its row. y is clamped below the
  // header, so a point over the header tests the top visible row.
  info.pt = POINT{Scale(list_, 2), std::max<LONG>(pt.y, HeaderBottom())};
  int item = ListView_HitTest(list_, &info);
  // With no hit, a point above the top visible row drops above it. Any other miss leaves row empty
  // with mode Nowhere, meaning after the last row.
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
  // A row spanning 100..124 has its middle at 112: y = 111 gives Above, y = 112 gives OnOrBelow.
  t.mode = pt.y < (r.top + r.bottom) / 2 ? DropMode::Above : DropMode::OnOrBelow;
  return t;
}

void RowDrag::Start() {
  dragging_ = true;
  if (callbacks_.started) callbacks_.started();
  SetTimer(list_, kScrollTimerId, kScrollIntervalMs, nullptr);
}

void RowDrag::ShowMark(const Target& target) {
  // The window class is registered once, on the first call.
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
    // Nowhere draws the line under the last row.
    if (target.mode == DropMode::Nowhere) {
      ListView_GetItemRect(list_, count - 1, &r, LVIR_BOUNDS);
      y = r.bottom;
    } else {
      ListView_GetItemRect(list_, static_cast<int>(*target.row), &r, LVIR_BOUNDS);
      y = target.mode == DropMode::Above ? r.top : r.bottom;
    }
  }
  // The clamp keeps the line off the header and inside the client area.
  y = std::clamp<int>(y, HeaderBottom(), client.bottom);
  const int height = std::max(3, Scale(list_, 3));
  // The mark is centred on the gap between rows: a height of 3 starts one pixel above y.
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
  // The scroll zones are half a row deep: with 24-pixel rows, within 12 pixels of the header
  // bottom or of the client bottom.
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
  // Guards against re-entry while the capture is released and the state torn down.
  if (ending_) return;
  ending_ = true;
  const bool wasDragging = dragging_;
  const bool deferred = deferred_;
  armed_ = dragging_ = false;
  KillTimer(list_, kScrollTimerId);
  scroll_ = 0;
  HideMark();
  if (wasDragging) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (GetCapture() == list_) ReleaseCapture();
  ending_ = false;
  // The callbacks run only after every drag state is cleared and the capture is released.
  if (!drop) return;
  if (wasDragging) {
    Target t = TargetAt(pt);
    if (callbacks_.drop) callbacks_.drop(t.row, t.mode, copy);
  } else if (deferred && callbacks_.click) {
    callbacks_.click(row_, column_);
  }
}

bool RowDrag::OnListMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // When not armed, every message goes on to the list's normal handling.
  if (!armed_) return false;
  result = 0;
  switch (msg) {
    case WM_MOUSEMOVE: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!dragging_) {
        const int dx = std::abs(pt.x - start_.x), dy = std::abs(pt.y - start_.y);
        // Moves within the system drag distance are swallowed without starting the drag.
        if (dx < GetSystemMetrics(SM_CXDRAG) && dy < GetSystemMetrics(SM_CYDRAG)) return true;
        Start();
      }
      Update(pt);
      ShowCursor((wParam & MK_CONTROL) != 0);
      return true;
    }
    case WM_LBUTTONUP:
      End(true, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_CONTROL) != 0);
      return true;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the drag; the list still sees the message.
      if (reinterpret_cast<HWND>(lParam) != list_) End(false, last_, false);
      return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        End(false, last_, false);
        return true;
      }
      // Ctrl pressed or let go while dragging: copy or move.
      if (dragging_ && wParam == VK_CONTROL) ShowCursor(msg == WM_KEYDOWN);
      // Other keys are taken only while a drag is running.
      return dragging_;
    case WM_TIMER:
      if (wParam != kScrollTimerId) return false;
      if (dragging_ && scroll_ != 0) {
        // Scrolls one row per tick, then moves the mark, because the rows have shifted under the
        // pointer.
        ListView_Scroll(list_, 0, scroll_ * RowHeight());
        ShowMark(TargetAt(last_));
      }
      return true;
    default: return false;
  }
}

}  // namespace tv
