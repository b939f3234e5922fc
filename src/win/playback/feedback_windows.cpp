/*
 * Three layered popup windows mark what playback is doing: a cross at a point, a movement path
 * with an optional arrowhead, and a ring around a pixel that is awaited. They are topmost, never
 * activated and click-through. AnimFormBase creates, shows and hides each window, paints it
 * double-buffered and runs a hover timer, while each form supplies its own layout and Paint. Every
 * pixel left in the colour key is see-through. WinFeedbackWindows owns one form of each kind and
 * shares one hover check and one hidden notification among them; a show does nothing until Create
 * has made that form's window.
 */
#include "win/playback/feedback_windows.h"

#include <algorithm>

#include "win/common/dpi.h"
#include "win/common/handles.h"

namespace tv {

namespace {

// The window is never activated, stays off the taskbar, sits on top, is layered for the colour key
// and lets the mouse pass through, so it never takes focus or clicks from the windows beneath it.
constexpr DWORD kFeedbackExStyle =
    WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT;

// A drawing colour that the colour key would swallow is nudged to its neighbour.
COLORREF Drawable(Color c) {
  // Example: a pen equal to kFeedbackColorKey is drawn as kFeedbackColorKey + 1. The top byte of c
  // is masked off before the comparison.
  return (c & 0xFFFFFF) == kFeedbackColorKey ? static_cast<COLORREF>(kFeedbackColorKey + 1)
                                             : static_cast<COLORREF>(c & 0xFFFFFF);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  UniqueGdiObject brush(CreateSolidBrush(colour));
  FillRect(dc, &r, static_cast<HBRUSH>(brush.get()));
}

}  // namespace

// --- AnimFormBase
// ---------------------------------------------------------------------------------

template <typename T>
bool AnimFormBase<T>::Create(const wchar_t* className) {
  // The window starts at 1x1 and hidden, and ShowAt later sizes and shows it. With LWA_COLORKEY
  // only the key colour turns transparent, and the alpha argument is ignored.
  if (!Window<T>::RegisterClass(className, 0)) return false;
  HWND hwnd = this->CreateWindowFor(className, L"", WS_POPUP, kFeedbackExStyle, 0, 0, 1, 1, nullptr,
                                    nullptr);
  if (!hwnd) return false;
  SetLayeredWindowAttributes(hwnd, kFeedbackColorKey, 0, LWA_COLORKEY);
  return true;
}

template <typename T>
void AnimFormBase<T>::ShowAt(const Rect& r, bool hoverTimer) {
  HWND hwnd = this->hwnd();
  if (!hwnd) return;
  // Sizes are clamped to at least 1. HWND_TOPMOST is set again on every show, so the mark rises
  // above windows that became topmost since the last one.
  SetWindowPos(hwnd, HWND_TOPMOST, r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Paints at once, so the new layout appears without waiting for the message queue.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  // Without hoverTimer, a timer left from an earlier showing is stopped so it cannot hide this
  // one.
  if (hoverTimer)
    SetTimer(hwnd, kHoverTimerId, kHoverTimerMs, nullptr);
  else
    KillTimer(hwnd, kHoverTimerId);
}

template <typename T>
void AnimFormBase<T>::Hide() {
  HWND hwnd = this->hwnd();
  if (!hwnd) return;
  KillTimer(hwnd, kHoverTimerId);
  // Visibility is read before hiding, so onHidden fires only for a window that was really on
  // screen. OnHide runs in either case.
  const bool wasVisible = IsWindowVisible(hwnd) != FALSE;
  ShowWindow(hwnd, SW_HIDE);
  OnHide();
  if (wasVisible && onHidden) onHidden();
}

template <typename T>
LRESULT AnimFormBase<T>::HandleCommon(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
  handled = true;
  HWND hwnd = this->hwnd();
  switch (msg) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // Drawn off screen first: a half-drawn path would flicker over the user's windows.
      HDC mem = CreateCompatibleDC(dc);
      UniqueGdiObject bitmap(CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                                    std::max<LONG>(client.bottom, 1)));
      HGDIOBJ old = SelectObject(mem, bitmap.get());
      // The whole area is filled with the colour key first, so everything Paint leaves alone stays
      // see-through.
      FillSolid(mem, client, kFeedbackColorKey);
      Paint(mem, client);
      BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
      // The old bitmap is selected back before DeleteDC, so the bitmap is no longer selected when
      // its owner deletes it at the end of the scope.
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Together with WS_EX_TRANSPARENT, this passes the pointer through to the window underneath.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_TIMER:
      // The hover timer runs one tick at a time. It is killed on each tick and set again only when
      // Callback returns true for HoverAction(). With no Callback, or a false answer, the form
      // hides, and that also fires onHidden.
      if (wParam == kHoverTimerId) {
        KillTimer(hwnd, kHoverTimerId);
        if (!IsWindowVisible(hwnd)) return 0;
        // A preview lasts while the pointer rests on its row.
        if (Callback && Callback(HoverAction()))
          SetTimer(hwnd, kHoverTimerId, kHoverTimerMs, nullptr);
        else
          Hide();
        return 0;
      }
      break;
    default: break;
  }
  // Messages left unhandled here go back to the caller, which passes them on to DefaultProc.
  handled = false;
  return 0;
}

