/*
 * Tests the welcome box shown over an empty document. It covers the HTML text built from the
 * default UI texts, the recent files and a hotkey flag; how its link targets are parsed; when the
 * box is wanted; and its layout. Links flattens the parsed HTML runs into href=text strings, so
 * link order, target and visible text are checked in one comparison.
 */
#include "shell/welcome_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/html_text.h"
#include "i18n/default_texts.h"
#include "util/text.h"

namespace tv {
namespace {

std::vector<std::u16string> Links(const std::u16string& html) {
  std::vector<std::u16string> links;
  for (const auto& run : ParseHtml(html))
    if (!run.href.empty()) links.push_back(run.href + u"=" + run.text);
  return links;
}

TEST(WelcomeBox, WithoutRecentFilesOrHotkeysTheTextEndsWithTheHotkeyTip) {
  DefaultTextSource texts;
  const std::u16string text = BuildWelcomeText(texts, {}, false);
  // Every printf-style placeholder in the default texts must have been filled.
  EXPECT_EQ(text.find(u"%d"), std::u16string::npos);
  // An rfind starting at position 0 can only match at the very start, so this proves the text
  // opens with the size-18 greeting.
  EXPECT_EQ(text.rfind(u"<font size='18'>", 0), 0u) << "the greeting in 18";
  EXPECT_NE(text.find(u"<font size='16'><b>Tip"), std::u16string::npos);
  // When the third argument is false, the tip adds a third link, #hkdef, after the record and open
  // links.
  EXPECT_EQ(Links(text),
            (std::vector<std::u16string>{u"#rec=Record a new macro", u"#open=Open a macro file",
                                         u"#hkdef=choose hotkeys"}));
  // A hotkey set: no tip.
  EXPECT_EQ(Links(BuildWelcomeText(texts, {}, true)).size(), 2u);
}

TEST(WelcomeBox, ListsTheFirstFiveRecentFilesShortenedAndNoHotkeyTip) {
  DefaultTextSource texts;
  // Six files are given, but only five appear, with hrefs 0 to 4. The long first path loses its
  // middle folders to an ellipsis. The & and < in the second name come back unchanged from the
  // HTML parser, so they must have been escaped in the text.
  const std::vector<std::u16string> recent = {u"C:\\Users\\Anna\\Documents\\Macros\\Report.tvx",
                                              u"C:\\m\\R&D <1>.tvx",
                                              u"C:\\c.tvx",
                                              u"C:\\d.tvx",
                                              u"C:\\e.tvx",
                                              u"C:\\sixth.tvx"};
  const std::u16string text = BuildWelcomeText(texts, recent, false);
  EXPECT_NE(text.find(u"<font size='16'><b>Recent macros"), std::u16string::npos);
  EXPECT_EQ(Links(text), (std::vector<std::u16string>{
                             u"#rec=Record a new macro", u"#open=Open a macro file",
                             u"0=C:\\Users\\Anna\\…\\Report.tvx", u"1=C:\\m\\R&D <1>.tvx",
                             u"2=C:\\c.tvx", u"3=C:\\d.tvx", u"4=C:\\e.tvx"}));
}

TEST(WelcomeBox, LinksAndWhenTheBoxShows) {
  struct Case {
    const char16_t* href;
    WelcomeLink link;
  };
  // "#REC" matching Record shows that targets are compared without letter case. A plain number
  // becomes a RecentFile index. A negative number, a web address or an empty href gives a
  // default-constructed WelcomeLink.
  const Case cases[] = {
      {u"#open", {WelcomeLink::Open, 0}},
      {u"#REC", {WelcomeLink::Record, 0}},
      {u"#hkdef", {WelcomeLink::HotkeySettings, 0}},
      {u"0", {WelcomeLink::RecentFile, 0}},
      {u"4", {WelcomeLink::RecentFile, 4}},
      {u"-1", {}},
      {u"http://x", {}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWelcomeLink(c.href), c.link) << Utf16ToUtf8(c.href);

  // The box is wanted only when the first flag is true and both others are false.
  EXPECT_TRUE(WelcomeBoxWanted(true, false, false));
  EXPECT_FALSE(WelcomeBoxWanted(false, false, false));
  EXPECT_FALSE(WelcomeBoxWanted(true, true, false)) << "an empty document with a file name";
  EXPECT_FALSE(WelcomeBoxWanted(true, false, true)) << "while recording";
}

TEST(WelcomeBox, BoxIsCentredAroundTheLabelAndScaled) {
  // The label is 300x200, and the box adds 30 on each side and 26 above, 34 below: 360x260.
  // Centred in 800x500, that gives (800-360)/2=220 and (500-260)/2=120.
  WelcomeGeometry g = LayoutWelcomeBox({800, 500}, {300, 200}, 96);
  EXPECT_EQ(g.box, (Rect{220, 120, 580, 380}));
  EXPECT_EQ(g.label, (Rect{30, 26, 330, 226}));
  // The maximum label width is the tree width minus 72 at 96 dpi, so 800 gives 728.
  EXPECT_EQ(WelcomeLabelMaxWidth(800, 96), 728);

  // At 144 dpi every margin grows by half: 30 becomes 45 and 26 becomes 39. The box is 540x390, so
  // its origin is (1200-540)/2=330 and (750-390)/2=180.
  g = LayoutWelcomeBox({1200, 750}, {450, 300}, 144);
  EXPECT_EQ(g.box, (Rect{330, 180, 870, 570}));
  EXPECT_EQ(g.label, (Rect{45, 39, 495, 339}));
  // The reserve of 72 scales to 108 at 144 dpi, so 1200 gives 1092.
  EXPECT_EQ(WelcomeLabelMaxWidth(1200, 144), 1092);

  // A tree smaller than the box: the box starts at its corner, so the text's start shows.
  g = LayoutWelcomeBox({100, 50}, {300, 200}, 96);
  EXPECT_EQ(g.box.Origin(), (Point{0, 0}));
  // A width of 40 minus 72 is negative, so the result is clamped to 1.
  EXPECT_EQ(WelcomeLabelMaxWidth(40, 96), 1);
}

}  // namespace
}  // namespace tv
