/*
 * Tests the hotkey code helpers: splitting a 16-bit code into key and modifier flags and back,
 * turning a code into text, and deciding whether a code is allowed under the hotkey rules. The low
 * byte is the virtual key and the high byte holds modifier bits, 0x02 Shift, 0x04 Ctrl, 0x08 Alt
 * and 0x10 Win, so 0x0C52 is Ctrl-Alt-R. Texts come from SharedTexts filled with the English
 * defaults, and the fake key-name source supplies names for keys the texts do not name.
 */
#include "hotkeys/hotkey_code.h"

#include <gtest/gtest.h>

#include <map>

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"
#include "util/text.h"

namespace tv {
namespace {

// A keyboard whose keys have scan codes, except those listed as having none.
class FakeKeyNames final : public KeyNameSource {
 public:
  // Virtual keys 1, 2 and 4 get no name, listed keys get their map entry, and every other key gets
  // "Key" and its decimal number, so vk 0x14 reads Key20.
  std::optional<std::u16string> SystemKeyName(uint8_t vk) const override {
    if (vk == 1 || vk == 2 || vk == 4) return std::nullopt;
    auto it = names.find(vk);
    if (it != names.end()) return it->second;
    return u"Key" + ToU16(std::to_string(vk));
  }
  // 186 gives a non-ASCII name, and 172 gives a 300-character one, used to show that system names
  // are cut.
  std::map<uint8_t, std::u16string> names{{186, u"Ü"}, {172, std::u16string(300, u'x')}};
};

// Copies the default English texts into SharedTexts, the form HotkeyToText takes its names from.
SharedTexts English() {
  SharedTexts t;
  t.Fill(DefaultTextSource());
  return t;
}

TEST(HotkeyCode, PartsRoundTrip) {
  // Parts are the key, then the Shift, Ctrl, Alt and Win flags: 0x0C52 has Ctrl and Alt, and
  // 0x1200 has Shift and Win with no key.
  EXPECT_EQ(HotkeyToParts(0x0C52), (HotkeyParts{0x52, false, true, true, false}));
  EXPECT_EQ(HotkeyToParts(0x1200), (HotkeyParts{0, true, false, false, true}));
  for (uint16_t code : {0x0000, 0x0041, 0x0E74, 0x1E00, 0x1EFF, 0x0241})
    EXPECT_EQ(PartsToHotkey(HotkeyToParts(code)), code);
  // Bits outside the code are not part of it.
  EXPECT_EQ(PartsToHotkey(HotkeyToParts(0x8141)), 0x0041);
  // Shift, Ctrl, Alt and both Win keys (16, 17, 18, 91, 92) count as modifiers; their neighbouring
  // codes and 160 and 165 do not.
  for (uint32_t vk : {16u, 17u, 18u, 91u, 92u}) EXPECT_TRUE(IsModifierKey(vk)) << vk;
  for (uint32_t vk : {0u, 15u, 19u, 90u, 93u, 160u, 165u}) EXPECT_FALSE(IsModifierKey(vk)) << vk;
}

TEST(HotkeyCode, TextsNameModifiersAndKeys) {
  const SharedTexts names = English();
  FakeKeyNames system;
  struct Case {
    uint16_t code;
    std::u16string text;
  };
  // Modifiers come first in the order Shift, Ctrl, Alt, Win, joined by "-", then the key; mouse
  // buttons 1, 2 and 4 are named from the texts although the fake source has no name for them, and
  // 0x0414 falls through to the source as Key20.
  for (const auto& c : std::vector<Case>{{0, u"None"},
                                         {0x0441, u"Ctrl-A"},
                                         {0x0C52, u"Ctrl-Alt-R"},
                                         {0x1E74, u"Shift-Ctrl-Alt-Win-F5"},
                                         {0x0200, u"Shift"},  // no trailing "-"
                                         {0x1000, u"Win"},
                                         {0x0008, u"BkSp"},
                                         {0x0009, u"Tab"},
                                         {0x000D, u"Enter"},
                                         {0x001B, u"Esc"},
                                         {0x0020, u"Space"},
                                         {0x0021, u"PgUp"},
                                         {0x0028, u"Down"},
                                         {0x002D, u"Ins"},
                                         {0x002E, u"Del"},
                                         {0x0010, u"Shift"},
                                         {0x0011, u"Ctrl"},
                                         {0x0012, u"Alt"},
                                         {0x005B, u"Win"},
                                         {0x005C, u"Win"},
                                         {0x0030, u"0"},
                                         {0x005A, u"Z"},
                                         {0x0060, u"Num0"},
                                         {0x0069, u"Num9"},
                                         {0x0070, u"F1"},
                                         {0x0087, u"F24"},
                                         {0x00BA, u"Ü"},
                                         {0x0414, u"Ctrl-Key20"},
                                         {0x0001, u"Left Mouse Button"},
                                         {0x0004, u"Middle Mouse Button"},
                                         {0x0002, u"Right Mouse Button"}}) {
    EXPECT_EQ(HotkeyToText(c.code, names, &system), c.text) << c.code;
  }
  // 0x00AC is vk 172, whose 300-character system name comes back as 256 characters; with no
  // source, vk 5 has no name and only the modifier is shown.
  EXPECT_EQ(HotkeyToText(0x00AC, names, &system).size(), 256u) << "system names are cut";
  EXPECT_EQ(HotkeyToText(0x0405, names, nullptr), u"Ctrl") << "a key without a name";
}

TEST(HotkeyCode, TextsFollowTheLanguage) {
  SharedTexts names = English();
  // keyNames is indexed from kFirstKeyNameText, so replacing these two entries changes the Ctrl
  // and None words in the output.
  names.keyNames[txt::KeyCtrl - kFirstKeyNameText] = u"Strg";
  names.keyNames[txt::KeyNone - kFirstKeyNameText] = u"Keine";
  EXPECT_EQ(HotkeyToText(0x0C52, names, nullptr), u"Strg-Alt-R");
  EXPECT_EQ(HotkeyToText(0, names, nullptr), u"Keine");
}

TEST(HotkeyCode, TheAllowedRule) {
  // Each variant copies the default rules and changes one field, so a case differs from full in
  // that one rule only.
  const HotkeyRules full;  // restricted, no single function keys
  HotkeyRules singles = full;
  singles.AllowsingleFunctionKeys = true;
  HotkeyRules free = full;
  free.RestrictHotkeys = false;
  HotkeyRules oneKey = full;
  oneKey.KeyViewMode = kvmOneKey;
  struct Case {
    uint16_t code;
    const HotkeyRules& rules;
    bool allowed;
    const char* why;
  };
  // A bare function key passes only when single function keys are allowed, and Win+F5 counts as
  // one; letters, Space, OEM keys and mouse buttons need Ctrl or Alt because Win does not count
  // for them; a lone modifier fails unless the rules are unrestricted, and one-key view refuses it
  // but takes a bare letter.
  for (const auto& c : std::vector<Case>{{0, full, true, "no hotkey"},
                                         {0x0C52, full, true, "Ctrl+Alt+R"},
                                         {0x0452, full, false, "Ctrl+R"},
                                         {0x0874, full, true, "Alt+F5"},
                                         {0x0074, full, false, "a bare F5"},
                                         {0x0074, singles, true, "a bare F5 when allowed"},
                                         {0x0052, singles, false, "a bare letter, even then"},
                                         {0x0020, singles, false, "a bare Space"},
                                         {0x00BA, singles, false, "a bare OEM key"},
                                         {0x0001, singles, false, "a bare mouse button"},
                                         {0x1052, full, false, "Win+R: Win alone is no modifier"},
                                         {0x1052, singles, false, "Win+R, letters stay out"},
                                         {0x1074, singles, true, "Win+F5"},
                                         {0x1452, full, true, "Win+Ctrl+R"},
                                         {0x0400, full, false, "Ctrl alone"},
                                         {0x0400, free, true, "Ctrl alone, unrestricted"},
                                         {0x0052, free, true, "R, unrestricted"},
                                         {0x0400, oneKey, false, "Ctrl alone, one key"},
                                         {0x0041, oneKey, true, "A, one key"}}) {
    EXPECT_EQ(IsHotkeyAllowed(c.code, c.rules), c.allowed) << c.why;
  }
}

}  // namespace
}  // namespace tv
