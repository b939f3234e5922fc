/*
 * Tests the static ribbon command table and the helpers around it. It covers lookup by number and
 * by name, binding to application commands, the application-mode bitmask, and rounding spinner
 * values into range. It also covers RibbonBinding, which writes spinner and gallery choices into a
 * MacroDocument only after SetLoaded, along with opening recent files and stripping accelerator
 * marks from captions.
 */
#include "shell/ribbon_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "i18n/text_numbers.h"

namespace tv {
namespace {

// Both lookups must return a pointer into the table itself, the same entry the loop holds, not a
// copy.
TEST(RibbonCommandTable, NumbersAndNamesAreUniqueAndFoundBothWays) {
  std::set<int> numbers;
  std::set<std::string> names;
  for (const auto& c : RibbonCommands()) {
    EXPECT_TRUE(numbers.insert(c.number).second) << c.number;
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_EQ(FindRibbonCommand(c.number), &c);
    EXPECT_EQ(FindRibbonCommand(std::string_view(c.name)), &c);
    // A bound command must be one of the list; tabs and groups are bound to none.
    const bool bound = c.command != CmdId::Count;
    const bool needsBinding = c.role == RibbonRole::Command || c.role == RibbonRole::FilterCheck ||
                              c.role == RibbonRole::Toggle || c.role == RibbonRole::EditCommand ||
                              c.role == RibbonRole::UpdateCommand;
    EXPECT_EQ(bound, needsBinding) << c.name;
  }
  // Lookups that find nothing return nullptr rather than a default entry.
  EXPECT_EQ(FindRibbonCommand(30), nullptr) << "there is no command 30";
  EXPECT_EQ(FindRibbonCommand(std::string_view("CmdNothing")), nullptr);
}

// Spot checks of entries whose number, role, binding or caption text each follow their own rule.
TEST(RibbonCommandTable, CommandsWithTheirOwnRule) {
  struct Case {
    const char* name;
    int number;
    RibbonRole role;
    CmdId command;
    int captionText;
  };
  // Numbers are not contiguous, and the image entry lies far outside the command range.
  const Case cases[] = {
      {"CmdApplicationMenu", 2, RibbonRole::ApplicationMenu, CmdId::Count, 0},
      {"CmdTabMain", 4, RibbonRole::Tab, CmdId::Count, txt::TabRecordAndPlay},
      {"CmdTabHelp", 6, RibbonRole::Tab, CmdId::Count, txt::TabHelp},
      {"CmdGroupSocial", 15, RibbonRole::Group, CmdId::Count, txt::GroupStayInTouch},
      {"CmdUpdate", 25, RibbonRole::UpdateCommand, CmdId::UpdateAct, 0},
      {"CmdRecent", 29, RibbonRole::RecentList, CmdId::Count, txt::RecentFiles},
      {"CmdRecInsert", 33, RibbonRole::Command, CmdId::RecInsertAct, 0},
      {"IDR_CMD_SPEED", 40, RibbonRole::SpeedSpinner, CmdId::Count, txt::SpeedLabel},
      {"IDR_CMD_PATHS", 41, RibbonRole::PathGallery, CmdId::Count, txt::MousePathLabel},
      {"CmdMouseClicks", 42, RibbonRole::FilterCheck, CmdId::ShowMouseClicksAct, 0},
      {"CmdMouseMoves", 43, RibbonRole::FilterCheck, CmdId::ShowMouseMovesAct, 0},
      {"CmdInsertText", 54, RibbonRole::Command, CmdId::InsertCharsAct, 0},
      {"CmdRecording", 58, RibbonRole::Command, CmdId::RecAppendAct, 0},
      {"CmdAppHelp", 60, RibbonRole::Command, CmdId::HelpAct, 0},
      {"IDR_CMD_REPEAT", 63, RibbonRole::RepeatSpinner, CmdId::Count, txt::RepeatLabel},
      {"CmdPin", 66, RibbonRole::Toggle, CmdId::PinAct, 0},
      {"CmdWantMore", 68, RibbonRole::Command, CmdId::WantMoreAct, 0},
      {"IDB_REC_145", 60236, RibbonRole::Image, CmdId::Count, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RibbonCommand* found = FindRibbonCommand(std::string_view(c.name));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->number, c.number);
    EXPECT_EQ(found->role, c.role);
    EXPECT_EQ(found->command, c.command);
    EXPECT_EQ(found->captionText, c.captionText);
  }
}

// Entry 49 binds to EditSelDlgAct while that command is visible and falls back to EditDlgAct
// otherwise.
TEST(RibbonCommandTable, TheEditButtonStandsForEditingAllSelectedWhileThatIsOffered) {
  CommandList commands;
  // The result is dereferenced unchecked, so entry 49 must exist in the table.
  const RibbonCommand& edit = *FindRibbonCommand(49);
  commands[CmdId::EditSelDlgAct].visible = false;
  EXPECT_EQ(BoundCommand(edit, commands), CmdId::EditDlgAct);
  commands[CmdId::EditSelDlgAct].visible = true;
  EXPECT_EQ(BoundCommand(edit, commands), CmdId::EditSelDlgAct);
  // Other commands keep their binding whatever the edit commands do.
  EXPECT_EQ(BoundCommand(*FindRibbonCommand(47), commands), CmdId::DelAct);
  // Entry 4 is a tab and stays unbound (Count) whatever the commands' state.
  EXPECT_EQ(BoundCommand(*FindRibbonCommand(4), commands), CmdId::Count);
}

// Modes 0, 1 and 6 are expected in all four cases. Mode 7 is expected only when not hidden, mode 3
// only when hidden, and mode 5 only with the tree focused.
TEST(RibbonApplicationModes, FollowTheHiddenSwitchAndTheTreeFocus) {
  struct Case {
    bool hidden, treeFocus;
    std::set<int> modes;
  };
  const Case cases[] = {
      {false, false, {0, 1, 6, 7}},
      {true, false, {0, 1, 3, 6}},
      {false, true, {0, 1, 5, 6, 7}},
      {true, true, {0, 1, 3, 5, 6}},
  };
  for (const auto& c : cases) {
    // Builds the expected mask by ORing the bit of each listed mode.
    uint32_t expected = 0;
    for (int m : c.modes) expected |= RibbonMode(m);
    EXPECT_EQ(RibbonApplicationModes(c.hidden, c.treeFocus), expected)
        << "hidden " << c.hidden << ", tree focus " << c.treeFocus;
  }
}

// Halves round up (250.5 to 251) and values then clamp into min..max. Negative values and 0.6 land
// on min 1, 1e12 on max, NaN on min, and infinity on max.
TEST(RibbonSpinnerValues, AreWholeNumbersInsideTheRange) {
  struct Case {
    double value;
    int32_t min, max, expected;
  };
  const Case cases[] = {
      {250.0, 1, 1000, 250},      {250.4, 1, 1000, 250},
      {250.5, 1, 1000, 251},      {0.0, 1, 1000, 1},
      {0.6, 1, 1000, 1},          {-7.0, 1, 1000, 1},
      {1000.4, 1, 1000, 1000},    {1e12, 1, 1000, 1000},
      {1024.0, 1, 1024, 1024},    {1025.0, 1, 1024, 1024},
      {std::nan(""), 1, 1024, 1}, {std::numeric_limits<double>::infinity(), 1, 1024, 1024},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RibbonWholeNumber(c.value, c.min, c.max), c.expected) << c.value;
}

// Until SetLoaded, every change handler returns false and the document keeps its defaults: speed
// 100, repeat 1, direct path, unmodified.
TEST(RibbonBinding, ChangesBeforeTheBarIsLoadedAreIgnored) {
  MacroDocument doc;
  RibbonBinding binding(doc);
  EXPECT_FALSE(binding.SpeedChanged(300));
  EXPECT_FALSE(binding.RepeatChanged(5));
  EXPECT_FALSE(binding.PathChosen(2));
  EXPECT_EQ(doc.Speed(), 100);
  EXPECT_EQ(doc.DocRepeatCount(), 1);
  EXPECT_EQ(doc.PathMode(), pmDirect);
  EXPECT_FALSE(doc.Modified());
}

// After SetLoaded, 249.6 rounds to 250 and marks the document; 5000 clamps to 1000.
TEST(RibbonBinding, SpinnersSetSpeedAndRepeatCountRoundedAndInRange) {
  MacroDocument doc;
  RibbonBinding binding(doc);
  binding.SetLoaded();
  EXPECT_TRUE(binding.SpeedChanged(249.6));
  EXPECT_EQ(doc.Speed(), 250);
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(binding.SpeedChanged(5000));
  EXPECT_EQ(doc.Speed(), 1000);
  EXPECT_TRUE(binding.RepeatChanged(7.2));
  EXPECT_EQ(doc.DocRepeatCount(), 7);
  // 70000 clamps to 1024 rather than wrapping; kept in 16 bits it would become 4464.
  EXPECT_TRUE(binding.RepeatChanged(70000));
  EXPECT_EQ(doc.DocRepeatCount(), 1024) << "never wraps around 16 bits";
  // The same value again changes nothing, so an unchanged document stays unmodified.
  doc.SetModified(false);
  // The return values are not checked here; only Modified must stay false.
  binding.RepeatChanged(1024);
  binding.SpeedChanged(1000);
  EXPECT_FALSE(doc.Modified());

  // Values reports the document's current speed and repeat, plus modes equal to
  // RibbonApplicationModes with the same two flags.
  const RibbonValues v = binding.Values(false, false);
  EXPECT_EQ(v.speed, 1000);
  EXPECT_EQ(v.repeat, 1024);
  EXPECT_EQ(v.modes, RibbonApplicationModes(false, false));
}

// Index 2 gives a curve, 1 linear, and both 0 and -1 direct. The final 0 repeats the direct mode
// set by -1, yet the document must still be marked.
TEST(RibbonBinding, AGalleryChoiceSetsThePathModeAndAlwaysMarksTheDocument) {
  struct Case {
    int index;
    TPathMode expected;
  };
  const Case cases[] = {{2, pmCurve}, {1, pmLinear}, {-1, pmDirect}, {0, pmDirect}};
  MacroDocument doc;
  RibbonBinding binding(doc);
  binding.SetLoaded();
  for (const auto& c : cases) {
    doc.SetModified(false);
    EXPECT_TRUE(binding.PathChosen(c.index));
    EXPECT_EQ(doc.PathMode(), c.expected) << c.index;
    EXPECT_TRUE(doc.Modified()) << c.index;
    EXPECT_EQ(binding.Values(false, false).pathMode, static_cast<int>(c.expected));
  }
}

// OpenRecentItem opens only an index inside the list whose file the exists callback confirms;
// otherwise it returns false and calls open not at all.
TEST(RibbonRecentList, OpensAChosenFileOnlyWhileItExists) {
  const std::vector<std::u16string> files = {u"C:\\a.tvx", u"C:\\gone.tvx", u"C:\\c.tvx"};
  auto exists = [](const std::u16string& f) { return f != u"C:\\gone.tvx"; };
  std::vector<std::u16string> opened;
  auto open = [&](const std::u16string& f) { opened.push_back(f); };
  EXPECT_TRUE(OpenRecentItem(files, 2, exists, open));
  EXPECT_FALSE(OpenRecentItem(files, 1, exists, open)) << "a deleted file does nothing";
  EXPECT_FALSE(OpenRecentItem(files, 3, exists, open)) << "past the list";
  EXPECT_FALSE(OpenRecentItem({}, 0, exists, open));
  // Of the four calls only the first, index 2, reached open.
  EXPECT_EQ(opened, std::vector<std::u16string>{u"C:\\c.tvx"});
}

// A lone trailing ampersand is dropped; a double one becomes a single one.
TEST(RibbonCaptionText, TakesOutAcceleratorMarks) {
  EXPECT_EQ(RibbonCaptionText(u"&New"), u"New");
  EXPECT_EQ(RibbonCaptionText(u"Save &As..."), u"Save As...");
  EXPECT_EQ(RibbonCaptionText(u"Drag && drop"), u"Drag & drop");
  EXPECT_EQ(RibbonCaptionText(u"Ends with &"), u"Ends with ");
  EXPECT_EQ(RibbonCaptionText(u""), u"");
}

}  // namespace
}  // namespace tv
