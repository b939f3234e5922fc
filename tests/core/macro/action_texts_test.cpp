/*
 * Checks the display texts of macro actions: the description looked up by kind and fields through
 * a TextSource, and the parameter strings built from the fields alone. NumberTexts makes each
 * looked-up text show its own number, so each expectation records which UI text numbers the case
 * picks. The last test runs the same functions over TMacroAction objects.
 */
#include "macro/action_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace tv {
namespace {

// Answers UI text n with "<n>", so each expectation names the numbers it reads.
struct NumberTexts : TextSource {
  std::u16string Text(int number) const override {
    return u"<" + ToU16(std::to_string(number)) + u">";
  }
};

constexpr int kMoveKind = 0, kButtonKind = 1, kWheelKind = 2, kClickKind = 3, kSleepKind = 7,
              kFocusKind = 8;
constexpr int kVertical = 0x0800, kHorizontal = 0x1000;

TEST(ActionTexts, DescriptionByKind) {
  // Fields are kind, p1, p2 and count. Buttons pick 601, 602 or 603 by p1, and in these cases a p2
  // of 1 or 5 reads 604 while 0 or -1 reads 605. Clicks read 619 to 621 only when count is exactly
  // 2.
  struct Case {
    int kind, p1, p2, count;
    const char16_t* text;
  } cases[] = {
      {kMoveKind, 0, 0, 1, u"<600>"},
      {kButtonKind, 1, 1, 1, u"<601> <604>"},
      {kButtonKind, 2, 0, 1, u"<602> <605>"},  // right-button release
      {kButtonKind, 4, 5, 1, u"<603> <604>"},
      {kButtonKind, 6, -1, 1, u"<603> <605>"},
      {kWheelKind, kHorizontal, 120, 1, u"<609> <610>"},
      {kWheelKind, kHorizontal, 0, 1, u"<609> <611>"},
      {kWheelKind, kVertical, 120, 1, u"<612> <622>"},
      {kWheelKind, kVertical, -120, 1, u"<612> <623>"},
      {kWheelKind, 0, 240, 1, u"<612> <622>"},  // any other axis reads as vertical
      {kClickKind, 1, 0, 1, u"<606>"},
      {kClickKind, 2, 0, 1, u"<607>"},
      {kClickKind, 4, 0, 1, u"<608>"},
      {kClickKind, 1, 0, 2, u"<619>"},
      {kClickKind, 2, 0, 2, u"<620>"},
      {kClickKind, 4, 0, 2, u"<621>"},
      {kClickKind, 4, 0, 3, u"<608>"},  // only exactly two reads as a double click
      {kClickKind, 1, 0, 0, u"<606>"},
      {kSleepKind, 1500, 0, 1, u"<616>"},
      {kFocusKind, 0, 0, 1, u"<617>"},
      {-1, 0, 0, 1, u""},
  };
  NumberTexts texts;
  for (const auto& c : cases) {
    // ActionTextFields holds the kind, four parameters, the count and the text, in that order.
    ActionTextFields a{c.kind, c.p1, c.p2, 0, 0, c.count, {}};
    EXPECT_EQ(ActionDescription(a, texts), c.text)
        << "kind " << c.kind << " p1 " << c.p1 << " p2 " << c.p2 << " count " << c.count;
  }
}

TEST(ActionTexts, ValuesByKind) {
  // Moves show p1 and p2, buttons and clicks show p3 and p4, the wheel shows its distance p2, and
  // a sleep shows p1 in milliseconds.
  struct Case {
    ActionTextFields a;
    const char16_t* param1;
  } cases[] = {
      {{kMoveKind, -1920, 5, 300, 400, 1, {}}, u"-1920, 5"},
      {{kButtonKind, 2, 0, 500, 300, 1, {}}, u"500, 300"},
      {{kClickKind, 1, 0, -7, 8, 2, {}}, u"-7, 8"},
      {{kWheelKind, kVertical, -120, 0, 0, 1, {}}, u"-120"},
      {{kSleepKind, 1500, 0, 0, 0, 1, {}}, u"1500 ms"},
      {{-1, 1, 2, 3, 4, 1, u"text"}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionParam1String(c.a), c.param1) << "kind " << c.a.kind;
  EXPECT_EQ(ActionParam2String({kMoveKind, 1, 2, 300, -400, 1, {}}), u"300, -400");
}

TEST(ActionTexts, FocusWindowValue) {
  // The text is split at '|' and its first two fields are joined with ", ". A second field of only
  // white space is dropped. A text without two bars, such as "a|", is shown as it is.
  struct Case {
    const char16_t* text;
    const char16_t* value;
  } cases[] = {
      {u"a|b|c", u"a, b"}, {u"a|   |c", u"a"},
      {u"a|\t|c", u"a"},   {u"a|", u"a|"},
      {u"a", u"a"},        {u"", u""},
      {u"|b|c", u", b"},   {u"notepad.exe| Untitled |Notepad", u"notepad.exe,  Untitled "},
  };
  for (const auto& c : cases) {
    ActionTextFields a{kFocusKind, 0, 0, 0, 0, 1, c.text};
    EXPECT_EQ(ActionParam1String(a), c.value);
  }
}

TEST(ActionTexts, NewActionShowsTwoEmptyCells) {
  ActionTextFields fresh;
  NumberTexts texts;
  EXPECT_EQ(ActionDescription(fresh, texts), u"");
  EXPECT_EQ(ActionParam1String(fresh), u"");
}

// A file may carry any kind byte; the texts of a kind this program does not know are empty,
// whatever the action's fields hold.
TEST(ActionTexts, KindsThisProgramDoesNotKnowHaveNoTexts) {
  NumberTexts texts;
  for (int kind : {11, 12, 15, 100, 127, -2, -128, 255, 1000, -1000}) {
    ActionTextFields a{kind, 1, 120, 3, 4, 2, u"a|b|c"};
    EXPECT_EQ(ActionDescription(a, texts), u"") << "kind " << kind;
    EXPECT_EQ(ActionParam1String(a), u"") << "kind " << kind;
  }
}

TEST(ActionTexts, OfMacroActionsInTheirLanguage) {
  NumberTexts texts;
  TMacroAction release(atMouseButton);
  release.fParam1 = kButtonRight;
  release.fParam2 = 0;
  release.fParam3 = 500;
  release.fParam4 = 300;
  // Button 2 released at 500, 300 gives the same 602 and 605 pair as the table above.
  EXPECT_EQ(Description(release, texts), u"<602> <605>");
  EXPECT_EQ(Param1String(release), u"500, 300");

  TMacroAction wheel(atWheel);
  wheel.fParam1 = kWheelVertical;
  wheel.fParam2 = -120;
  EXPECT_EQ(Description(wheel), u"Wheel down") << "the designed English by default";
  EXPECT_EQ(Param1String(wheel), u"-120");

  TMacroAction move(atMouseMove);
  move.fParam1 = 1;
  move.fParam2 = 2;
  move.fParam3 = 3;
  move.fParam4 = 4;
  EXPECT_EQ(Param1String(move), u"1, 2");
  EXPECT_EQ(Param2String(move), u"3, 4");

  TMacroAction fresh;
  // A default-constructed action reads as empty in both cells.
  EXPECT_EQ(Description(fresh), u"");
  EXPECT_EQ(Param1String(fresh), u"");
}

}  // namespace
}  // namespace tv
