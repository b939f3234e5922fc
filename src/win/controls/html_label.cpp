/*
 * Implements the HTML label window. SetHtml parses the markup into runs, sets the plain text as
 * the window text, and calls Relayout. Relayout lays the runs out at the client width, using fonts
 * that PrepareFonts rebuilds whenever the resolution or the font changes. Paint draws that layout.
 * Mouse and key handling look links up in it and report them to the parent through Notify.
 * `layout_` depends on `runs_`, `fonts_` and the width, so any change to these goes through
 * Relayout.
 */
#include "win/controls/html_label.h"

#include <commctrl.h>

#include <algorithm>

#include "win/common/dpi.h"
#include "win/common/wstr.h"

namespace tv {

namespace {
// The client point of a mouse message.
POINT PointOf(LPARAM lParam) {
  // Signed shorts, so a point left of or above the client area comes out negative rather than as a
  // large positive number.
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
}  // namespace

bool HtmlLabel::Register() { return ControlClass<HtmlLabel>::Register(kHtmlLabelClass); }

HWND HtmlLabel::Create(HWND parent, int id, DWORD style) {
  if (!Register()) return nullptr;
  return CreateWindowExW(0, kHtmlLabelClass, L"", WS_CHILD | style, 0, 0, 10, 10, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

HtmlLabel* HtmlLabel::From(HWND hwnd) {
  return ControlClass<HtmlLabel>::From(hwnd, kHtmlLabelClass);
}

void HtmlLabel::SetHtml(const std::u16string& html) {
  html_ = html;
  runs_ = ParseHtml(html_);
  std::u16string plain;
  // A line-break run becomes "\n" in the plain text; the runs "Open", break, "Help" give
  // "Open\nHelp".
  for (const HtmlRun& run : runs_) plain += run.lineBreak ? u"\n" : run.text;
  SetWindowTextW(hwnd_, W(plain).c_str());
  Relayout();
}

void HtmlLabel::PrepareFonts() {
  const UINT dpi = DpiForWindow(hwnd_);
  // `fontsDpi_` equal to the window's resolution means the fonts are current. Setting it to 0
  // forces a rebuild, as WM_SETFONT and WM_DPICHANGED_AFTERPARENT do.
  if (dpi == fontsDpi_) return;
  fontsDpi_ = dpi;
  // A font set with WM_SETFONT wins; without one, the message font at the window's resolution is
  // the base.
  fonts_.Reset(font_ ? HtmlBaseFont(font_) : UiFontAt(dpi), dpi);
}

// Lays out at a trial width without touching `layout_`. A width of 0 or less is treated as 1.
int HtmlLabel::HeightFor(int width) {
  PrepareFonts();
  HDC dc = CreateCompatibleDC(nullptr);
  const HtmlLayout layout = LayoutHtml(runs_, std::max(1, width), fonts_.Measure(dc));
  DeleteDC(dc);
  return layout.size.height;
}

void HtmlLabel::Relayout() {
  PrepareFonts();
  RECT client{};
  GetClientRect(hwnd_, &client);
  HDC dc = CreateCompatibleDC(nullptr);
  // The width is at least 1, so a window that has not been sized yet still gets a layout.
  layout_ = LayoutHtml(runs_, std::max<LONG>(1, client.right), fonts_.Measure(dc));
  DeleteDC(dc);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Joins the bounds of every box whose run has this href, which covers a link wrapped over several
// lines. Boxes whose run index is out of range are skipped. With no match the result is an empty
// rect.
RECT HtmlLabel::LinkBounds(const std::u16string& href) const {
  RECT bounds{};
  for (const HtmlBox& box : layout_.boxes) {
    if (box.run >= runs_.size() || runs_[box.run].href != href) continue;
    const RECT r{box.bounds.left, box.bounds.top, box.bounds.right, box.bounds.bottom};
    if (IsRectEmpty(&bounds))
      bounds = r;
    else
      UnionRect(&bounds, &bounds, &r);
  }
  return bounds;
}

// Uses the first box only. A box spanning 10 to 50 across and 0 to 16 down gives (30, 8).
std::optional<POINT> HtmlLabel::LinkPoint(const std::u16string& href) const {
  for (const HtmlBox& box : layout_.boxes) {
    if (box.run < runs_.size() && runs_[box.run].href == href)
      return POINT{(box.bounds.left + box.bounds.right) / 2,
                   (box.bounds.top + box.bounds.bottom) / 2};
  }
  return std::nullopt;
}

std::optional<std::u16string> HtmlLabel::LinkAt(POINT p) const {
  return layout_.LinkAt(runs_, {p.x, p.y});
}

std::u16string HtmlLabel::FirstLink() const {
  for (const HtmlRun& run : runs_)
    if (!run.href.empty()) return run.href;
  return {};
}

// An empty href sends nothing. lstrcpynW cuts a longer URL to fit szUrl and keeps the terminator.
void HtmlLabel::Notify(UINT code, const std::u16string& href) {
  HWND parent = GetParent(hwnd_);
  if (!parent || href.empty()) return;
  NMLINK link{};
  link.hdr.hwndFrom = hwnd_;
  link.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_));
  link.hdr.code = code;
  const std::wstring url = W(href);
  lstrcpynW(link.item.szUrl, url.c_str(), L_MAX_URL_LENGTH);
  // The parent may do anything in answer (open a dialog, set a new text): nothing of the label
  // is used after this.
  SendMessageW(parent, WM_NOTIFY, link.hdr.idFrom, reinterpret_cast<LPARAM>(&link));
}

// Fills the whole client area, which is why WM_ERASEBKGND does nothing. With a brush from the
// parent, the text colour is whatever the parent set into the DC while answering
// WM_CTLCOLORSTATIC. A disabled label is always grey.
void HtmlLabel::Paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  HWND parent = GetParent(hwnd_);
  // The parent's colours, as it gives them to its labels.
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(
                              parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(hwnd_)))
                        : nullptr;
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF text = IsWindowEnabled(hwnd_) ? (brush ? GetTextColor(dc) : GetSysColor(COLOR_BTNTEXT))
                                               : GetSysColor(COLOR_GRAYTEXT);
  DrawHtml(dc, runs_, layout_, {0, 0}, fonts_, text);
  if (GetFocus() == hwnd_) {
    // The focus rect goes around the first link, the one that Enter and Space open, widened by one
    // pixel on each side.
    RECT link = LinkBounds(FirstLink());
    if (!IsRectEmpty(&link)) {
      InflateRect(&link, 1, 0);
      DrawFocusRect(dc, &link);
    }
  }
}

LRESULT HtmlLabel::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Relayout(); return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      fontsDpi_ = 0;
      Relayout();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_DPICHANGED_AFTERPARENT:
      fontsDpi_ = 0;
      Relayout();
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: {
      // Enter opens the link rather than pressing the dialog's default button.
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      // DLGC_WANTCHARS lets Space arrive as WM_CHAR.
      LRESULT code = DLGC_WANTCHARS;
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Notify(NM_RETURN, FirstLink());
        return 0;
      }
      break;
    case WM_CHAR:
      // Every character is swallowed; only Space acts.
      if (wParam == L' ') Notify(NM_RETURN, FirstLink());
      return 0;
    case WM_SETCURSOR: {
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd_, &p);
      // Reads the cursor position itself instead of using the message's hit-test code; the hand
      // shows over links only.
      SetCursor(LoadCursorW(nullptr, LinkAt(p) ? IDC_HAND : IDC_ARROW));
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // Remembers which link the press started on. The label takes the focus only if it is a tab
      // stop and the press hit a link.
      pressed_ = LinkAt(PointOf(lParam));
      if (pressed_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_TABSTOP)) SetFocus(hwnd_);
      return 0;
    case WM_LBUTTONUP: {
      const auto link = LinkAt(PointOf(lParam));
      // Notifies only when the button is released over the same href it was pressed on. A press
      // off a link, or a release elsewhere, does nothing.
      const bool same = link && pressed_ && *link == *pressed_;
      pressed_.reset();
      if (same) Notify(NM_CLICK, *link);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace tv
