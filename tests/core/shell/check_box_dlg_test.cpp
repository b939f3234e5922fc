/*
 * Tests the check-box dialog's button semantics and its pure layout function, which places the
 * message, an optional check box and a row of buttons from a request, a text source, a text
 * measurer and metrics. A fixed-width measurer makes every size predictable, so each expected
 * rectangle can be traced by hand: a 12 px margin around the message, 24 above the check box, 12
 * above the buttons, 8 at the right and bottom edges, 6 between 75 by 25 buttons, a client at
 * least 350 wide and wrapping beyond 500.
 */
#include "shell/check_box_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

// Every character 7 px wide, lines 15 px high; wrapping breaks at blanks, greedily.
class FixedMeasure final : public TextMeasure {
 public:
  // Width of the longest line at 7 px per character; each newline adds a 15 px line.
  Size Extent(const std::u16string& text) const override {
    int32_t widest = 0, lines = 1, current = 0;
    for (char16_t c : text) {
      if (c == u'\n') {
        ++lines;
        current = 0;
        continue;
      }
      current += 7;
      widest = std::max(widest, current);
    }
    return {widest, 15 * lines};
  }
  // Greedy wrap: a word joins the current line with a 7 px blank if that fits, else starts a new
  // line; a word wider than the limit stays alone on its line. At width 500, 23 four-letter words
  // give 14 words (483 px) and then 9, so 2 lines.
  Size WrappedExtent(const std::u16string& text, int32_t width) const override {
    int32_t lines = 1, current = 0, widest = 0;
    size_t i = 0;
    while (i < text.size()) {
      size_t end = text.find(u' ', i);
      if (end == std::u16string::npos) end = text.size();
      int32_t word = static_cast<int32_t>(end - i) * 7;
      int32_t needed = current == 0 ? word : current + 7 + word;
      if (current > 0 && needed > width) {
        ++lines;
        current = word;
      } else {
        current = needed;
      }
      widest = std::max(widest, current);
      i = end + 1;
    }
    return {widest, 15 * lines};
  }
};

// Yes/No request that most layout tests start from.
CheckBoxDlgRequest DeleteConfirmation() {
  CheckBoxDlgRequest rq;
  rq.caption = u"Question";
  rq.message = u"Do you want to delete the selected actions?";
  rq.checkText = u"Do not ask again";
  rq.buttons = {dbYes, dbNo};
  return rq;
}

// Yes, No, OK, Cancel and All map to modal results 6, 7, 1, 2 and 12, Help to 0; only No and
// Cancel count as cancel buttons.
TEST(CheckBoxDlg, ButtonKindsAnswerWithTheirModalResults) {
  struct Case {
    TDlgButton kind;
    int result;
    bool cancel;
  } cases[] = {{dbYes, 6, false},   {dbNo, 7, true},    {dbOK, 1, false},
               {dbCancel, 2, true}, {dbAll, 12, false}, {dbHelp, 0, false}};
  DefaultTextSource texts;
  for (const auto& c : cases) {
    EXPECT_EQ(ModalResultOf(c.kind), c.result) << c.kind;
    EXPECT_EQ(IsCancelButton(c.kind), c.cancel) << c.kind;
    EXPECT_EQ(ButtonCaption(c.kind, texts), DefaultText(c.kind)) << c.kind;
  }
}

TEST(CheckBoxDlg, ShortMessageGivesTheSmallestBoxWithButtonsRightAligned) {
  DefaultTextSource texts;
  FixedMeasure measure;
  auto rq = DeleteConfirmation();
  // 7 characters at 7 px give the 49 px width, so the message spans 12 to 61 and one 15 px line,
  // 12 to 27.
  rq.message = u"Delete?";  // 49 px
  // Empty metrics give the base sizes used throughout.
  auto layout = LayoutCheckBoxDlg(rq, texts, measure, {});
  EXPECT_FALSE(layout.wrapped);
  EXPECT_EQ(layout.client.width, 350);
  EXPECT_EQ(layout.message, (Rect{12, 12, 61, 27}));
  ASSERT_TRUE(layout.checkBox);
  // 24 below the message, the client width minus 27 wide.
  EXPECT_EQ(*layout.checkBox, (Rect{12, 51, 12 + 323, 51 + 17}));
  ASSERT_EQ(layout.buttons.size(), 2u);
  // No stands 8 from the right edge, Yes 6 to its left; both 12 below the check box.
  EXPECT_EQ(layout.buttons[1], (Rect{350 - 8 - 75, 80, 350 - 8, 105}));
  EXPECT_EQ(layout.buttons[0], (Rect{350 - 8 - 75 - 6 - 75, 80, 350 - 8 - 75 - 6, 105}));
  // The client ends 8 below the bottom of the button row.
  EXPECT_EQ(layout.client.height, 105 + 8);
}

