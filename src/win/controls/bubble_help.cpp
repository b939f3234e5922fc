#include "win/controls/bubble_help.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "controls/bubble_placement.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/window.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

constexpr int kLabelId = 1;
constexpr int kCheckBoxId = 2;

class TBubbleHelpDlg final : public Window<TBubbleHelpDlg> {
 public:
  struct Target {
    BubbleTarget kind;
    Rect rect;  // screen coordinates
  };

  TBubbleHelpDlg(const std::u16string& text, bool autoHide) : text_(W(text)), fAutoHide(autoHide) {}

  bool Show(const Target& target) {
    if (!RegisterClass(kBubbleHelpClass, CS_DROPSHADOW)) return false;
    const Point p = target.rect.Origin();
    dpi_ = static_cast<int>(DpiAtPoint(p));
    font_.reset(CreateMessageFont(static_cast<UINT>(dpi_)));
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST), &mi);
    const Rect work{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    const BubblePlacement placed =
        PlaceBubble(target.kind, target.rect, work, dpi_, Measure(), CheckBoxSize());
    tail_ = placed.tail;
    previous_ = GetActiveWindow();
    if (!previous_) previous_ = GetForegroundWindow();
    previousFocus_ = GetFocus();

    // No owner: the balloon stands on its own above everything, out of the taskbar. It is
    // created where it will stand, so that it takes that monitor's resolution. The text is the
    // window's title too, for screen readers.
    const Rect& w = placed.window;
    HWND hwnd = CreateWindowFor(kBubbleHelpClass, text_.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                                WS_EX_TOPMOST | WS_EX_TOOLWINDOW, w.left, w.top, w.Width(),
                                w.Height(), nullptr, nullptr);
    if (!hwnd) return false;
    MsgLbl = CreateWindowExW(0, L"STATIC", text_.c_str(),
                             WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 0, 0, 0, 0,
                             hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelId)),
                             GetModuleHandleW(nullptr), nullptr);
    // The balloon can carry a check box ("do not show again"); the program shows none.
    CheckBox = CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | BS_AUTOCHECKBOX | (fShowCheckBox ? WS_VISIBLE : 0), 0, 0, 0,
        0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCheckBoxId)),
        GetModuleHandleW(nullptr), nullptr);
    for (HWND child : {MsgLbl, CheckBox})
      if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    UpdateUI();
    SetWindowPos(hwnd, HWND_TOPMOST, w.left, w.top, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    return true;
  }

  // Lays the balloon out for its tail: the label, the check box, the size and the shape.
  void UpdateUI() {
    const BubbleLayout layout = LayoutBubble(tail_, dpi_, Measure(), CheckBoxSize());
    const Rect& l = layout.label;
    MoveWindow(MsgLbl, l.left, l.top, l.Width(), l.Height(), FALSE);
    const Rect& c = layout.checkBox;
    MoveWindow(CheckBox, c.left, c.top, c.Width(), c.Height(), FALSE);
    SetWindowPos(hwnd(), nullptr, 0, 0, layout.client.width, layout.client.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyShape(layout.client);
  }

  // Esc and other keys: the focus goes back where it was, which hides an auto-hide balloon.
  // False when there is nowhere to go back to.
  bool GiveFocusBack() {
    if (fAutoHide) {
      Hide();
      return true;
    }
    if (!previous_ || !IsWindow(previous_)) return false;
    SetForegroundWindow(previous_);
    RestoreFocus();
    return true;
  }

  void RestoreFocus() {
    // Not every window puts the focus back into the control that had it.
    if (previousFocus_ && IsWindow(previousFocus_) && IsChild(previous_, previousFocus_) &&
        IsWindowVisible(previousFocus_) && IsWindowEnabled(previousFocus_))
      SetFocus(previousFocus_);
  }

  // Hides the balloon; when it has the focus, the window that had it before gets it back (not
  // when the user has just gone elsewhere: `focusGone`).
  void Hide(bool focusGone = false) {
    HWND hwnd = this->hwnd();
    if (hiding_ || !hwnd || !IsWindowVisible(hwnd)) return;
    hiding_ = true;
    if (!focusGone && (GetForegroundWindow() == hwnd || GetActiveWindow() == hwnd)) {
      if (previous_ && IsWindow(previous_) && IsWindowVisible(previous_) &&
          IsWindowEnabled(previous_)) {
        SetForegroundWindow(previous_);
        RestoreFocus();
      }
    }
    ShowWindow(hwnd, SW_HIDE);
    hiding_ = false;
  }

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd(), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_INFOBK));
        return 1;
      }
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        // The border follows the window's own outline pixel for pixel.
        UniqueGdiObject outline(CreateRectRgn(0, 0, 0, 0));
        if (GetWindowRgn(hwnd(), static_cast<HRGN>(outline.get())) != ERROR)
          FrameRgn(dc, static_cast<HRGN>(outline.get()),
                   static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
        EndPaint(hwnd(), &ps);
        return 0;
      }
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        SetBkColor(dc, GetSysColor(COLOR_INFOBK));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN: Hide(); return 0;
      case WM_CLOSE:
        // Freed only when the next one is shown (or by CloseBubbleHelp).
        Hide();
        return 0;
      case WM_COMMAND:
        if (LOWORD(wParam) == kLabelId && HIWORD(wParam) == STN_CLICKED) Hide();
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && fAutoHide) Hide(true);
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (wParam == VK_ESCAPE) {
          // Like losing the focus: back to the window before, which hides an auto-hide balloon.
          GiveFocusBack();
          return 0;
        }
        // The balloon takes the focus only so that it can lose it: any other key goes on to
        // where the user was typing.
        if (GiveFocusBack()) {
          if (HWND focus = GetFocus(); focus && focus != hwnd())
            PostMessageW(focus, msg, wParam, lParam);
          return 0;
        }
        break;
      case WM_DPICHANGED:
        // Laid out for its monitor before it was created there.
        return 0;
      default: break;
    }
    return DefaultProc(msg, wParam, lParam);
  }

 private:
  MeasureText Measure() {
    return [this](int32_t maxWidth) { return Extent(text_, maxWidth, DT_WORDBREAK); };
  }

  std::optional<Size> CheckBoxSize() {
    if (!fShowCheckBox) return std::nullopt;
    wchar_t caption[256] = {};
    if (CheckBox) GetWindowTextW(CheckBox, caption, 256);
    const Size text = Extent(caption, 10000, DT_SINGLELINE);
    const int box = SystemMetricForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi_));
    return Size{box + ScaleBubble(6, dpi_) + text.width, std::max(box, text.height)};
  }

  Size Extent(const std::wstring& text, int32_t maxWidth, UINT flags) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_.get());
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | DT_LEFT | flags);
    SelectObject(dc, old);
    DeleteDC(dc);
    return {r.right - r.left, r.bottom - r.top};
  }

  // The window's region: the rounded body joined with the tail's triangle.
  void ApplyShape(Size client) {
    const BubbleShape s = ShapeOfBubble(tail_, client, dpi_);
    HRGN body = CreateRoundRectRgn(s.body.left, s.body.top, s.body.right + 1, s.body.bottom + 1,
                                   2 * s.radius, 2 * s.radius);
    POINT tail[3];
    for (int i = 0; i < 3; ++i) tail[i] = POINT{s.tail[i].x, s.tail[i].y};
    HRGN tailRgn = CreatePolygonRgn(tail, 3, WINDING);
    CombineRgn(body, body, tailRgn, RGN_OR);
    DeleteObject(tailRgn);
    // The window owns the region from here on.
    if (!SetWindowRgn(hwnd(), body, FALSE)) DeleteObject(body);
  }

  std::wstring text_;
  bool fAutoHide = true;
  BalloonTail tail_ = BalloonTail::BottomLeft;
  int dpi_ = 96;
  HWND MsgLbl = nullptr;
  HWND CheckBox = nullptr;
  bool fShowCheckBox = false;  // no balloon of the program asks for it
  HWND previous_ = nullptr;
  HWND previousFocus_ = nullptr;
  UniqueGdiObject font_;
  bool hiding_ = false;
};

