/*
 * Shows a small HTML text in a child window of the tree, sized to fit the tree, and reports clicks
 * on its links through onLink. Create must run first: without a window Show and Layout do nothing.
 * Show parses the text only when it changes and leaves measuring and placing to Layout, which
 * depends on the tree's size and resolution. Paint draws the parsed runs at the label's offset
 * inside the box. HandleMessage hit-tests the same layout for the cursor and for clicks.
 */
#include "win/shell/welcome_box.h"

#include "win/common/dpi.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

// The box's colours are fixed, so its text is too: dark on the light grey.
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kFrameColor = RGB(226, 226, 226);

}  // namespace

WelcomeBox::~WelcomeBox() = default;

bool WelcomeBox::Create(HWND tree) {
  tree_ = tree;
  if (!RegisterClass(kWelcomeBoxClass, CS_HREDRAW | CS_VREDRAW)) return false;
  // The window starts with zero size; Layout gives it its place.
  if (!CreateWindowFor(kWelcomeBoxClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0, tree,
                       nullptr)) {
    return false;
  }
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void WelcomeBox::Show(const std::optional<std::u16string>& html) {
  if (!hwnd()) return;
  if (!html) {
    if (Visible()) ShowWindow(hwnd(), SW_HIDE);
    pressedLink_.reset();
    return;
  }
  // runs_ starts empty, so the first Show parses even when the text equals the initial empty
  // html_.
  const bool changed = *html != html_ || runs_.empty();
  html_ = *html;
  if (changed) {
    runs_ = ParseHtml(html_);
    Layout();
  }
  if (!Visible()) {
    // A hidden box keeps its old layout while the tree may be resized or change resolution, so an
    // unchanged text is laid out again before showing. A changed text was laid out just above.
    if (!changed) Layout();
    ShowWindow(hwnd(), SW_SHOWNA);
  }
}

void WelcomeBox::Layout() {
  if (!hwnd() || !tree_) return;
  const UINT dpi = DpiForWindow(tree_);
  // Fonts are rebuilt only on the first layout or when the tree's resolution differs from the one
  // they were made for.
  if (dpi != dpi_ || fonts_.Empty()) {
    dpi_ = dpi;
    fonts_.Reset(UiFontAt(dpi_), dpi_);
  }
  RECT client{};
  GetClientRect(tree_, &client);
  // This memory DC serves only for measuring and is deleted after both layouts.
  HDC dc = CreateCompatibleDC(nullptr);
  const HtmlMeasure measure = fonts_.Measure(dc);
  // As wide as the text, but no wider than the tree leaves room for.
  const int32_t maxWidth = WelcomeLabelMaxWidth(client.right, dpi_);
  layout_ = LayoutHtml(runs_, 0, measure);
  // The text is laid out with width 0 first, and again with maxWidth as the limit only when the
  // result is too wide. For example, 420 wide against a maxWidth of 300 takes the second layout.
  if (layout_.size.width > maxWidth) layout_ = LayoutHtml(runs_, maxWidth, measure);
  DeleteDC(dc);
  geometry_ = LayoutWelcomeBox({client.right, client.bottom}, layout_.size, dpi_);
  const Rect& b = geometry_.box;
  SetWindowPos(hwnd(), HWND_TOP, b.left, b.top, b.Width(), b.Height(), SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

std::optional<std::u16string> WelcomeBox::LinkAtClient(POINT p) const {
  // Hit-testing works in label coordinates, so the label's offset inside the box is subtracted.
  return layout_.LinkAt(runs_, {p.x - geometry_.label.left, p.y - geometry_.label.top});
}

std::optional<POINT> WelcomeBox::LinkPoint(const std::u16string& href) const {
  for (const HtmlBox& box : layout_.boxes) {
    // The run index is checked before runs_ is indexed.
    if (box.run < runs_.size() && runs_[box.run].href == href) {
      return POINT{geometry_.label.left + (box.bounds.left + box.bounds.right) / 2,
                   geometry_.label.top + (box.bounds.top + box.bounds.bottom) / 2};
    }
  }
  return std::nullopt;
}

void WelcomeBox::Paint(HDC dc) {
  RECT r{};
  GetClientRect(hwnd(), &r);
  // The brushes are created and deleted on each paint.
  HBRUSH fill = CreateSolidBrush(ToColorRef(kWelcomeBoxColor));
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  HBRUSH frame = CreateSolidBrush(kFrameColor);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  DrawHtml(dc, runs_, layout_, {geometry_.label.left, geometry_.label.top}, fonts_, kTextColor);
}

LRESULT WelcomeBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      Paint(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    // Nonzero tells Windows the background is handled, because Paint fills the whole client rect
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: {
      POINT p{};
      // The position is read from the cursor itself, since WM_SETCURSOR carries no coordinates.
      GetCursorPos(&p);
      ScreenToClient(hwnd(), &p);
      SetCursor(LoadCursorW(nullptr, LinkAtClient(p) ? IDC_HAND : IDC_ARROW));
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // The short casts sign-extend the 16-bit coordinates, so points left of or above the box
      // stay negative.
      pressedLink_ =
          LinkAtClient({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: {
      const auto link =
          LinkAtClient({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // A click counts only when the button goes down and comes up on the same link.
      const bool same = link && pressedLink_ && *link == *pressedLink_;
      pressedLink_.reset();
      // The handler may hide the box or open a dialog: nothing of the box is used after it.
      if (same && onLink) {
        // The handler is called through a copy, so it stays alive even if the call replaces onLink
        // or destroys the box.
        auto handler = onLink;
        handler(*link);
      }
      return 0;
    }
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
