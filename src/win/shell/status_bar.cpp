#include "win/shell/status_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "win/common/dpi.h"
#include "win/common/handles.h"

namespace tv {

bool StatusBar::Create(HWND parent) {
  parent_ = parent;
  hwnd_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                          0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  return hwnd_ != nullptr;
}

namespace {

// A device context of the bar with the font it draws its texts in.
class BarText {
 public:
  explicit BarText(HWND bar) : bar_(bar), dc_(GetDC(bar)) {
    if (!dc_) return;
    auto font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
    if (!font) {
      // The bar draws with the system's status font until it is given another.
      NONCLIENTMETRICSW metrics{};
      metrics.cbSize = sizeof(metrics);
      if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        own_.reset(CreateFontIndirectW(&metrics.lfStatusFont));
      font = static_cast<HFONT>(own_.get());
    }
    old_ = SelectObject(dc_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~BarText() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    ReleaseDC(bar_, dc_);
  }
  BarText(const BarText&) = delete;
  BarText& operator=(const BarText&) = delete;

  HDC Dc() const { return dc_; }
  int Width(const std::wstring& text) const {
    SIZE size{};
    if (!dc_ || text.empty() ||
        !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size))
      return 0;
    return size.cx;
  }

 private:
  HWND bar_;
  HDC dc_;
  UniqueGdiObject own_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

int StatusBar::Layout() {
  if (!hwnd_) return 0;
  SendMessageW(hwnd_, WM_SIZE, 0, 0);
  edges_ = {};
  SetParts();
  for (int i = 0; i < 4; ++i)
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(texts_[static_cast<size_t>(i)].c_str()));
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r.bottom - r.top;
}

void StatusBar::SetParts() {
  RECT bar{};
  GetClientRect(hwnd_, &bar);
  const UINT dpi = DpiForWindow(parent_);
  const int width = bar.right;
  std::array<int, 4> widths = {ScaleForDpi(270, dpi), 0, ScaleForDpi(150, dpi),
                               ScaleForDpi(150, dpi)};
  // A text that panel 1 would cut (what a waiting playback waits for, and how to stop it)
  // takes the room the other panels' own texts leave free: panel 0's first, then the times'.
  if (!texts_[1].empty()) {
    const BarText text(hwnd_);
    const int margin = ScaleForDpi(12, dpi);  // the panel's edges and the text's inset
    int missing =
        text.Width(texts_[1]) + margin - (width - widths[0] - widths[2] - widths[3]);
    for (const size_t i : {size_t{0}, size_t{2}, size_t{3}}) {
      if (missing <= 0) break;
      const int spare =
          widths[i] - std::max(ScaleForDpi(60, dpi), text.Width(texts_[i]) + margin);
      if (spare <= 0) continue;
      const int taken = std::min(missing, spare);
      widths[i] -= taken;
      missing -= taken;
    }
  }
  const int p0 = widths[0], p2 = widths[2], p3 = widths[3];
  // Right edges of the four panels; panel 1 takes the rest (never less than nothing).
  std::array<int, 4> edges;
  edges[3] = -1;
  edges[2] = std::max(p0, width - p3);
  edges[1] = std::max(p0, edges[2] - p2);
  edges[0] = p0;
  if (edges == edges_) return;
  edges_ = edges;
  SendMessageW(hwnd_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges_.data()));
}

bool StatusBar::FontHas(wchar_t c) const {
  if (!hwnd_) return true;
  const BarText text(hwnd_);
  if (!text.Dc()) return true;
  WORD glyph = 0;
  return GetGlyphIndicesW(text.Dc(), &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
         glyph != 0xFFFF;
}

void StatusBar::SetText(int panel, const std::wstring& text) {
  if (panel < 0 || panel > 3) return;
  auto& stored = texts_[static_cast<size_t>(panel)];
  if (stored == text) return;
  stored = text;
  if (!hwnd_) return;
  if (panel <= 1) SetParts();
  SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel),
               reinterpret_cast<LPARAM>(stored.c_str()));
}

}  // namespace tv
