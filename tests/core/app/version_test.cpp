/*
 * Checks that version numbers pack as major × 1,000,000 + minor × 1,000 + patch, so 10.5.34
 * becomes 10005034, and that text and number convert both ways. Text that does not parse, or whose
 * number would pass 32 bits, gives 0, and a single part stands alone, so "7" is 7. It also pins
 * the program's version and the hook version it requires.
 */
#include "app/version.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(VersionNumber, FromDottedText) {
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {
      {"1.0.26", 1000026},
      {"1.0.55", 1000055},
      {"1.0.31", 1000031},
      {"0.0.0", 0},
      {"10.5.34", 10005034},
      {"1.10.5", 1010005},
      {"2.0.100", 2000100},
      {"7", 7},
      {"", 0},
      {"1.x.3", 0},
      {"99999.999.999", 0 /* beyond 32 bits */},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionNumberFromText(c.text), c.number) << c.text;
}

TEST(VersionNumber, ToDottedText) {
  EXPECT_EQ(VersionTextFromNumber(1000031), "1.0.31");
  EXPECT_EQ(VersionTextFromNumber(10005034), "10.5.34");
  EXPECT_EQ(VersionTextFromNumber(1000055), "1.0.55");
  EXPECT_EQ(VersionTextFromNumber(31), "31");
  EXPECT_EQ(VersionTextFromNumber(0), "0");
}

// 999999999 prints as 999.999.999, the largest value whose three parts each stay below 1000, and
// reads back unchanged.
TEST(VersionNumber, RoundTripsThroughText) {
  for (int32_t n : {1000026, 1000055, 2003004, 10005034, 999999999})
    EXPECT_EQ(VersionNumberFromText(VersionTextFromNumber(n)), n);
}

// In 0x00020105 the high word 2 is the major and only the low byte 0x05 is the minor; in
// 0x00030000 the high word 3 is the patch.
TEST(VersionNumber, FileVersionFieldsUseHighWordAndLowByte) {
  // 1.0.26.7: MS = 0x00010000, LS = 0x001A0007; the build number is not used.
  EXPECT_EQ(FileVersionText(0x00010000, 0x001A0007), "1.0.26");
  // Minor is the low byte of the most significant word only.
  EXPECT_EQ(FileVersionText(0x00020105, 0x00030000), "2.5.3");
}

TEST(VersionNumber, ProgramAndHookVersions) {
  EXPECT_EQ(ProgramVersionText(), "1.0.55");
  EXPECT_EQ(ProgramVersionNumber(), 1000055);
  EXPECT_EQ(RequiredHookVersionNumber(), 1000026);
}

}  // namespace
}  // namespace tv
