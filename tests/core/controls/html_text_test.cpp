/*
 * Tests that ParseHtml turns a small HTML subset into styled text runs and line breaks, that
 * LayoutHtml places those runs as boxes wrapped to a width, and that LinkAt finds the link under a
 * point. Parsing keeps the text inside unknown tags, decodes common entities, collapses blanks and
 * ignores tag case; styles nest like a stack.
 */
#include "controls/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace tv {
namespace {

HtmlStyle Bold(int size = 0) {
  HtmlStyle s;
  s.bold = true;
  s.fontSize = size;
  return s;
}

HtmlRun Text(std::u16string text, HtmlStyle style = {}, std::u16string href = {}) {
  return {std::move(text), style, std::move(href), false};
}

TEST(HtmlText, ParsesTheWelcomeGreetingIntoStyledRunsAndLinks) {
  const auto runs = ParseHtml(
      u"<font size='18'><b>Welcome</b></font><br><br><a href='#rec'>Record a new macro</a><br>"
      u"<A HREF=\"#open\">Open</A>");
  // A line break is a run with no text, style or link and its last flag set.
  const HtmlRun br{{}, {}, {}, true};
  EXPECT_EQ(runs, (std::vector<HtmlRun>{Text(u"Welcome", Bold(18)), br, br,
                                        Text(u"Record a new macro", {}, u"#rec"), br,
                                        Text(u"Open", {}, u"#open")}));
}

TEST(HtmlText, TextEntitiesBlanksAndUnknownTags) {
  struct Case {
    const char16_t* html;
    const char16_t* text;
  };
  // Blanks, tabs and line ends collapse to one space and leading ones drop, while one trailing
  // space stays; a bare <, an unknown entity or one without its semicolon stays as written.
  const Case cases[] = {
      {u"R&amp;D &lt;x&gt; &quot;q&quot; &#39;s&#39; &#x263A;", u"R&D <x> \"q\" 's' \u263A"},
      {u"a&nbsp;&nbsp;b", u"a\u00A0\u00A0b"},
      {u"  many \t\r\n blanks  ", u"many blanks "},
      {u"<img src='TIP_OPEN_16'>kept<span class=x>too</span>", u"kepttoo"},
      {u"a < b", u"a < b"},
      {u"&unknown; &amp", u"&unknown; &amp"},
  };
  for (const auto& c : cases) {
    std::u16string text;
    for (const auto& run : ParseHtml(c.html)) text += run.text;
    EXPECT_EQ(text, c.text) << Utf16ToUtf8(c.html);
  }
}

// A closing font tag restores what held before its opening, so c is back at size 16 while red
// lasts through b.
TEST(HtmlText, NestedFontsRestoreTheOuterSizeAndColour) {
  const auto runs = ParseHtml(
      u"<font size='16' color='#FF0000'>a<font size='9'>b</font>c</font>d<b>e</b></b>f<u>g");
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].style.fontSize, 16);
  EXPECT_EQ(runs[0].style.color, 0xFF0000u);
  EXPECT_EQ(runs[1].style.fontSize, 9);
  EXPECT_EQ(runs[1].style.color, 0xFF0000u);
  EXPECT_EQ(runs[2].style.fontSize, 16);
  EXPECT_EQ(runs[3].style, HtmlStyle{});
  EXPECT_TRUE(runs[4].style.bold);
  EXPECT_EQ(runs[5].style, HtmlStyle{}) << "an extra closing tag changes nothing";
  EXPECT_TRUE(runs[6].style.underline) << "an unclosed tag lasts to the end";
}

// Every character 10 px wide (12 when bold); the font size sets the ascent.
HtmlExtent FakeMeasure(std::u16string_view text, const HtmlStyle& style) {
  // Size 0 stands for the default, measured as 9; the third field is a third of the size, so a
  // line here is size + size / 3 high, as 18 + 6.
  const int32_t size = style.fontSize ? style.fontSize : 9;
  return {static_cast<int32_t>(text.size()) * (style.bold ? 12 : 10), size, size / 3};
}

TEST(HtmlText, LayoutWrapsAtBlanksAndSharesTheBaseline) {
  const auto runs =
      ParseHtml(u"<font size='18'>Big</font> small words<br><br><a href='7'>link</a>");
  const HtmlLayout wide = LayoutHtml(runs, 0, FakeMeasure);
  // "Big small words" on one line; an empty line; the link.
  ASSERT_EQ(wide.boxes.size(), 3u);
  // Big is 3 × 10 and " small words" 12 × 10, so 30 + 120 = 150.
  EXPECT_EQ(wide.size.width, 150);
  const HtmlBox& big = wide.boxes[0];
  const HtmlBox& small = wide.boxes[1];
  EXPECT_EQ(big.bounds.top + big.ascent, small.bounds.top + small.ascent) << "one baseline";
  EXPECT_EQ(small.bounds.left, big.bounds.right);
  // The first line takes the height of its tallest run, the size-18 Big; the empty line between
  // the breaks has the default 9 + 3.
  const int32_t firstLine = 18 + 6;
  const int32_t emptyLine = 9 + 3;
  EXPECT_EQ(wide.boxes[2].bounds.top, firstLine + emptyLine);
  EXPECT_EQ(wide.size.height, firstLine + emptyLine + 12);

  // At 100 px, "small words" breaks after "small" (the blank at a line's end takes no room).
  const HtmlLayout narrow = LayoutHtml(runs, 100, FakeMeasure);
  ASSERT_EQ(narrow.boxes.size(), 4u);
  EXPECT_EQ(narrow.boxes[1].text, u" small");
  EXPECT_EQ(narrow.boxes[2].text, u"words");
  EXPECT_EQ(narrow.boxes[2].bounds.left, 0);
  EXPECT_LE(narrow.size.width, 100);

  // A word wider than the line stands alone on it.
  const HtmlLayout tiny = LayoutHtml(ParseHtml(u"abcdefgh ij"), 50, FakeMeasure);
  ASSERT_EQ(tiny.boxes.size(), 2u);
  EXPECT_EQ(tiny.boxes[0].text, u"abcdefgh");
  EXPECT_EQ(tiny.boxes[1].text, u"ij");
}

TEST(HtmlText, LinkAtFindsOnlyLinkBoxes) {
  const auto runs = ParseHtml(u"plain <a href='#open'>open</a>");
  const HtmlLayout layout = LayoutHtml(runs, 0, FakeMeasure);
  // 65,5 lies in the link box, which starts at x 60 after "plain " (6 × 10); 5,5 is plain text and
  // y 500 is below every box.
  EXPECT_EQ(layout.LinkAt(runs, {65, 5}), u"#open");
  EXPECT_EQ(layout.LinkAt(runs, {5, 5}), std::nullopt);
  EXPECT_EQ(layout.LinkAt(runs, {65, 500}), std::nullopt);
}

}  // namespace
}  // namespace tv
