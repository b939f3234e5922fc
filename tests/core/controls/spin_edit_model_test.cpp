/*
 * Checks SpinEditModel, the text-and-range model behind a numeric spin box. Each test builds a
 * model through Range, then drives it with TextChanged, Leave, Position, SetPosition or the step
 * calls and reads the text back. Together the expectations fix one rule: the shown text is
 * rewritten only when a value is used, when the box is left, or when the field is emptied.
 * Out-of-range, empty or unparsable input falls back to a bound or to the default.
 */
#include "controls/spin_edit_model.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The bounds are set before the default and the text because SetDefaultValue ignores a value
// outside the current range, as RangeChangesKeepTheInvariants shows.
SpinEditModel Range(int32_t min, int32_t max, int32_t def, std::u16string text) {
  SpinEditModel m;
  m.SetMin(min);
  m.SetMax(max);
  m.SetDefaultValue(def);
  m.SetText(text);
  return m;
}

TEST(SpinEditModel, TypedTextIsKeptInsideTheRangeWhenLeaving) {
  struct Case {
    std::u16string typed;
    std::u16string shown;
  };
  for (const auto& c : std::vector<Case>{{u"900", u"500"},
                                         {u"0", u"1"},
                                         {u"-7", u"1"},
                                         {u"250", u"250"},
                                         {u"007", u"7"},
                                         {u"-", u"5"},
                                         {u"12a", u"5"},
                                         {u"99999999999999999999", u"500"}}) {
    SpinEditModel m = Range(1, 500, 5, u"5");
    // Typing alone never returns a replacement text here, not even for out-of-range or unparsable
    // input; the correction waits until Leave.
    EXPECT_FALSE(m.TextChanged(c.typed));
    // Leave clamps into [1, 500]: 900 becomes 500, 0 and -7 become 1, and 007 loses its zeros. A
    // lone minus and 12a fall back to the default 5, while a number too large for int32 becomes
    // Max 500.
    EXPECT_EQ(m.Leave(), c.shown) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(SpinEditModel, AValueUsedWhileTypingShowsTheBoundItBecame) {
  struct Case {
    std::u16string typed;
    bool changed;
    std::u16string shown;
  };
  for (const auto& c : std::vector<Case>{{u"10050", true, u"1000"},
                                         {u"0", true, u"1"},
                                         {u"-3", true, u"1"},
                                         {u"250", false, u"250"},
                                         {u"-", false, u"-"},  // still being typed
                                         {u"007", false, u"007"}}) {
    SpinEditModel m = Range(1, 1000, 100, u"100");
    m.TextChanged(c.typed);
    // ShowUsedValue reports whether the text had to be rewritten: 10050 becomes 1000, and 0 and -3
    // become 1. In-range text such as 250 or 007 is left exactly as typed.
    EXPECT_EQ(m.ShowUsedValue(), c.changed) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(m.Text(), c.shown) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(SpinEditModel, PositionReadsTheTextClampedOrTheDefault) {
  SpinEditModel m = Range(1, 500, 5, u"900");
  // Position clamps 900 down to Max without writing the clamped value into the text.
  EXPECT_EQ(m.Position(), 500);
  EXPECT_EQ(m.Text(), u"900") << "reading does not change the box";
  m.SetText(u"abc");
  // Unparsable text reads as the default 5.
  EXPECT_EQ(m.Position(), 5);
  m.SetPosition(-3);
  // SetPosition clamps -3 up to Min 1 and writes the result into the text.
  EXPECT_EQ(m.Text(), u"1");
}

TEST(SpinEditModel, DeletingAllDigitsShowsTheDefaultAtOnce) {
  SpinEditModel m = Range(1, 500, 5, u"123");
  // Emptying the box is the one case in which TextChanged returns a replacement at once: the
  // default.
  auto shown = m.TextChanged(u"");
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, u"5");
  EXPECT_EQ(m.Text(), u"5");
}

TEST(SpinEditModel, StepsGrowWithTheModifierKeys) {
  SpinEditModel m = Range(1, 500, 5, u"495");
  // The first flag multiplies the step by 100, the second by 10, and both together give 1000.
  EXPECT_EQ(m.StepFor(false, false), 1);
  EXPECT_EQ(m.StepFor(false, true), 10);
  EXPECT_EQ(m.StepFor(true, false), 100);
  EXPECT_EQ(m.StepFor(true, true), 1000);
  // 495 + 10 = 505 is clamped to Max 500; the following 500 - 1000 = -500 is clamped to Min 1.
  m.StepUp(m.StepFor(false, true));
  EXPECT_EQ(m.Text(), u"500") << "505 clamped";
  m.StepDown(m.StepFor(true, true));
  EXPECT_EQ(m.Text(), u"1");
  m.SetText(u"x");
  m.StepUp(1);
  EXPECT_EQ(m.Text(), u"6") << "from the default";
  SpinEditModel wide = Range(INT32_MIN, INT32_MAX, 0, u"2147483647");
  // 2147483647 + 1000 does not fit in int32, yet the position stays at Max instead of wrapping.
  wide.StepUp(1000);
  EXPECT_EQ(wide.Position(), INT32_MAX) << "no overflow";
}

TEST(SpinEditModel, OnlyDigitsAndALeadingMinusAreTyped) {
  // The second argument is the position the character would go to, so a minus is accepted only at
  // 0; backspace always passes.
  EXPECT_TRUE(SpinEditModel::AcceptsChar(u'7', 2));
  EXPECT_TRUE(SpinEditModel::AcceptsChar(u'\b', 2));
  EXPECT_TRUE(SpinEditModel::AcceptsChar(u'-', 0));
  EXPECT_FALSE(SpinEditModel::AcceptsChar(u'-', 1));
  EXPECT_FALSE(SpinEditModel::AcceptsChar(u'a', 0));
  EXPECT_FALSE(SpinEditModel::AcceptsChar(u'.', 0));
  EXPECT_FALSE(SpinEditModel::AcceptsChar(u' ', 0));
}

TEST(SpinEditModel, RangeChangesKeepTheInvariants) {
  SpinEditModel m = Range(1, 500, 5, u"300");
  m.SetMax(200);
  // Lowering Max below the current position 300 pulls the position down with it.
  EXPECT_EQ(m.Text(), u"200") << "the position is lowered";
  m.SetMax(0);  // below Min: ignored
  EXPECT_EQ(m.Max(), 200);
  m.SetMin(250);  // above Max: ignored
  EXPECT_EQ(m.Min(), 1);
  m.SetMin(10);
  EXPECT_EQ(m.DefaultValue(), 10) << "the default is raised";
  m.SetDefaultValue(300);  // outside: ignored
  EXPECT_EQ(m.DefaultValue(), 10);
  m.SetMax(8);  // below Min 10: ignored
  EXPECT_EQ(m.Max(), 200);
  SpinEditModel low = Range(0, 100, 50, u"20");
  low.SetMin(30);
  // Raising Min above the current position 20 pushes the position up to 30.
  EXPECT_EQ(low.Text(), u"30") << "the position is raised";
  low.SetMax(40);
  EXPECT_EQ(low.DefaultValue(), 40) << "the default is lowered";
}

}  // namespace
}  // namespace tv
