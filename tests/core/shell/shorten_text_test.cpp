#include "shell/shorten_text.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace tv {
namespace {

struct ShortenCase {
  const char16_t* text;
  int maxLength, head, tail;
  const char16_t* expected;
};

TEST(ShortenText, KeepsStartAndEndAtSeparatorsWhereTheyFit) {
  const ShortenCase cases[] = {
      // Short enough: unchanged, even with limits that could not be met.
      {u"/home/anna/macros/x.tvx", 28, 8, 6, u"/home/anna/macros/x.tvx"},
      {u"abc", 3, 9, 9, u"abc"},
      // Drive and first folders up to a separator, the file name with its separator.
      {u"C:\\Users\\Anna\\Documents\\Macros\\Report.tvx", 28, 8, 6,
       u"C:\\Users\\Anna\\…\\Report.tvx"},
      // A file name too long for the tail: its last characters; the head still ends at a
      // separator.
      {u"C:\\Users\\Anna\\Documents\\Macros\\Quarterly sales report 2026.tvx", 28, 8, 6,
       u"C:\\Users\\Anna\\…026.tvx"},
      // Less than the tail after the last separator: the last tail + 1 characters; no separator
      // met while the head grows: the head fills the room.
      {u"D:\\a-very-long-folder-name-without-breaks\\b.tvx", 28, 8, 6,
       u"D:\\a-very-long-folde…s\\b.tvx"},
      // Tail 0: only the start; head 0: only the end.
      {u"abcdefghij", 5, 2, 0, u"abcd…"},
      {u"abcdefghij", 5, 0, 2, u"…ghij"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenText(c.text, c.maxLength, c.head, u"/\\", c.tail), c.expected)
        << Utf16ToUtf8(c.text);
  }
}

TEST(ShortenText, HeadAndTailLongerThanTheRoomAreAnError) {
  try {
    ShortenText(u"abcdefghij", 5, 3, u"/", 2);
    FAIL() << "no error";
  } catch (const ShortenTextError& e) {
    EXPECT_STREQ(e.what(), "Wrong minimum values!");
  }
  // Exactly the room beside the "…" is allowed.
  EXPECT_NO_THROW(ShortenText(u"abcdefghij", 5, 2, u"/", 2));
}

}  // namespace
}  // namespace tv
