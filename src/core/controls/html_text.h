#pragma once
// The small HTML that UI texts use for rich labels (the welcome box): <b>, <i>, <u>,
// <font size='n' color='#rrggbb'>, <br> and <a href='x'>, with the entities &amp; &lt; &gt;
// &quot; &#39; &nbsp; and &#n;. Parsed into styled runs and laid out into lines with a
// measuring function, so that drawing and hit testing agree.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace tv {

struct HtmlStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int fontSize = 0;               // points; 0 = the label's own font
  std::optional<uint32_t> color;  // 0xRRGGBB; none = the label's colour
  friend bool operator==(const HtmlStyle&, const HtmlStyle&) = default;
};

struct HtmlRun {
  std::u16string text;  // empty for a line break
  HtmlStyle style;
  std::u16string href;  // the link the run belongs to; empty outside links
  bool lineBreak = false;
  friend bool operator==(const HtmlRun&, const HtmlRun&) = default;
};

// Unknown tags are dropped with their brackets; an unclosed "<" is text. Runs of white space
// (blanks, tabs, line ends) fold to one blank, as HTML shows them.
std::vector<HtmlRun> ParseHtml(std::u16string_view html);

// Text with "&", "<" and ">" written as entities, for putting outside text into HTML.
std::u16string HtmlEscape(std::u16string_view text);

// A text's extent in a style: width, and the part of the line above and below the baseline.
struct HtmlExtent {
  int32_t width = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
};
using HtmlMeasure = std::function<HtmlExtent(std::u16string_view text, const HtmlStyle& style)>;

// One piece of text placed in the label.
struct HtmlBox {
  size_t run = 0;  // index into the runs
  std::u16string text;
  Rect bounds;  // label coordinates; the line's baseline is at top + ascent
  int32_t ascent = 0;
};

struct HtmlLayout {
  std::vector<HtmlBox> boxes;
  Size size;  // the widest line and the lines' total height
  // The link under a point of the label, if any.
  std::optional<std::u16string> LinkAt(const std::vector<HtmlRun>& runs, Point p) const;
};

// Lays the runs out in lines no wider than maxWidth (0 = unlimited), breaking at blanks; a word
// wider than a line stands alone on it. Boxes of a line share one baseline; an empty line is as
// high as a blank in the label's own font.
HtmlLayout LayoutHtml(const std::vector<HtmlRun>& runs, int32_t maxWidth,
                      const HtmlMeasure& measure);

}  // namespace tv
