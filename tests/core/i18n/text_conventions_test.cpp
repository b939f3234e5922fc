/*
 * Tests the shared text rules: ProcessText's #13 line breaks and %appname%/%appver% replacements,
 * the {HINT} marker split, accelerator removal and the language-list parser.
 */
#include "i18n/text_conventions.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(TextConventions, ProcessTextExpandsLineBreaksAndReplacements) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"one#13two", u"one\rtwo"},
      {u"##13 stays", u"#13 stays"},
      {u"##13#13", u"#13\r"},
      {u"#13#13", u"\r\r"},
      {u"#1 and 100% and #", u"#1 and 100% and #"},
      {u"%appname% %appver%!", u" !"},
      {u"", u""},
  };
  // ## escapes the marker as a literal #13, a # before anything other than 13 stays, and both
  // replacements become empty without arguments.
  for (const auto& c : cases)
    EXPECT_EQ(ProcessText(c.in), c.out) << std::string(c.in.begin(), c.in.end());
  EXPECT_EQ(ProcessText(u"%appname% %appver%", u"Tavolix", u"1.0.55"), u"Tavolix 1.0.55");
}

TEST(TextConventions, HintMarkerSplitsCaptionAndTextNumber) {
  // CaptionPart keeps the text before {HINT}, or all of it when there is no marker.
  EXPECT_EQ(CaptionPart(u"Save{HINT}77"), u"Save");
  EXPECT_EQ(CaptionPart(u"Save"), u"Save");
  auto ref = FindHintReference(u"Save{HINT}77");
  EXPECT_TRUE(ref.hasMarker);
  EXPECT_EQ(ref.number, 77);
  // A marker followed by no number still counts as a marker, just without a number.
  ref = FindHintReference(u"Save{HINT}x7");
  EXPECT_TRUE(ref.hasMarker);
  EXPECT_FALSE(ref.number.has_value());
  EXPECT_FALSE(FindHintReference(u"Save{hint}77").hasMarker) << "the marker is case-sensitive";
}

TEST(TextConventions, RemoveAcceleratorsDropsSingleAndHalvesDoubleMarkers) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"&Save", u"Save"}, {u"Fish && Chips", u"Fish & Chips"},
      {u"&&&x", u"&x"},    {u"end&", u"end"},
      {u"&&", u"&"},       {u"", u""},
  };
  // && halves to &, and a lone & is dropped even at the end, so &&&x gives &x.
  for (const auto& c : cases) EXPECT_EQ(RemoveAccelerators(c.in), c.out);
}

TEST(LanguageListParser, ReadsEntriesInOrder) {
  auto list = ParseLanguageList(u"English|0:9;Deutsch|5000:7;");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, u"English");
  EXPECT_EQ(list[0].offset, 0);
  EXPECT_EQ(list[0].number, 9);
  EXPECT_EQ(list[1].name, u"Deutsch");
  EXPECT_EQ(list[1].offset, 5000);
  EXPECT_EQ(list[1].number, 7);
  EXPECT_TRUE(list[1].offsetValid);
}

TEST(LanguageListParser, EdgeCases) {
  EXPECT_EQ(ParseLanguageList(u"English|0:9;Deutsch|5000:7").size(), 1u)
      << "a last entry without its ';' is ignored";
  EXPECT_TRUE(ParseLanguageList(u"").empty());
  EXPECT_TRUE(ParseLanguageList(u"no separators at all").empty());

  // An offset that is no number is flagged and read as 0; the next entry still parses.
  auto badOffset = ParseLanguageList(u"English|zero:9;Deutsch|5000:7;");
  ASSERT_EQ(badOffset.size(), 2u);
  EXPECT_FALSE(badOffset[0].offsetValid);
  EXPECT_EQ(badOffset[0].offset, 0);
  EXPECT_TRUE(badOffset[1].offsetValid);

  auto badNumber = ParseLanguageList(u"Français|10000:fr;");
  ASSERT_EQ(badNumber.size(), 1u);
  EXPECT_EQ(badNumber[0].number, 9) << "a number that is not a whole number reads as 9";

  // Separators in the wrong order: the offset text is empty, so it is reported.
  auto disordered = ParseLanguageList(u"a:1|2;");
  ASSERT_EQ(disordered.size(), 1u);
  EXPECT_FALSE(disordered[0].offsetValid);
}

}  // namespace
}  // namespace tv
