#include "win/shell/welcome_box.h"

#include "win/common/dpi.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The box's colours are fixed, so its text is too: dark on the light grey.
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kFrameColor = RGB(226, 226, 226);

}  // namespace

LOGFONTW UiFontAt(UINT dpi) {
  LOGFONTW lf{};
  UniqueGdiObject message(CreateMessageFont(dpi));
  GetObjectW(message.get(), sizeof(lf), &lf);
  if (_wcsicmp(lf.lfFaceName, L"MS Shell Dlg") == 0 ||
      _wcsicmp(lf.lfFaceName, L"MS Shell Dlg 2") == 0) {
    wcscpy_s(lf.lfFaceName, L"Tahoma");
  }
  return lf;
}

WelcomeBox::~WelcomeBox() = default;

bool WelcomeBox::Create(HWND tree) {
  tree_ = tree;
  if (!RegisterClass(kWelcomeBoxClass, CS_HREDRAW | CS_VREDRAW)) return false;
  if (!CreateWindowFor(kWelcomeBoxClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0, tree,
                       nullptr)) {
    return false;
  }
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

HFONT WelcomeBox::FontFor(const HtmlStyle& style) {
  const auto key = std::make_tuple(style.bold, style.italic, style.underline, style.fontSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return static_cast<HFONT>(it->second.get());
  LOGFONTW lf = baseFont_;
  if (style.fontSize > 0) lf.lfHeight = -MulDiv(style.fontSize, static_cast<int>(dpi_), 72);
  if (style.bold) lf.lfWeight = FW_BOLD;
  lf.lfItalic = style.italic ? TRUE : FALSE;
  lf.lfUnderline = style.underline ? TRUE : FALSE;
  HFONT font = CreateFontIndirectW(&lf);
  fonts_[key].reset(font);
  return font;
}

void WelcomeBox::Show(const std::optional<std::u16string>& html) {
  if (!hwnd()) return;
  if (!html) {
    if (Visible()) ShowWindow(hwnd(), SW_HIDE);
    pressedLink_.reset();
    return;
  }
  const bool changed = *html != html_ || runs_.empty();
  html_ = *html;
  if (changed) {
    runs_ = ParseHtml(html_);
    Layout();
  }
  if (!Visible()) {
    if (!changed) Layout();
    ShowWindow(hwnd(), SW_SHOWNA);
  }
}

void WelcomeBox::Layout() {
  if (!hwnd() || !tree_) return;
  const UINT dpi = DpiForWindow(tree_);
  if (dpi != dpi_ || fonts_.empty()) {
    dpi_ = dpi;
    fonts_.clear();
    baseFont_ = UiFontAt(dpi_);
  }
  RECT client{};
  GetClientRect(tree_, &client);
  HDC dc = CreateCompatibleDC(nullptr);
  const HtmlMeasure measure = [&](std::u16string_view text, const HtmlStyle& style) {
    HGDIOBJ old = SelectObject(dc, FontFor(style));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    const std::wstring w(text.begin(), text.end());
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    return HtmlExtent{size.cx, tm.tmAscent, tm.tmDescent};
  };
  // As wide as the text, but no wider than the tree leaves room for.
  const int32_t maxWidth = WelcomeLabelMaxWidth(client.right, dpi_);
  layout_ = LayoutHtml(runs_, 0, measure);
  if (layout_.size.width > maxWidth) layout_ = LayoutHtml(runs_, maxWidth, measure);
  DeleteDC(dc);
  geometry_ = LayoutWelcomeBox({client.right, client.bottom}, layout_.size, dpi_);
  const Rect& b = geometry_.box;
  SetWindowPos(hwnd(), HWND_TOP, b.left, b.top, b.Width(), b.Height(), SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

std::optional<std::u16string> WelcomeBox::LinkAtClient(POINT p) const {
  return layout_.LinkAt(runs_, {p.x - geometry_.label.left, p.y - geometry_.label.top});
}

std::optional<POINT> WelcomeBox::LinkPoint(const std::u16string& href) const {
  for (const HtmlBox& box : layout_.boxes) {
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
  HBRUSH fill = CreateSolidBrush(ToColorRef(kWelcomeBoxColor));
  FillRect(dc, &r, fill);
  DeleteObject(fill);
  HBRUSH frame = CreateSolidBrush(kFrameColor);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (const HtmlBox& box : layout_.boxes) {
    if (box.run >= runs_.size()) continue;
    const HtmlRun& run = runs_[box.run];
    HtmlStyle style = run.style;
    const bool link = !run.href.empty();
    if (link) style.underline = true;
    HGDIOBJ old = SelectObject(dc, FontFor(style));
    SetTextColor(dc, link ? kLinkColor : style.color ? ToColorRef(*style.color) : kTextColor);
    const std::wstring text = W(box.text);
    TextOutW(dc, geometry_.label.left + box.bounds.left, geometry_.label.top + box.bounds.top,
             text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
  }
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
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: {
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd(), &p);
      SetCursor(LoadCursorW(nullptr, LinkAtClient(p) ? IDC_HAND : IDC_ARROW));
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      pressedLink_ =
          LinkAtClient({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: {
      const auto link =
          LinkAtClient({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      const bool same = link && pressedLink_ && *link == *pressedLink_;
      pressedLink_.reset();
      // The handler may hide the box or open a dialog: nothing of the box is used after it.
      if (same && onLink) {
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
