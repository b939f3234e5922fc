/*
 * Tests how conflicts between the three hotkey fields are found and worded. A field is Taken when
 * another program holds its code and Duplicate when another field has the same code, and the hint
 * and the inactive note turn these into text from the default texts.
 */
#include "hotkeys/hotkey_conflicts.h"

#include <gtest/gtest.h>

#include "i18n/default_texts.h"
#include "i18n/shared_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

constexpr uint16_t kR = 0x0C52, kN = 0x0C4E, kP = 0x0C50;  // Ctrl+Alt+R, N, P
constexpr HotkeyConflict kNone{};
constexpr HotkeyConflict kTaken{HotkeyConflictKind::Taken, -1};
// A Duplicate carries the index of the other field, while Taken uses -1 because it names no field.
constexpr HotkeyConflict Dup(int other) { return {HotkeyConflictKind::Duplicate, other}; }

TEST(HotkeyConflicts, TakenComesFirstThenTheSameCombinationTwice) {
  struct Case {
    std::array<uint16_t, kHotkeyCount> codes;
    std::array<bool, kHotkeyCount> taken;
    std::array<HotkeyConflict, kHotkeyCount> expected;
  } cases[] = {
      {{kR, kN, kP}, {false, false, false}, {kNone, kNone, kNone}},
      {{kR, kN, kR}, {false, false, false}, {Dup(2), kNone, Dup(0)}},
      {{kR, kR, kR}, {false, false, false}, {Dup(1), Dup(0), Dup(0)}},
      {{kR, kN, kP}, {false, false, true}, {kNone, kNone, kTaken}},
      {{kP, kN, kP}, {true, false, true}, {kTaken, kNone, kTaken}},
      {{0, 0, kP}, {false, false, false}, {kNone, kNone, kNone}},  // no hotkey is no duplicate
      {{0, kN, 0}, {true, false, true}, {kNone, kNone, kNone}},    // nor taken
  };
  // Taken wins over a duplicate, a duplicate points at the lowest other field with the same code
  // (three kR give 1, 0, 0), and a zero code never conflicts, whatever its taken flag says.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.codes[0] << " " << c.codes[1] << " " << c.codes[2]);
    EXPECT_EQ(FindHotkeyConflicts(c.codes, c.taken), c.expected);
  }
}

TEST(HotkeyConflicts, HintsNameTheOtherHotkeyAndTheNoteNamesTheInactiveOnes) {
  DefaultTextSource texts;
  EXPECT_EQ(HotkeyConflictHint(texts, kNone), u"");
  EXPECT_EQ(HotkeyConflictHint(texts, kTaken), DefaultText(txt::TakenHotkeyHint));
  const std::u16string duplicate = HotkeyConflictHint(texts, Dup(2));
  EXPECT_NE(duplicate.find(u"“Play”"), std::u16string::npos)
      << std::string(duplicate.begin(), duplicate.end());
  EXPECT_EQ(HotkeyName(texts, 0), u"Start/Stop recording");

  SharedTexts names;
  names.Fill(texts);
  EXPECT_EQ(InactiveHotkeysNote(texts, names, nullptr, {}), u"");
  // The note names each field and its key text, keeping the order of the entries given.
  EXPECT_EQ(InactiveHotkeysNote(texts, names, nullptr, {{2, kP}, {1, kN}}),
            u"Not active, taken by another program: Play (Ctrl-Alt-P), Start new recording "
            u"(Ctrl-Alt-N)");
}

}  // namespace
}  // namespace tv
