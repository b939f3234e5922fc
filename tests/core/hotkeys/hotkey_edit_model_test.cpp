/*
 * Drives HotkeyEditModel through a fixture that gives it shared key-name tables filled from the
 * designed texts and a key-name source with fixed answers, and counts each OnChange call. The
 * tests pin down which keys each view mode lists, and how presses, modifier buttons and list picks
 * build a code. They also cover when the reset and warning indicators show, when the list revision
 * moves, and that translation renames entries without touching the code. Codes read as modifier
 * bits above the key byte: Shift 0x0200, Ctrl 0x0400, Alt 0x0800, Win 0x1000, with the key in the
 * low byte.
 */
#include "hotkeys/hotkey_edit_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

// Key-name source whose answers decide which keys the lists keep. Returning nullopt differs from
// returning an empty name: keys 1, 2 and 4 get nullopt and stay listed, while 186, which gets an
// empty name, is left out.
class NoSystemNames final : public KeyNameSource {
 public:
  std::optional<std::u16string> SystemKeyName(uint8_t vk) const override {
    if (vk == 1 || vk == 2 || vk == 4) return std::nullopt;
    if (vk == 20) return u"Caps Lock";
    if (vk == 93) return u"Application";
    // Gives 160 to 165 distinct names, e.g. 163 becomes "Modifier3", so none of them is dropped as
    // a repeated name in one-key mode.
    if (vk >= 160 && vk <= 165) return u"Modifier" + std::u16string(1, char16_t(u'0' + vk - 160));
    return std::u16string();  // most OEM keys have no name on this keyboard
  }
};

class HotkeyEditModelTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so model receives names before Fill runs; calling
  // Translate afterwards makes the list pick up the filled key names.
  HotkeyEditModelTest() : model(names, &system) {
    names.Fill(DefaultTextSource());
    model.Translate();
    // Hooked up last, so the changes counter starts at zero in every test and construction and the
    // first Translate are not counted.
    model.OnChange = [this] { ++changes; };
  }
  std::vector<uint8_t> Keys() const {
    std::vector<uint8_t> keys;
    for (const auto& item : model.KeyList()) keys.push_back(item.Key);
    return keys;
  }
  bool Listed(uint8_t key) const {
    auto keys = Keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  SharedTexts names;
  NoSystemNames system;
  HotkeyEditModel model;
  int changes = 0;
};

TEST_F(HotkeyEditModelTest, TheDefaultListHas119KeysAndTheFullModeLeavesModifiersOut) {
  EXPECT_EQ(DefaultHotkeyKeyList().size(), 119u);
  EXPECT_EQ(model.KeyList().front(), (TKeyItem{u"None", 0}));
  EXPECT_EQ(model.ItemIndex(), 0);
  // Full mode leaves out Shift, Ctrl, Alt, both Win keys and the 160 to 165 range, while 1, 2, 4,
  // Caps Lock and Application stay listed.
  for (uint8_t k : {16, 17, 18, 91, 92, 160, 165}) EXPECT_FALSE(Listed(k)) << int(k);
  for (uint8_t k : {65, 48, 112, 1, 2, 4, 20, 93}) EXPECT_TRUE(Listed(k)) << int(k);
  EXPECT_FALSE(Listed(186)) << "keys without a name are skipped";
  EXPECT_EQ(model.KeyList()[1].Name, u"A") << "after None, in list order (OEM keys unnamed)";

  model.SetShowMouse(false);
  EXPECT_FALSE(Listed(1));
  model.SetKeyViewMode(kvmOneKey);
  EXPECT_FALSE(Listed(17));
  EXPECT_TRUE(Listed(91));
  EXPECT_FALSE(Listed(92)) << "the second Win key has the same name";
  EXPECT_TRUE(Listed(160));
  model.SetKeyViewMode(kvmModifiers);
  // Modifier mode lists only None, then Ctrl (17), Alt (18) and Shift (16), in that order.
  EXPECT_EQ(Keys(), (std::vector<uint8_t>{0, 17, 18, 16}));
  model.SetShowNoneKey(false);
  EXPECT_EQ(Keys(), (std::vector<uint8_t>{17, 18, 16}));
  EXPECT_FALSE(model.Editable());

  model.SetKeyViewMode(kvmFull);
  // Worked example: "x" is not a number and 300 does not fit a key byte, so both drop out; 17 is a
  // modifier that full mode leaves out; 66 is excluded; None stays hidden from the earlier
  // setting. That leaves 65 and 112.
  model.SetIncludeKeys(u"65, 66,x,300,17,112");
  model.SetExcludeKeys(u"66");
  EXPECT_EQ(Keys(), (std::vector<uint8_t>{65, 112}));
}