// --- TAnimForm: the cross
// -------------------------------------------------------------------------

void TAnimForm::InitData(size_t action, Point screen, Color pen) {
  ActPos = action;
  PenColor = pen;
  // The size of the cross follows the DPI at the target point.
  Layout = LayoutCross(screen, static_cast<int32_t>(DpiAtPoint(screen)));
  ShowAt(Layout.window, true);
}

void TAnimForm::Paint(HDC dc, const RECT&) {
  const COLORREF colour = Drawable(PenColor);
  const Point c = Layout.center;
  const int32_t half = Layout.pen / 2;
  // Each bar ends arm pixels past the centre. Example: center (20,20), arm 10 and pen 3 give half
  // 1, horizontal {10,19,31,22} and vertical {19,10,22,31}.
  const RECT horizontal{c.x - Layout.arm, c.y - half, c.x + Layout.arm + 1,
                        c.y - half + Layout.pen};
  const RECT vertical{c.x - half, c.y - Layout.arm, c.x - half + Layout.pen, c.y + Layout.arm + 1};
  FillSolid(dc, horizontal, colour);
  FillSolid(dc, vertical, colour);
}

LRESULT TAnimForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT r = HandleCommon(msg, wParam, lParam, handled);
  return handled ? r : DefaultProc(msg, wParam, lParam);
}

// --- TAnimMoveForm: the path
// ----------------------------------------------------------------------

void TAnimMoveForm::InitData(size_t action, PathShape shape, const std::vector<Point>& points,
                             Point offset, Color pen) {
  StartAct = action;
  PenColor = pen;
  // With no points, the previous layout stays and nothing is shown, but StartAct and PenColor are
  // still updated.
  if (points.empty()) return;
  const Rect desk{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  // The DPI is taken at the start of the path, which is the first point plus offset.
  Drawing = LayoutMovePath(shape, points, offset, desk,
                           static_cast<int32_t>(DpiAtPoint(points.front() + offset)));
  // A layout with no area leaves the window as it was.
  if (Drawing.window.Width() <= 0 || Drawing.window.Height() <= 0) return;
  ShowAt(Drawing.window, true);
}

void TAnimMoveForm::Paint(HDC dc, const RECT&) {
  if (Drawing.polyline.size() < 2) return;
  const COLORREF colour = Drawable(PenColor);
  LOGBRUSH lb{BS_SOLID, colour, 0};
  // A geometric pen with round caps and joins, Drawing.pen pixels wide, keeps thick strokes smooth
  // at the ends and corners.
  UniqueGdiObject pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                   static_cast<DWORD>(Drawing.pen), &lb, 0, nullptr));
  HGDIOBJ oldPen = SelectObject(dc, pen.get());
  std::vector<POINT> pts;
  pts.reserve(Drawing.polyline.size());
  for (const Point& p : Drawing.polyline) pts.push_back({p.x, p.y});
  Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  if (Drawing.hasArrow) {
    // The arrowhead is outlined with a 1-pixel pen, so the thick pen does not widen the triangle.
    UniqueGdiObject thin(CreatePen(PS_SOLID, 1, colour));
    UniqueGdiObject brush(CreateSolidBrush(colour));
    SelectObject(dc, thin.get());
    HGDIOBJ oldBrush = SelectObject(dc, brush.get());
    POINT tri[3];
    for (int i = 0; i < 3; ++i) tri[i] = {Drawing.arrow[i].x, Drawing.arrow[i].y};
    Polygon(dc, tri, 3);
    SelectObject(dc, oldBrush);
  }
  // Restoring oldPen also deselects the thin pen, so both pens are free to be deleted when their
  // owners leave scope.
  SelectObject(dc, oldPen);
}

LRESULT TAnimMoveForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT r = HandleCommon(msg, wParam, lParam, handled);
  return handled ? r : DefaultProc(msg, wParam, lParam);
}

// --- TAnimPixelForm: the pixel mark
// ---------------------------------------------------------------

void TAnimPixelForm::InitData(size_t action, Point screen, bool autoHide, Color awaited) {
  ActPos = action;
  AutoHide = autoHide;
  BrushColor = awaited;
  Layout = LayoutPixelMark(screen, static_cast<int32_t>(DpiAtPoint(screen)));
  // Only auto-hiding marks get the hover timer, while the other marks blink until they are hidden.
  ShowAt(Layout.window, autoHide);
  HWND hwnd = this->hwnd();
  if (!hwnd) return;
  // An auto-hiding mark stops any blink timer left from an earlier showing.
  if (autoHide) {
    KillTimer(hwnd, kBlinkTimerId);
    blinking_ = false;
  } else {
    SetTimer(hwnd, kBlinkTimerId, kBlinkTimerMs, nullptr);
    blinking_ = true;
  }
}

