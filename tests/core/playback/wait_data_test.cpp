// The data the waits read: title patterns, the window text and the timeout word.
#include <gtest/gtest.h>

#include "playback/wait_result.h"
#include "playback/wildcard.h"
#include "playback/window_text.h"

namespace tv {
namespace {

// Checks the helpers the playback waits are built on, one table or small group per helper.
// MatchWildcard compares title patterns without regard to case, ASCII or not. WindowText splits a
// window text into three fields and picks a name to display. Timeout::FromWord unpacks a timeout
// word into whether it applies, its milliseconds and the result an expiry gives. Each table test
// runs every row through the code and prints the row's input when it fails.
TEST(MatchWildcard, PatternForms) {
  // The rows pin down the rules. A lone "*" needs at least one character, while "**" and "" match
  // empty text. "*x*" looks for x anywhere. "*x" needs x at the end with something before it. "x*"
  // needs x at the start with anything or nothing after it.
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool match;
  } cases[] = {
      {u"*", u"x", true},
      {u"*", u"", false},
      {u"  *\t", u"x", true},  // blanks and control characters around the pattern are trimmed
      {u"*note*", u"My Notes", true},
      {u"*note*", u"Note", true},
      {u"*note*", u"Nope", false},
      {u"**", u"", true},
      {u"*Editor", u"Text Editor", true},
      {u"*Editor", u"editor", false},  // something must come before the end part
      {u"*Editor", u"Editor - Editor", true},
      {u"*Editor", u"Editor 2", false},
      {u"Untitled*", u"untitled - Notepad", true},
      {u"Untitled*", u"Untitled", true},
      {u"Untitled*", u"An Untitled", false},
      {u"Notepad", u"NOTEPAD", true},
      {u"Notepad", u"Notepad2", false},
      {u"", u"", true},
      {u"*\u00c4RGER", u"Viel \u00e4rger", true},  // Latin-1 letters fold
      {u"\u041f\u0420\u0418\u0412\u0415\u0422*", u"\u043f\u0440\u0438\u0432\u0435\u0442 world",
       true},                            // Cyrillic
      {u"*\u0100*", u"x\u0101x", true},  // Latin Extended-A
  };
  for (const Case& c : cases) {
    // The pattern is copied code unit by code unit into a std::string so that gtest can print it
    // next to the failing row.
    EXPECT_EQ(MatchWildcard(c.pattern, c.text), c.match)
        << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
  }
}

TEST(WindowText, SplitsIntoExecutableTitleAndClass) {
  // Join rebuilds exactly the text that Parse split.
  auto t = WindowText::Parse(u"notepad.exe|Untitled - Notepad|Notepad");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->exe, u"notepad.exe");
  EXPECT_EQ(t->title, u"Untitled - Notepad");
  EXPECT_EQ(t->className, u"Notepad");
  EXPECT_EQ(t->Join(), u"notepad.exe|Untitled - Notepad|Notepad");

  // A title with "|" in it stays whole.
  t = WindowText::Parse(u"mail.exe|Inbox | Mail|MailWnd");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, u"Inbox | Mail");
  EXPECT_EQ(t->className, u"MailWnd");

  // Fewer than two separators gives no value, and "||" gives three empty fields.
  EXPECT_FALSE(WindowText::Parse(u"a|b"));
  EXPECT_FALSE(WindowText::Parse(u""));
  EXPECT_TRUE(WindowText::Parse(u"||"));
}

TEST(WindowText, DisplayNameFallsBackFromTitleToClassToExecutable) {
  // DisplayName returns the first of title, class and executable that is not empty.
  EXPECT_EQ(WindowText::Parse(u"a.exe|T|C")->DisplayName(), u"T");
  EXPECT_EQ(WindowText::Parse(u"a.exe||C")->DisplayName(), u"C");
  EXPECT_EQ(WindowText::Parse(u"a.exe||")->DisplayName(), u"a.exe");
}

TEST(TimeoutWord, Decoding) {
  // Worked from the rows, the low 16 bits hold seconds: 0x78 is 120, giving 120000 ms. The bits
  // above hold the mode: 3 stops, 2 restarts, 1 or 0 goes on. 0x7005 has mode 0 and 28677 seconds.
  struct Case {
    int32_t word;
    bool applies;
    uint32_t ms;
    WaitResult expired;
  } cases[] = {
      {0x30078, true, 120000, WaitResult::kTimedOutStop},
      {0x20046, true, 70000, WaitResult::kTimedOutRestart},
      {0x10005, true, 5000, WaitResult::kGoOn},
      {0x00005, true, 5000, WaitResult::kGoOn},  // mode 0 continues
      {0x7005, true, 28677000, WaitResult::kGoOn},
      {0x0FFFF, true, 65535000, WaitResult::kGoOn},
      {0, false, 0, WaitResult::kGoOn},
      {0x30000, false, 0, WaitResult::kTimedOutStop},  // 0 seconds: no limit, whatever the mode
      {static_cast<int32_t>(0xFFFF0005), false, 5000, WaitResult::kGoOn},  // negative word
  };
  for (const Case& c : cases) {
    const Timeout t = Timeout::FromWord(c.word);
    EXPECT_EQ(t.applies, c.applies) << std::hex << c.word;
    EXPECT_EQ(t.ms, c.ms) << std::hex << c.word;
    EXPECT_EQ(t.ResultWhenExpired(), c.expired) << std::hex << c.word;
  }
  // The limit is inclusive: at exactly 120000 ms the default word has expired.
  const Timeout t = Timeout::FromWord(kDefaultTimeoutWord);
  EXPECT_FALSE(t.Expired(119999));
  EXPECT_TRUE(t.Expired(120000));
  // A timeout that does not apply never expires, even at the largest elapsed value.
  EXPECT_FALSE(Timeout::FromWord(0).Expired(UINT64_MAX));
}

}  // namespace
}  // namespace tv