std::unique_ptr<TBubbleHelpDlg> g_current;
// Set while a balloon is being opened or closed: no second one starts meanwhile.
bool g_busy = false;

// A group box is marked this far right of its left edge (96 dpi).
constexpr int kGroupBoxIndent = 24;

// The button style of a "Button" control, -1 for other controls.
LONG ButtonType(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  if (lstrcmpiW(cls, L"Button") != 0) return -1;
  return GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
}

bool IsCheckBox(HWND control) {
  switch (ButtonType(control)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    default: return false;
  }
}

void Show(const TBubbleHelpDlg::Target& target, const std::u16string& text, bool autoHide) {
  if (g_busy) return;
  CloseBubbleHelp();
  g_busy = true;
  auto balloon = std::make_unique<TBubbleHelpDlg>(text, autoHide);
  if (balloon->Show(target)) g_current = std::move(balloon);
  g_busy = false;
}

}  // namespace

void ShowBubbleHelpAt(HWND control, const std::u16string& text, bool autoHide) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  Show({IsCheckBox(control) ? BubbleTarget::CheckBox : BubbleTarget::Control,
        Rect{r.left, r.top, r.right, r.bottom}},
       text, autoHide);
}

void ShowBubbleHelpFor(HWND control, const std::u16string& text) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  if (ButtonType(control) == BS_GROUPBOX) {
    const int x = r.left + Scale(control, kGroupBoxIndent);
    ShowBubbleHelpAt(RECT{x, r.top, x, r.top}, text);
  } else {
    ShowBubbleHelpAt(control, text, true);
  }
}

void ShowBubbleHelpAt(const RECT& screenRect, const std::u16string& text) {
  Show({BubbleTarget::Rect,
        Rect{screenRect.left, screenRect.top, screenRect.right, screenRect.bottom}},
       text, true);
}

void CloseBubbleHelp() {
  if (g_busy || !g_current) return;
  g_busy = true;
  g_current->Hide();
  g_current.reset();
  g_busy = false;
}

HWND CurrentBubbleHelp() { return g_current ? g_current->hwnd() : nullptr; }

}  // namespace tv