TEST_F(HotkeyEditModelTest, PressingACombinationMakesItsCode) {
  // The KeyDown flags read as Shift, Ctrl, Alt and a fourth flag that these tests always leave
  // false.
  model.KeyDown(17, false, true, false, false);  // Ctrl
  EXPECT_EQ(model.Hotkey(), 0x0400);
  EXPECT_TRUE(model.IsBadHotkey()) << "Ctrl alone is not allowed";
  EXPECT_TRUE(model.ResetVisible());
  EXPECT_FALSE(model.WarnVisible()) << "the warning comes when the key is released";
  model.KeyDown(18, false, true, true, false);  // Alt as well
  model.KeyDown(82, false, true, true, false);  // R
  // 0x0C52 is Ctrl 0x0400 plus Alt 0x0800 plus R, key 82 = 0x52.
  EXPECT_EQ(model.Hotkey(), 0x0C52);
  EXPECT_FALSE(model.IsBadHotkey());
  EXPECT_TRUE(model.ModifierDown(HotkeyEditModel::kCtrl));
  EXPECT_TRUE(model.ModifierDown(HotkeyEditModel::kAlt));
  EXPECT_FALSE(model.ModifierDown(HotkeyEditModel::kShift));
  EXPECT_EQ(model.ComboText(), u"R");
  EXPECT_EQ(model.KeyList()[static_cast<size_t>(model.ItemIndex())].Key, 82);
  model.KeyUp();
  EXPECT_FALSE(model.WarnVisible());
  // Three presses and the release gave four notifications.
  EXPECT_EQ(changes, 4);

  // A poor combination warns only once the key goes up, unlike SetHotkey below, which warns at
  // once.
  model.KeyDown(82, false, true, false, false);  // Ctrl+R
  model.KeyUp();
  EXPECT_TRUE(model.IsBadHotkey());
  EXPECT_TRUE(model.WarnVisible());
  EXPECT_FALSE(model.IsSignleKey());
}

TEST_F(HotkeyEditModelTest, AKeyAloneTakesTheModifierButtons) {
  model.SetModifierDown(HotkeyEditModel::kShift, true);
  model.SetModifierDown(HotkeyEditModel::kAlt, true);
  // Modifier buttons with no key select the None entry, so only modifier bits are set: Shift
  // 0x0200 + Alt 0x0800.
  EXPECT_EQ(model.Hotkey(), 0x0A00) << "the buttons and the None entry";
  model.KeyDown(0x75, false, false, false, false);  // F6
  // A key pressed with nothing held takes the buttons' modifiers: 0x0A00 + F6 0x75.
  EXPECT_EQ(model.Hotkey(), 0x0A75);
  // Backspace and Delete alone clear; with a modifier they are keys.
  model.KeyDown(8, true, false, false, false);
  // A held Shift replaces the buttons, so Alt drops out: 0x0200 + Backspace 8.
  EXPECT_EQ(model.Hotkey(), 0x0208);
  model.KeyDown(46, false, false, false, false);
  // Delete with nothing held clears the whole code, the Shift button and both indicators.
  EXPECT_EQ(model.Hotkey(), 0);
  EXPECT_EQ(model.ComboText(), u"None");
  EXPECT_EQ(model.ItemIndex(), 0);
  EXPECT_FALSE(model.ModifierDown(HotkeyEditModel::kShift));
  EXPECT_FALSE(model.ResetVisible());
  EXPECT_FALSE(model.WarnVisible());
}

TEST_F(HotkeyEditModelTest, OneKeyModeTakesTheKeyWhateverIsHeld) {
  model.SetKeyViewMode(kvmOneKey);
  model.KeyDown(17, false, true, false, false);
  EXPECT_EQ(model.Hotkey(), 0x0400);
  // In one-key mode held modifiers are dropped: Shift+Ctrl+A gives plain 0x41.
  model.KeyDown(65, true, true, false, false);
  EXPECT_EQ(model.Hotkey(), 0x0041);
  EXPECT_EQ(model.ComboText(), u"A");
  EXPECT_TRUE(model.IsSignleKey());
  model.KeyDown(1, false, false, false, false);
  EXPECT_TRUE(model.IsSignleMouseKey());
}

TEST_F(HotkeyEditModelTest, ChoosingFromTheListUsesTheButtons) {
  model.SetModifierDown(HotkeyEditModel::kCtrl, true);
  model.SetModifierDown(HotkeyEditModel::kWin, true);
  const auto& list = model.KeyList();
  auto f5 = std::find_if(list.begin(), list.end(), [](const TKeyItem& i) { return i.Key == 0x74; });
  ASSERT_NE(f5, list.end());
  changes = 0;
  model.SelectEntry(static_cast<int>(f5 - list.begin()));
  // Ctrl 0x0400 + Win 0x1000 + F5 0x74.
  EXPECT_EQ(model.Hotkey(), 0x1474);
  EXPECT_EQ(changes, 1);
  model.SelectEntry(static_cast<int>(f5 - list.begin()));
  EXPECT_EQ(changes, 1) << "the same code fires nothing";
  // Index -1 with a text picks the entry by its name; the buttons still apply, giving Ctrl+Win+F6.
  model.SelectEntry(-1, u"F6");
  EXPECT_EQ(model.Hotkey(), 0x1475);

  model.SetKeyViewMode(kvmModifiers);
  model.SetRestrictHotkeys(false);
  // Index 2 is Alt in the modifier list {None, Ctrl, Alt, Shift}; the result is Alt alone, without
  // the Ctrl and Win buttons.
  model.SelectEntry(2);  // Alt
  EXPECT_EQ(model.Hotkey(), 0x0800);
}