void TAnimPixelForm::StopBlinking() { Hide(); }

void TAnimPixelForm::OnHide() {
  // OnHide runs from Hide, so every way of hiding, StopBlinking and HideAll included, also ends
  // the blinking.
  if (hwnd()) KillTimer(hwnd(), kBlinkTimerId);
  blinking_ = false;
}

void TAnimPixelForm::Paint(HDC dc, const RECT& client) {
  // An aiming ring in the awaited colour between black edges, with ticks pointing at the
  // centre. The awaited pixel itself and its neighbours stay uncovered (colour key), so the
  // wait reads the screen, not the mark.
  const int32_t size = client.right;
  const Point c = Layout.center;
  const int32_t outer = size / 2 - 1;
  const int32_t ring = std::max(3, size / 8);
  // Example: a client 40 pixels wide gives outer 19, ring 5, hole 4 and inner 14, so each tick
  // runs from 14 to 5 pixels from the centre.
  const int32_t hole = std::max(2, size / 10);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  UniqueGdiObject fill(CreateSolidBrush(Drawable(BrushColor)));
  HGDIOBJ oldBrush = SelectObject(dc, fill.get());
  // An outer disc in the awaited colour with a black outline is drawn first, then a disc in the
  // colour key over it, which leaves a ring ring pixels wide.
  Ellipse(dc, c.x - outer, c.y - outer, c.x + outer + 1, c.y + outer + 1);
  UniqueGdiObject key(CreateSolidBrush(kFeedbackColorKey));
  SelectObject(dc, key.get());
  const int32_t inner = outer - ring;
  Ellipse(dc, c.x - inner, c.y - inner, c.x + inner + 1, c.y + inner + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  const RECT ticks[] = {{c.x, c.y - inner, c.x + 1, c.y - hole},
                        {c.x, c.y + hole + 1, c.x + 1, c.y + inner + 1},
                        {c.x - inner, c.y, c.x - hole, c.y + 1},
                        {c.x + hole + 1, c.y, c.x + inner + 1, c.y + 1}};
  for (const RECT& t : ticks) FillSolid(dc, t, RGB(0, 0, 0));
}

LRESULT TAnimPixelForm::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Handled before HandleCommon: each tick flips visibility directly rather than through Hide, so
  // OnHide and onHidden do not run and the timer keeps going. IsFromTimer is true only while
  // ShowWindow runs.
  if (msg == WM_TIMER && wParam == kBlinkTimerId) {
    HWND h = hwnd();
    if (IsWindowVisible(h)) {
      IsFromTimer = true;
      ShowWindow(h, SW_HIDE);
      IsFromTimer = false;
    } else {
      // The mark comes back on top without moving, resizing or being activated.
      SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    return 0;
  }
  bool handled = false;
  const LRESULT r = HandleCommon(msg, wParam, lParam, handled);
  return handled ? r : DefaultProc(msg, wParam, lParam);
}

// --- The three together
// ---------------------------------------------------------------------------

bool WinFeedbackWindows::Create() {
  // Stops at the first form that fails, and the forms after it get no window.
  return cross_.Create(L"TAnimForm") && move_.Create(L"TAnimMoveForm") &&
         pixel_.Create(L"TAnimPixelForm");
}

void WinFeedbackWindows::SetHoverCheck(HoverCheck check) {
  // All three forms share one hover check, and the last one takes it by move after the copies are
  // made.
  cross_.Callback = check;
  move_.Callback = check;
  pixel_.Callback = std::move(check);
}

void WinFeedbackWindows::SetOnHidden(std::function<void()> onHidden) {
  cross_.onHidden = onHidden;
  move_.onHidden = onHidden;
  pixel_.onHidden = std::move(onHidden);
}

void WinFeedbackWindows::ShowCross(size_t action, Point screen, Color pen) {
  cross_.InitData(action, screen, pen);
}

void WinFeedbackWindows::ShowPath(size_t action, PathShape shape, const std::vector<Point>& points,
                                  Point offset, Color pen) {
  move_.InitData(action, shape, points, offset, pen);
}

void WinFeedbackWindows::ShowPixelMark(size_t action, Point screen, bool autoHide, Color awaited) {
  pixel_.InitData(action, screen, autoHide, awaited);
}

// Goes through Hide, so the blinking stops and onHidden fires if the mark was visible.
void WinFeedbackWindows::HidePixelMark() { pixel_.StopBlinking(); }

void WinFeedbackWindows::HideAll() {
  cross_.Hide();
  move_.Hide();
  pixel_.Hide();
}

}  // namespace tv
