/*
 * Checks FormatUiText, which fills %d and %s from an argument list in turn or by %N:s index;
 * missing or out-of-range arguments become empty and unknown specifiers stay literal.
 */
#include "i18n/format.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FormatUiText, FillsPlaceholdersInOrderOrByIndex) {
  EXPECT_EQ(FormatUiText(u"%d actions, %d selected", {12, 3}), u"12 actions, 3 selected");
  EXPECT_EQ(FormatUiText(u"Needs %s:#13%s", {u"1.0.56", u"C:\\m.tvx"}),
            u"Needs 1.0.56:#13C:\\m.tvx");
  EXPECT_EQ(FormatUiText(u"%1:s before %0:s", {u"a", u"b"}), u"b before a");
  // After %1:s the next plain %s takes index 2, "c".
  EXPECT_EQ(FormatUiText(u"%1:s, then %s", {u"a", u"b", u"c"}), u"b, then c");
  EXPECT_EQ(FormatUiText(u"%s%%", {90}), u"90%");
  EXPECT_EQ(FormatUiText(u"Next in %d s", {int64_t{-5}}), u"Next in -5 s");
}

TEST(FormatUiText, TextsFromOutsideCannotReachBeyondTheArguments) {
  EXPECT_EQ(FormatUiText(u"%s and %s and %d", {u"one"}), u"one and  and ");
  EXPECT_EQ(FormatUiText(u"%9999:s|%x|%", {u"a"}), u"|%x|%");
  EXPECT_EQ(FormatUiText(u"%n %p %08X", {1}), u"%n %p %08X");
}

}  // namespace
}  // namespace tv