TEST_F(HotkeyEditModelTest, ACodeFromOutsideIsShownAndLeavingWithNothingResets) {
  model.SetHotkey(0x0452);  // Ctrl+R
  EXPECT_TRUE(model.IsBadHotkey());
  // Set from outside, a poor code warns at once, without waiting for a key release.
  EXPECT_TRUE(model.WarnVisible());
  EXPECT_EQ(model.ComboText(), u"R");
  EXPECT_TRUE(model.ModifierDown(HotkeyEditModel::kCtrl));
  EXPECT_EQ(changes, 1);
  model.SetHotkey(0x0452);
  // SetHotkey notifies every time, unlike SelectEntry with an unchanged code.
  EXPECT_EQ(changes, 2) << "fires even when unchanged";
  model.Leave();
  // Leave keeps a non-empty code.
  EXPECT_EQ(model.Hotkey(), 0x0452);
  model.SetHotkey(0);
  model.SetModifierDown(HotkeyEditModel::kShift, true);
  // Delete clears the Shift button; setting it again gives the modifier-only code 0x0200.
  model.KeyDown(46, false, false, false, false);
  model.SetModifierDown(HotkeyEditModel::kShift, true);
  EXPECT_EQ(model.Hotkey(), 0x0200);
  model.SetModifierDown(HotkeyEditModel::kShift, false);
  EXPECT_EQ(model.Hotkey(), 0);
  EXPECT_TRUE(model.ModifierDown(HotkeyEditModel::kShift) == false);
  // Leaving with no code shows the None entry again.
  model.Leave();
  EXPECT_EQ(model.ComboText(), u"None");
}

TEST_F(HotkeyEditModelTest, TheWarningSaysWhyAndAWarningFromOutsideComesFirst) {
  model.SetHotkey(0x0452);  // Ctrl+R: a poor combination
  // Without an outside hint, the warning text is the designed poor-combination hint.
  EXPECT_EQ(model.WarnHint(), DefaultText(txt::PoorHotkeyHint));
  model.SetConflictHint(u"taken");
  EXPECT_EQ(model.WarnHint(), u"taken");
  // An outside conflict hint wins over the poor hint and makes even a good code warn.
  model.SetHotkey(0x0C52);  // Ctrl+Alt+R: good, but its owner says it is taken
  EXPECT_TRUE(model.WarnVisible());
  EXPECT_EQ(model.WarnHint(), u"taken");
  model.SetConflictHint(u"");
  // Emptying the conflict hint hides the warning for a good code and leaves no hint text.
  EXPECT_FALSE(model.WarnVisible());
  EXPECT_EQ(model.WarnHint(), u"");
  model.SetConflictHint(u"twice");
  // A conflict hint alone does not warn once the code is cleared.
  model.Clear();
  EXPECT_FALSE(model.WarnVisible()) << "no code, no warning";
}

TEST_F(HotkeyEditModelTest, OnlyAListThatChangedIsANewOne) {
  const uint64_t first = model.ListRevision();
  EXPECT_GT(first, 0u);
  model.SetRestrictHotkeys(false);  // the same keys
  model.Translate();
  // Neither a setting that keeps the same keys nor a Translate with unchanged names moves the
  // revision, so a control comparing revisions can skip refilling.
  EXPECT_EQ(model.ListRevision(), first) << "the control need not refill its list";
  model.SetShowMouse(false);
  // Dropping the mouse keys changes the list and raises the revision.
  EXPECT_GT(model.ListRevision(), first);
}

TEST_F(HotkeyEditModelTest, APickOnlyListHasNoNoneEntry) {
  model.SetShowNoneKey(false);
  EXPECT_NE(model.KeyList().front().Key, 0);
  model.SetHotkey(0x0C52);
  // With no None entry, Clear selects index 0, the first real key, and shows its name.
  model.Clear();
  EXPECT_EQ(model.ItemIndex(), 0);
  EXPECT_EQ(model.ComboText(), model.KeyList().front().Name);
}

TEST_F(HotkeyEditModelTest, TranslationRenamesTheListAndTheShownCode) {
  model.SetHotkey(0x0C52);
  // Key names are stored per text number, indexed from kFirstKeyNameText; the edits show up only
  // after Translate.
  names.keyNames[txt::KeyCtrl - kFirstKeyNameText] = u"Strg";
  names.keyNames[txt::KeyNone - kFirstKeyNameText] = u"Keine";
  names.keyNames[txt::KeySpace - kFirstKeyNameText] = u"Leertaste";
  model.Translate();
  EXPECT_EQ(model.KeyList().front().Name, u"Keine");
  EXPECT_EQ(model.ModifierCaption(HotkeyEditModel::kCtrl), u"Strg");
  // R keeps its name because no edited text covers it, and the code itself is untouched.
  EXPECT_EQ(model.ComboText(), u"R");
  EXPECT_EQ(model.Hotkey(), 0x0C52);
  model.Clear();
  EXPECT_EQ(model.ComboText(), u"Keine");
}

}  // namespace
}  // namespace tv
