/*
 * Parses a small HTML subset into styled text runs and lays those runs out as word-wrapped lines
 * of positioned boxes. Parser walks the markup once: tags change its bold, italic and underline
 * depths, its font stack and its link, and plain text gathers in text_ until the next tag flushes
 * it as a run. LineBuilder splits runs into words, measures them with the caller's function,
 * breaks lines at maxWidth and aligns each line's boxes on one baseline. LinkAt maps a point back
 * to a link through each box's run index, so it needs the runs that were laid out.
 */
#include "controls/html_text.h"

#include <algorithm>

#include "util/text.h"

namespace tv {

namespace {

struct Tag {
  std::u16string name;  // lower case, without "/"
  bool closing = false;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;  // names lower case

  // Returns the first attribute of that name. Names are stored lower case, so callers pass lower
  // case.
  std::optional<std::u16string> Attribute(std::u16string_view name) const {
    for (const auto& [n, v] : attributes)
      if (n == name) return v;
    return std::nullopt;
  }
};

// Reads the text between "<" and ">": <FONT size=3 color="#FF0000"> gives the name "font" with
// size "3" and color "#FF0000". An attribute without "=" gets an empty value, and "<br/>" gives
// the name "br".
Tag ParseTag(std::u16string_view inner) {
  Tag tag;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < inner.size() && IsWhiteSpace(inner[i])) ++i;
  };
  skipBlanks();
  if (i < inner.size() && inner[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const size_t nameStart = i;
  while (i < inner.size() && !IsWhiteSpace(inner[i]) && inner[i] != u'/') ++i;
  tag.name = AsciiLower(inner.substr(nameStart, i - nameStart));
  while (i < inner.size()) {
    skipBlanks();
    const size_t start = i;
    while (i < inner.size() && !IsWhiteSpace(inner[i]) && inner[i] != u'=' && inner[i] != u'/') ++i;
    if (i == start) {
      ++i;  // a stray "/" or "="
      continue;
    }
    std::u16string name = AsciiLower(inner.substr(start, i - start));
    std::u16string value;
    skipBlanks();
    if (i < inner.size() && inner[i] == u'=') {
      ++i;
      skipBlanks();
      if (i < inner.size() && (inner[i] == u'\'' || inner[i] == u'"')) {
        // A quote with no closing partner takes the rest of the tag as the value.
        const char16_t quote = inner[i++];
        const size_t end = inner.find(quote, i);
        const size_t stop = end == std::u16string_view::npos ? inner.size() : end;
        value = std::u16string(inner.substr(i, stop - i));
        i = end == std::u16string_view::npos ? inner.size() : end + 1;
      } else {
        const size_t valueStart = i;
        while (i < inner.size() && !IsWhiteSpace(inner[i])) ++i;
        value = std::u16string(inner.substr(valueStart, i - valueStart));
      }
    }
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  return tag;
}

// The character an entity at text[i] ("&...;") stands for, and its length.
std::optional<std::pair<char16_t, size_t>> Entity(std::u16string_view text, size_t i) {
  const size_t end = text.find(u';', i);
  // The ";" must lie at most 10 characters after the "&"; otherwise the "&" is kept as text.
  if (end == std::u16string_view::npos || end - i > 10) return std::nullopt;
  const std::u16string name = AsciiLower(text.substr(i + 1, end - i - 1));
  const size_t length = end - i + 1;
  static const std::pair<std::u16string_view, char16_t> kNamed[] = {
      {u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
      {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'}};
  for (const auto& [n, c] : kNamed)
    if (name == n) return std::make_pair(c, length);
  // Numeric forms: decimal "&#65;" and hex "&#x41;" both give 'A', and because the name was
  // lowered, "&#X41;" works too. A value past 0xFFFF stops the loop at once. Zero, as from "&#x;",
  // and surrogate values are refused.
  if (name.size() > 1 && name[0] == u'#') {
    uint32_t value = 0;
    const bool hex = name[1] == u'x';
    for (size_t k = hex ? 2 : 1; k < name.size(); ++k) {
      const char16_t c = name[k];
      const int digit = hex ? HexDigitValue(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
      if (digit < 0) return std::nullopt;
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      if (value > 0xFFFF) return std::nullopt;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return std::make_pair(static_cast<char16_t>(value), length);
  }
  return std::nullopt;
}

std::optional<uint32_t> ParseColor(std::u16string_view text) {
  // Only "#" followed by six hex digits is read, as a plain number: "#FF8000" gives 0xFF8000.
  if (text.size() != 7 || text[0] != u'#') return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : text.substr(1)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

class Parser {
 public:
  // A "<" with no ">" after it, or an "&" that is no known entity, stays as text. Every
  // white-space character becomes a blank.
  std::vector<HtmlRun> Parse(std::u16string_view html) {
    size_t i = 0;
    while (i < html.size()) {
      const char16_t c = html[i];
      if (c == u'<') {
        const size_t end = html.find(u'>', i);
        if (end != std::u16string_view::npos) {
          ApplyTag(ParseTag(html.substr(i + 1, end - i - 1)));
          i = end + 1;
          continue;
        }
      } else if (c == u'&') {
        if (auto entity = Entity(html, i)) {
          AddChar(entity->first);
          i += entity->second;
          continue;
        }
      }
      AddChar(IsWhiteSpace(c) ? u' ' : c);
      ++i;
    }
    Flush();
    return std::move(runs_);
  }

 private:
  // Font entries apply from outer to inner, so the innermost one that sets a size or colour wins.
  // An entry that sets neither leaves the outer values.
  HtmlStyle Current() const {
    HtmlStyle s;
    s.bold = bold_ > 0;
    s.italic = italic_ > 0;
    s.underline = underline_ > 0;
    for (const auto& f : fonts_) {
      if (f.size) s.fontSize = *f.size;
      if (f.color) s.color = f.color;
    }
    return s;
  }

  void AddChar(char16_t c) {
    // Blanks collapse: none is kept at the start or right after <br>, and a run of blanks keeps
    // one. lastBlank_ survives tags, so in "a <b> b" only the first blank stays.
    if (c == u' ' && (atLineStart_ || lastBlank_)) return;
    text_ += c;
    lastBlank_ = c == u' ';
    atLineStart_ = false;
  }

  void Flush() {
    if (text_.empty()) return;
    // Flush is called before a tag takes effect, so the run gets the style of the text before the
    // tag.
    HtmlRun run{std::move(text_), Current(), href_, false};
    text_.clear();
    // Text whose style and link did not change across a tag joins the previous run: "x<span>y"
    // gives one run "xy".
    if (!runs_.empty() && !runs_.back().lineBreak && runs_.back().style == run.style &&
        runs_.back().href == run.href) {
      runs_.back().text += run.text;
    } else {
      runs_.push_back(std::move(run));
    }
  }

  void ApplyTag(const Tag& tag) {
    Flush();
    // Depths count nesting; a closing tag with none open keeps the depth at 0.
    auto count = [&](int& depth) { depth = tag.closing ? std::max(0, depth - 1) : depth + 1; };
    if (tag.name == u"b" || tag.name == u"strong") {
      count(bold_);
    } else if (tag.name == u"i" || tag.name == u"em") {
      count(italic_);
    } else if (tag.name == u"u") {
      count(underline_);
    } else if (tag.name == u"br") {
      // A <br> is its own empty run marked lineBreak, and Flush never merges text into such a run.
      runs_.push_back(HtmlRun{{}, Current(), {}, true});
      atLineStart_ = true;
      lastBlank_ = false;
    } else if (tag.name == u"font") {
      if (tag.closing) {
        // This pops the latest <font>; extra closing tags are ignored.
        if (!fonts_.empty()) fonts_.pop_back();
      } else {
        Font f;
        if (auto size = tag.Attribute(u"size")) f.size = ParseInt32(*size);
        // Sizes outside 1..200 are dropped, leaving the outer size in force.
        if (f.size && (*f.size < 1 || *f.size > 200)) f.size.reset();
        if (auto color = tag.Attribute(u"color")) f.color = ParseColor(*color);
        fonts_.push_back(f);
      }
    } else if (tag.name == u"a") {
      // Links don't nest: any </a> clears the link. An <a> without href sets an empty link, which
      // LinkAt ignores.
      href_ = tag.closing ? std::u16string() : tag.Attribute(u"href").value_or(std::u16string());
    }
  }

  struct Font {
    std::optional<int32_t> size;
    std::optional<uint32_t> color;
  };
  std::vector<HtmlRun> runs_;
  std::u16string text_;
  std::u16string href_;
  std::vector<Font> fonts_;
  int bold_ = 0, italic_ = 0, underline_ = 0;
  bool atLineStart_ = true;
  bool lastBlank_ = false;
};

class LineBuilder {
 public:
  LineBuilder(const std::vector<HtmlRun>& runs, int32_t maxWidth, const HtmlMeasure& measure)
      : runs_(runs), maxWidth_(maxWidth), measure_(measure) {}

  HtmlLayout Build() {
    for (size_t r = 0; r < runs_.size(); ++r) {
      const HtmlRun& run = runs_[r];
      if (run.lineBreak) {
        EndLine();
        continue;
      }
      // Words with the blanks after them.
      size_t i = 0;
      while (i < run.text.size()) {
        // A word keeps the blanks after it: "ab  cd" yields "ab  " and "cd".
        size_t end = run.text.find(u' ', i);
        end = end == std::u16string::npos ? run.text.size() : end;
        while (end < run.text.size() && run.text[end] == u' ') ++end;
        AddWord(r, run.text.substr(i, end - i));
        i = end;
      }
    }
    // Empty input still ends one line, so the layout gets the height of one blank line.
    if (!line_.empty() || layout_.boxes.empty()) EndLine();
    return std::move(layout_);
  }

 private:
  static std::u16string TrimEnd(std::u16string text) {
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
  }

  void AddWord(size_t run, std::u16string word) {
    if (line_.empty()) {
      const size_t first = word.find_first_not_of(u' ');
      if (first == std::u16string::npos) return;  // blanks at a line's start are not shown
      word.erase(0, first);
    }
    const HtmlStyle& style = runs_[run].style;
    // Words of one run on one line share a box: the new word is appended and the whole text is
    // measured from the box's left edge.
    std::u16string text =
        line_.empty() || line_.back().run != run ? word : line_.back().text + word;
    const int32_t start = line_.empty() || line_.back().run != run ? x_ : line_.back().bounds.left;
    // The fit test ignores trailing blanks, so a blank past maxWidth never forces a break.
    const int32_t visibleRight = start + measure_(TrimEnd(text), style).width;
    // Only a non-empty line breaks. A word wider than maxWidth therefore stands alone on its line,
    // and the recursive call cannot break again. A maxWidth of 0 or less turns wrapping off.
    if (maxWidth_ > 0 && visibleRight > maxWidth_ && !line_.empty()) {
      EndLine();
      AddWord(run, std::move(word));
      return;
    }
    const HtmlExtent extent = measure_(text, style);
    if (!line_.empty() && line_.back().run == run) {
      line_.back().text = std::move(text);
    } else {
      HtmlBox box;
      box.run = run;
      box.text = std::move(text);
      box.bounds.left = start;
      line_.push_back(std::move(box));
    }
    HtmlBox& box = line_.back();
    box.bounds.right = start + extent.width;
    box.ascent = extent.ascent;
    box.bounds.bottom = extent.descent;  // kept here until the line is placed
    x_ = box.bounds.right;
  }

  void EndLine() {
    if (!line_.empty()) {
      // Blanks at the end of a line take no room.
      HtmlBox& last = line_.back();
      // The last box's trailing blanks are cut and its width is measured again.
      last.text = TrimEnd(last.text);
      last.bounds.right = last.bounds.left + measure_(last.text, runs_[last.run].style).width;
    }
    int32_t ascent = 0, descent = 0, width = 0;
    if (line_.empty()) {
      // A line without boxes takes the height of a blank in the default style.
      const HtmlExtent blank = measure_(u" ", HtmlStyle{});
      ascent = blank.ascent;
      descent = blank.descent;
    }
    for (const HtmlBox& b : line_) {
      ascent = std::max(ascent, b.ascent);
      descent = std::max(descent, b.bounds.bottom);
      width = std::max(width, b.bounds.right);
    }
    for (HtmlBox& b : line_) {
      const int32_t boxDescent = b.bounds.bottom;
      // All boxes share the line's baseline: with a line ascent of 12, a box with ascent 9 starts
      // 3 below the line's top.
      b.bounds.top = y_ + ascent - b.ascent;
      b.bounds.bottom = b.bounds.top + b.ascent + boxDescent;
      // A last box of only blanks is emptied by the trim above and left out.
      if (!b.text.empty()) layout_.boxes.push_back(std::move(b));
    }
    y_ += ascent + descent;
    layout_.size.width = std::max(layout_.size.width, width);
    layout_.size.height = y_;
    line_.clear();
    x_ = 0;
  }

  const std::vector<HtmlRun>& runs_;
  int32_t maxWidth_;
  const HtmlMeasure& measure_;
  HtmlLayout layout_;
  std::vector<HtmlBox> line_;
  int32_t x_ = 0, y_ = 0;
};

}  // namespace

std::vector<HtmlRun> ParseHtml(std::u16string_view html) { return Parser().Parse(html); }

// Only "&", "<" and ">" are replaced; quotes pass through unchanged.
std::u16string HtmlEscape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::optional<std::u16string> HtmlLayout::LinkAt(const std::vector<HtmlRun>& runs, Point p) const {
  for (const HtmlBox& box : boxes) {
    // The first box under the point whose run carries a link wins. Boxes whose run index lies
    // beyond `runs` are skipped.
    if (box.run >= runs.size() || runs[box.run].href.empty()) continue;
    if (box.bounds.Contains(p)) return runs[box.run].href;
  }
  return std::nullopt;
}

HtmlLayout LayoutHtml(const std::vector<HtmlRun>& runs, int32_t maxWidth,
                      const HtmlMeasure& measure) {
  return LineBuilder(runs, maxWidth, measure).Build();
}

}  // namespace tv
