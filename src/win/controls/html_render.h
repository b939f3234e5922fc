#pragma once
// The small HTML of UI texts (controls/html_text.h) with GDI: the fonts of its styles made from one
// base font at a resolution, measuring for its layout, and painting the laid-out text. The
// welcome box and the program's rich labels share it, so that they measure and draw alike.
#include <windows.h>

#include <map>
#include <tuple>
#include <vector>

#include "controls/html_text.h"
#include "win/common/handles.h"

namespace tv {

// Links in the program's rich texts.
inline constexpr COLORREF kLinkColor = RGB(0, 102, 204);

// A colour of the HTML texts (0xRRGGBB) for GDI.
inline COLORREF ToColorRef(uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A font as the LOGFONT to derive bold and larger fonts from. The generic dialog face is named
// as the face it stands for, so that its bold form is found too.
LOGFONTW HtmlBaseFont(HFONT font);
// The message font at a resolution, so.
LOGFONTW UiFontAt(UINT dpi);

class HtmlFonts {
 public:
  // The base font and the resolution that sizes given in points are scaled to; the fonts made
  // for another base are dropped.
  void Reset(const LOGFONTW& base, UINT dpi);
  bool Empty() const { return fonts_.empty(); }
  // The font of a style (owned here, made when first asked for).
  HFONT For(const HtmlStyle& style);
  // Measures in this device context with the styles' fonts.
  HtmlMeasure Measure(HDC dc);

 private:
  LOGFONTW base_{};
  UINT dpi_ = 96;
  std::map<std::tuple<bool, bool, bool, int>, UniqueGdiObject> fonts_;
};

// Paints the laid-out boxes with their top left at `origin`: links underlined in the link
// colour, other text in its own colour or `textColor`.
void DrawHtml(HDC dc, const std::vector<HtmlRun>& runs, const HtmlLayout& layout, POINT origin,
              HtmlFonts& fonts, COLORREF textColor);

}  // namespace tv
