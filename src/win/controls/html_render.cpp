/*
 * Builds GDI fonts for the HTML styles from one base LOGFONT at one resolution, caching each font
 * by its style flags and size. Measure wraps a device context into the measuring function the
 * layout calls for each piece of text. DrawHtml paints the laid-out boxes with those same fonts,
 * character by character, at the widths that were measured. Reset must come before For or Measure
 * whenever the base font or the resolution changes.
 */
#include "win/controls/html_render.h"

#include <string>
#include <vector>

#include "win/common/dpi.h"
#include "win/common/wstr.h"

namespace tv {

LOGFONTW HtmlBaseFont(HFONT font) {
  LOGFONTW lf{};
  // With no font given, the stock default GUI font is the base.
  GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  if (_wcsicmp(lf.lfFaceName, L"MS Shell Dlg") == 0 ||
      _wcsicmp(lf.lfFaceName, L"MS Shell Dlg 2") == 0) {
    wcscpy_s(lf.lfFaceName, L"Tahoma");
  }
  return lf;
}

LOGFONTW UiFontAt(UINT dpi) {
  // Only the LOGFONT is kept; the message font itself is held just for the length of this call.
  UniqueGdiObject message(CreateMessageFont(dpi));
  return HtmlBaseFont(static_cast<HFONT>(message.get()));
}

void HtmlFonts::Reset(const LOGFONTW& base, UINT dpi) {
  base_ = base;
  dpi_ = dpi;
  fonts_.clear();
}

HFONT HtmlFonts::For(const HtmlStyle& style) {
  // Colour is not part of the key, because it is set on the DC rather than in the font.
  const auto key = std::make_tuple(style.bold, style.italic, style.underline, style.fontSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return static_cast<HFONT>(it->second.get());
  LOGFONTW lf = base_;
  // Point sizes are scaled to the stored resolution, and the negative height asks for the
  // character height. For example, 12 points at 144 dpi gives a height of -24. A size of 0 keeps
  // the base height.
  if (style.fontSize > 0) lf.lfHeight = -MulDiv(style.fontSize, static_cast<int>(dpi_), 72);
  // Bold only raises the weight; a style that is not bold keeps the base font's weight.
  if (style.bold) lf.lfWeight = FW_BOLD;
  lf.lfItalic = style.italic ? TRUE : FALSE;
  lf.lfUnderline = style.underline ? TRUE : FALSE;
  HFONT font = CreateFontIndirectW(&lf);
  fonts_[key].reset(font);
  return font;
}

HtmlMeasure HtmlFonts::Measure(HDC dc) {
  // The function keeps `this` and `dc`, so it may only be used while both live. HeightFor and
  // Relayout delete the DC right after LayoutHtml returns.
  return [this, dc](std::u16string_view text, const HtmlStyle& style) {
    HGDIOBJ old = SelectObject(dc, For(style));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    // Copied one unit at a time; char16_t and wchar_t are both 16-bit UTF-16 units on Windows.
    const std::wstring w(text.begin(), text.end());
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    return HtmlExtent{size.cx, tm.tmAscent, tm.tmDescent};
  };
}

void DrawHtml(HDC dc, const std::vector<HtmlRun>& runs, const HtmlLayout& layout, POINT origin,
              HtmlFonts& fonts, COLORREF textColor) {
  // The background mode, alignment and text colour are saved here and restored at the end, so the
  // caller's DC is left as it was.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const COLORREF oldColor = GetTextColor(dc);
  for (const HtmlBox& box : layout.boxes) {
    if (box.run >= runs.size()) continue;
    const HtmlRun& run = runs[box.run];
    HtmlStyle style = run.style;
    const bool link = !run.href.empty();
    if (link) style.underline = true;
    HGDIOBJ old = SelectObject(dc, fonts.For(style));
    // Links always take the link colour, over any colour of their own.
    SetTextColor(dc, link ? kLinkColor : style.color ? ToColorRef(*style.color) : textColor);
    const std::wstring text = W(box.text);
    // Each character where the measurement put it: some systems draw a font's glyphs narrower
    // than they measure them, which left gaps between the pieces of a line.
    const int length = static_cast<int>(text.size());
    std::vector<int> ends(text.size()), advances(text.size());
    SIZE size{};
    if (length > 0 && GetTextExtentExPointW(dc, text.c_str(), length, 0, nullptr, ends.data(),
                                             &size)) {
      // GetTextExtentExPointW gives running totals, which are turned into each character's own
      // width. Totals of 7, 14 and 18 become advances of 7, 7 and 4.
      for (int i = 0; i < length; ++i) advances[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
      ExtTextOutW(dc, origin.x + box.bounds.left, origin.y + box.bounds.top, 0, nullptr,
                  text.c_str(), static_cast<UINT>(length), advances.data());
    } else {
      // An empty piece, or a failed measurement, falls back to plain TextOutW.
      TextOutW(dc, origin.x + box.bounds.left, origin.y + box.bounds.top, text.c_str(), length);
    }
    SelectObject(dc, old);
  }
  SetTextColor(dc, oldColor);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
}

}  // namespace tv