TEST(CheckBoxDlg, MessageWiderThan500IsWrappedAt500) {
  DefaultTextSource texts;
  FixedMeasure measure;
  auto rq = DeleteConfirmation();
  // About 800 px on one line: 23 words of 4 characters and the blanks between them.
  rq.message.clear();
  for (int i = 0; i < 22; ++i) rq.message += u"abcd ";
  rq.message += u"abcd";
  ASSERT_EQ(measure.Extent(rq.message).width, 798);
  auto layout = LayoutCheckBoxDlg(rq, texts, measure, {});
  EXPECT_TRUE(layout.wrapped);
  // The 500 px wrap limit plus the 27 px of margins.
  EXPECT_EQ(layout.client.width, 527);
  EXPECT_LE(layout.message.Width(), 500);
  EXPECT_EQ(layout.message.Height(), 2 * 15);
  ASSERT_TRUE(layout.checkBox);
  EXPECT_EQ(layout.checkBox->top, layout.message.bottom + 24);
  EXPECT_EQ(layout.checkBox->Width(), 500);
}

// 60 characters give 420 px plus 27; 50 check-text characters give 350 plus two 12 px margins and
// the 17 px glyph; five buttons give 5 times (75 + 6) plus 27.
TEST(CheckBoxDlg, WidthFollowsTheWidestPart) {
  DefaultTextSource texts;
  FixedMeasure measure;
  struct Case {
    const char* what;
    std::u16string message;
    std::u16string check;
    std::vector<TDlgButton> buttons;
    int32_t width;
  } cases[] = {
      {"message + 27", std::u16string(60, u'x'), u"", {dbOK}, 420 + 27},
      {"check text + 2 x 12 + 17", u"x", std::u16string(50, u'x'), {dbOK}, 350 + 24 + 17},
      {"buttons each with 6 + 27", u"x", u"", {dbYes, dbNo, dbOK, dbCancel, dbAll}, 5 * 81 + 27},
  };
  for (const auto& c : cases) {
    CheckBoxDlgRequest rq;
    rq.message = c.message;
    rq.checkText = c.check;
    rq.buttons = c.buttons;
    auto layout = LayoutCheckBoxDlg(rq, texts, measure, {});
    EXPECT_EQ(layout.client.width, c.width) << c.what;
  }
}

TEST(CheckBoxDlg, WithoutCheckBoxButtonsStandBelowTheMessage) {
  DefaultTextSource texts;
  FixedMeasure measure;
  CheckBoxDlgRequest rq;
  rq.message = u"Line one\nLine two";
  rq.buttons = {dbOK};
  auto layout = LayoutCheckBoxDlg(rq, texts, measure, {});
  EXPECT_FALSE(layout.checkBox);
  // Without a check box the buttons sit 12 below the two-line message: 12 + 30 + 12.
  EXPECT_EQ(layout.buttons[0].top, 12 + 30 + 12);
}

// A custom text replaces the caption of that button kind only; that button moves to the left edge
// while the others stay right-aligned.
TEST(CheckBoxDlg, CustomButtonGetsItsTextAndStandsAtTheLeftEdge) {
  DefaultTextSource texts;
  FixedMeasure measure;
  auto rq = DeleteConfirmation();
  rq.buttons = {dbAll, dbYes, dbNo};
  rq.custom = CheckBoxDlgRequest::Custom{dbAll, u"Delete everything now"};  // 21 characters
  EXPECT_EQ(ButtonText(rq, dbAll, texts), u"Delete everything now");
  EXPECT_EQ(ButtonText(rq, dbYes, texts), DefaultText(txt::ButtonYes));
  auto layout = LayoutCheckBoxDlg(rq, texts, measure, {});
  // 12 + 7 per character, or the measured text with its padding when that is wider.
  EXPECT_EQ(layout.buttons[0].left, 8);
  EXPECT_EQ(layout.buttons[0].Width(), std::max(12 + 7 * 21, 21 * 7 + 16));
  EXPECT_EQ(layout.buttons[2].right, layout.client.width - 8);
  EXPECT_EQ(layout.buttons[1].right, layout.buttons[2].left - 6);
  EXPECT_GE(layout.buttons[1].left, layout.buttons[0].right);
}

// 144 dpi scales every base size by 1.5: margins 12 to 18, width 350 to 525, edge 8 to 12, gap 24
// to 36, and 75 by 25 buttons come out as 113 by 38.
TEST(CheckBoxDlg, SizesScaleWithTheResolution) {
  DefaultTextSource texts;
  FixedMeasure measure;
  auto rq = DeleteConfirmation();
  rq.message = u"Delete?";
  CheckBoxDlgMetrics m;
  m.dpi = 144;
  m.checkBoxHeight = 26;
  m.checkGlyphWidth = 26;
  auto layout = LayoutCheckBoxDlg(rq, texts, measure, m);
  EXPECT_EQ(layout.client.width, 525);
  EXPECT_EQ(layout.message.Origin(), (Point{18, 18}));
  EXPECT_EQ(layout.buttons[1].right, 525 - 12);
  EXPECT_EQ(layout.buttons[1].Width(), 113);
  EXPECT_EQ(layout.buttons[1].Height(), 38);
  ASSERT_TRUE(layout.checkBox);
  EXPECT_EQ(layout.checkBox->top, layout.message.bottom + 36);
}

}  // namespace
}  // namespace tv
