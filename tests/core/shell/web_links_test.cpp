/*
 * Checks the fixed web addresses the shell builds and the IsWebAddress filter that every one of
 * them must pass. ManualUrl puts the version into the path and appends the anchor only when it is
 * non-empty. SiblingProductUrl(7) gets its own page, while 9 and 12 share one.
 */
#include <gtest/gtest.h>

#include "shell/help_url.h"
#include "util/text.h"

namespace tv {
namespace {

TEST(WebLinks, AddressesOfTheManualForumAndSiblingSite) {
  EXPECT_EQ(ManualUrl(u"07", u"firststeps"),
            u"https://www.tavolix.com/docs/07/manual.htm#firststeps");
  EXPECT_EQ(ManualUrl(u"09", u""), u"https://www.tavolix.com/docs/09/manual.htm");
  EXPECT_EQ(FeedbackUrl(), u"https://www.tavolix.com/phpBB3/viewforum.php?f=162");
  EXPECT_NE(SiblingProductUrl(7), SiblingProductUrl(9)) << "German has its own page";
  EXPECT_EQ(SiblingProductUrl(9), SiblingProductUrl(12));
  for (const auto& url :
       {FeedbackUrl(), FacebookUrl(), TwitterUrl(), SiblingProductUrl(7), SiblingProductUrl(9)})
    EXPECT_TRUE(IsWebAddress(url)) << Utf16ToUtf8(url);
}

TEST(WebLinks, OnlyHttpAddressesAreOpened) {
  struct Case {
    const char16_t* text;
    bool web;
  };
  // Only an http or https address with a host counts, in any letter case. Refused: file URLs,
  // local paths, a scheme with no host or an empty host before the path, text followed by a space,
  // other schemes, and the empty string.
  const Case cases[] = {
      {u"https://www.tavolix.com/", true},
      {u"HTTP://example.org", true},
      {u"file:///C:/Windows/notepad.exe", false},
      {u"C:\\Windows\\notepad.exe", false},
      {u"https://", false},
      {u"https:///path", false},
      {u"https://a.example/ -x", false},
      {u"javascript:alert(1)", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.web) << Utf16ToUtf8(c.text);
}

}  // namespace
}  // namespace tv
