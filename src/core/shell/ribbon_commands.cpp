/*
 * Holds the bar's fixed command table and the small rules built on it. Rows are found by number or
 * by name, and BoundCommand resolves which main-window command a row runs; the edit row changes
 * with the visibility of EditSelDlgAct. RibbonCaptionTexts lists every text a row's caption may
 * take so the layout can reserve width, and RibbonCaptionText removes accelerator marks before
 * anything is measured or drawn. RibbonBinding holds a reference to one MacroDocument and writes
 * spinner and gallery values into it only after SetLoaded has been called. OpenRecentItem turns a
 * recent-list pick into an open call through caller-supplied callbacks.
 */
#include "shell/ribbon_commands.h"

#include <algorithm>
#include <cmath>

#include "i18n/text_numbers.h"

namespace tv {

namespace {

// CmdId::Count is one past the last real command, so it serves as "no bound command". BoundCommand
// returns it for tabs, groups, the recent list, spinners, the gallery and images, and callers
// compare against CmdId::Count.
constexpr CmdId kNoCommand = CmdId::Count;
// Labels are the designed English of the bar's string table; commands bound to a command of
// the main window show that command's caption instead, and tabs, groups and special controls
// the UI text of their last column, so that both follow the language.
const RibbonCommand kRibbonCommands[] = {
    {CmdApplicationMenu, "CmdApplicationMenu", -1, u"", RibbonRole::ApplicationMenu, kNoCommand, 0},
    {CmdQuickAccessToolbar, "CmdQuickAccessToolbar", 60001, u"Quick Access Toolbar", RibbonRole::QuickAccessToolbar, kNoCommand, txt::QuickAccessToolbar},
    {CmdTabMain, "CmdTabMain", 60002, u"Record and Play", RibbonRole::Tab, kNoCommand, txt::TabRecordAndPlay},
    {CmdTabEdit, "CmdTabEdit", 60003, u"Edit", RibbonRole::Tab, kNoCommand, txt::TabEdit},
    {CmdTabHelp, "CmdTabHelp", 60004, u"Help", RibbonRole::Tab, kNoCommand, txt::TabHelp},
    {CmdGroupFile, "CmdGroupFile", 60005, u"File", RibbonRole::Group, kNoCommand, txt::GroupFile},
    {CmdGroupPlay, "CmdGroupPlay", 60006, u"Playback Properties", RibbonRole::Group, kNoCommand, txt::GroupPlaybackProperties},
    {CmdGroupViewActions, "CmdGroupViewActions", 60007, u"Filter", RibbonRole::Group, kNoCommand, txt::GroupFilter},
    {CmdGroupAction, "CmdGroupAction", 60008, u"Add Action", RibbonRole::Group, kNoCommand, txt::GroupAddAction},
    {CmdGroupEdit, "CmdGroupEdit", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupEdit},
    {CmdGroupRecord, "CmdGroupRecord", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupRecord},
    {CmdGroupSettings, "CmdGroupSettings", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupSettings},
    {CmdGroupFeedback, "CmdGroupFeedback", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupFeedback},
    {CmdGroupSocial, "CmdGroupSocial", 60009, u"Stay in touch", RibbonRole::Group, kNoCommand, txt::GroupStayInTouch},
    {CmdGroupHelp, "CmdGroupHelp", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupHelp},
    {CmdGroupExport, "CmdGroupExport", 60010, u"Export", RibbonRole::Group, kNoCommand, txt::GroupExport},
    {CmdNew, "CmdNew", 60011, u"&New", RibbonRole::Command, CmdId::NewAct, 0},
    {CmdOpen, "CmdOpen", 60022, u"&Open", RibbonRole::Command, CmdId::OpenAct, 0},
    {CmdSave, "CmdSave", 60031, u"&Save", RibbonRole::Command, CmdId::SaveAct, 0},
    {CmdSaveAs, "CmdSaveAs", 60042, u"Save &as", RibbonRole::Command, CmdId::SaveAsAct, 0},
    {CmdImport, "CmdImport", 60052, u"&Import", RibbonRole::Command, CmdId::ImportAct, 0},
    {CmdExport, "CmdExport", 60055, u"&Transfer", RibbonRole::Command, CmdId::ExportAct, 0},
    {CmdSettings, "CmdSettings", 60063, u"Preferences", RibbonRole::Command, CmdId::SettingsAct, 0},
    {CmdUpdate, "CmdUpdate", 60072, u"Check for Updates", RibbonRole::UpdateCommand, CmdId::UpdateAct, 0},
    {CmdHelp, "CmdHelp", 60081, u"Help", RibbonRole::Command, CmdId::HelpAct, 0},
    {CmdAbout, "CmdAbout", 60090, u"About", RibbonRole::Command, CmdId::AboutAct, 0},
    {CmdExit, "CmdExit", 60099, u"E&xit", RibbonRole::Command, CmdId::ExitAct, 0},
    {CmdRecent, "CmdRecent", 60109, u"Recent", RibbonRole::RecentList, kNoCommand, txt::RecentFiles},
    {CmdRecAppend, "CmdRecAppend", 60113, u"Append recording XXXXX", RibbonRole::Command, CmdId::RecAppendAct,
     0},
    {CmdRecord, "CmdRecord", 60114, u"New recording", RibbonRole::Command, CmdId::RecordAct, 0},
    {CmdRecInsert, "CmdRecInsert", 60123, u"Insert recording XXXXXXXX", RibbonRole::Command,
     CmdId::RecInsertAct, 0},
    {CmdStop, "CmdStop", 60124, u"Stop", RibbonRole::Command, CmdId::StopAct, 0},
    {CmdPause, "CmdPause", 60133, u"Pause", RibbonRole::Command, CmdId::PauseAct, 0},
    {CmdPlay, "CmdPlay", 60142, u"Play", RibbonRole::Command, CmdId::PlayAct, 0},
    {CmdPlayPos, "CmdPlayPos", 60151, u"Play from selected", RibbonRole::Command, CmdId::PlayPosAct, 0},
    {CmdPlaySel, "CmdPlaySel", 60152, u"Play selected", RibbonRole::Command, CmdId::PlaySelAct, 0},
    {CmdPlayToPos, "CmdPlayToPos", 60153, u"Play to selected", RibbonRole::Command, CmdId::PlayToPosAct, 0},
    {IDR_CMD_SPEED, "IDR_CMD_SPEED", 60154, u"Speed:", RibbonRole::SpeedSpinner, kNoCommand, txt::SpeedLabel},
    {IDR_CMD_PATHS, "IDR_CMD_PATHS", 60155, u"Mouse path:", RibbonRole::PathGallery, kNoCommand, txt::MousePathLabel},
    {CmdMouseClicks, "CmdMouseClicks", 60156, u"Mouse clicks", RibbonRole::FilterCheck, CmdId::ShowMouseClicksAct, 0},
    {CmdMouseMoves, "CmdMouseMoves", 60157, u"Mouse movement", RibbonRole::FilterCheck, CmdId::ShowMouseMovesAct, 0},
    {CmdKeys, "CmdKeys", 60158, u"Key presses", RibbonRole::FilterCheck, CmdId::ShowKeysAct, 0},
    {CmdSleeps, "CmdSleeps", 60159, u"Sleeps", RibbonRole::FilterCheck, CmdId::ShowSleepsAct, 0},
    {CmdFocus, "CmdFocus", 60160, u"Window changes", RibbonRole::FilterCheck, CmdId::ShowFocusAct, 0},
    {CmdDelete, "CmdDelete", 60161, u"Delete", RibbonRole::Command, CmdId::DelAct, 0},
    {CmdInsert, "CmdInsert", 60170, u"Insert", RibbonRole::Command, CmdId::InsertAct, 0},
    {CmdEdit, "CmdEdit", 60171, u"Edit action", RibbonRole::EditCommand, CmdId::EditDlgAct, 0},
    {CmdInsertClick, "CmdInsertClick", 60174, u"Click", RibbonRole::Command, CmdId::InsertClickAct, 0},
    {CmdInsertWheel, "CmdInsertWheel", 60183, u"Wheel", RibbonRole::Command, CmdId::InsertWheelAct, 0},
    {CmdInsertMove, "CmdInsertMove", 60184, u"Move XXXXX", RibbonRole::Command, CmdId::InsertMoveAct, 0},
    {CmdInsertKey, "CmdInsertKey", 60185, u"Key", RibbonRole::Command, CmdId::InsertKeyAct, 0},
    {CmdInsertText, "CmdInsertText", 60194, u"Text", RibbonRole::Command, CmdId::InsertCharsAct, 0},
    {CmdInsertSleep, "CmdInsertSleep", 60203, u"Sleep", RibbonRole::Command, CmdId::InsertSleepAct, 0},
    {CmdInsertFocus, "CmdInsertFocus", 60212, u"Focus Window", RibbonRole::Command, CmdId::InsertFocusAct, 0},
    {CmdInsertPixel, "CmdInsertPixel", 60221, u"Wait for Pixel color", RibbonRole::Command,
     CmdId::InsertPixelAct, 0},
    {CmdRecording, "CmdRecording", -1, u"", RibbonRole::Command, CmdId::RecAppendAct, 0},
    {CmdWizard, "CmdWizard", 60238, u"First start wizard", RibbonRole::Command, CmdId::WizardAct, 0},
    {CmdAppHelp, "CmdAppHelp", 60247, u"Help", RibbonRole::Command, CmdId::HelpAct, 0},
    {CmdFacebook, "CmdFacebook", 60250, u"Facebook", RibbonRole::Command, CmdId::FacebookAct, 0},
    {CmdTwitter, "CmdTwitter", 60259, u"Twitter", RibbonRole::Command, CmdId::TwitterAct, 0},
    {IDR_CMD_REPEAT, "IDR_CMD_REPEAT", 60268, u"Repeat", RibbonRole::RepeatSpinner, kNoCommand, txt::RepeatLabel},
    {CmdFeedback, "CmdFeedback", 60269, u"Send feedback", RibbonRole::Command, CmdId::FeedbackAct, 0},
    {CmdOptimize, "CmdOptimize", 60278, u"Optimize", RibbonRole::Command, CmdId::OptimizeAct, 0},
    {CmdPin, "CmdPin", 60287, u"Always on top", RibbonRole::Toggle, CmdId::PinAct, 0},
    {CmdGroupWantMore, "CmdGroupWantMore", -1, u"", RibbonRole::Group, kNoCommand, txt::GroupWantMore},
    {CmdWantMore, "CmdWantMore", 60296, u"Want more?", RibbonRole::Command, CmdId::WantMoreAct, 0},
    // The recording command's pictures for 96, 120, 144 and 192 dpi.
    {IDB_REC_97, "IDB_REC_97", -1, u"", RibbonRole::Image, kNoCommand, 0},
    {IDB_REC_121, "IDB_REC_121", -1, u"", RibbonRole::Image, kNoCommand, 0},
    {IDB_REC_145, "IDB_REC_145", -1, u"", RibbonRole::Image, kNoCommand, 0},
    {IDB_REC_193, "IDB_REC_193", -1, u"", RibbonRole::Image, kNoCommand, 0},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and needs no copy.
std::span<const RibbonCommand> RibbonCommands() { return kRibbonCommands; }

// Only five rows have a tooltip description. CmdAppHelp has one but CmdHelp, which is bound to the
// same HelpAct, does not, so the two help entries show different tooltips.
int RibbonDescriptionText(int number) {
  switch (number) {
    case CmdNew: return txt::NewDescription;
    case CmdOpen: return txt::OpenDescription;
    case CmdSave: return txt::SaveDescription;
    case CmdSaveAs: return txt::SaveAsDescription;
    case CmdAppHelp: return txt::HelpDescription;
    // Every other number, including numbers missing from the table, gives 0 (no description).
    default: return 0;
  }
}

// Linear scan over the small table. It returns the first row with that number, or nullptr for a
// number with no row, such as 30 or 0.
const RibbonCommand* FindRibbonCommand(int number) {
  for (const auto& c : kRibbonCommands)
    if (c.number == number) return &c;
  return nullptr;
}

// Matches the exact, case-sensitive row name, for example "CmdPlay". An unknown or empty name
// gives nullptr.
const RibbonCommand* FindRibbonCommand(std::string_view name) {
  for (const auto& c : kRibbonCommands)
    if (name == c.name) return &c;
  return nullptr;
}

CmdId BoundEditCommand(const CommandList& commands) {
  // The choice is re-evaluated on every call, so the edit button follows the visibility of
  // EditSelDlgAct as the command list changes.
  return commands[CmdId::EditSelDlgAct].visible ? CmdId::EditSelDlgAct : CmdId::EditDlgAct;
}

// The four plain roles run the command stored in the row. The edit role is resolved on each call,
// and every other role gives CmdId::Count, so callers must check before indexing a CommandList.
CmdId BoundCommand(const RibbonCommand& command, const CommandList& commands) {
  switch (command.role) {
    case RibbonRole::Command:
    case RibbonRole::FilterCheck:
    case RibbonRole::Toggle:
    case RibbonRole::UpdateCommand: return command.command;
    case RibbonRole::EditCommand: return BoundEditCommand(commands);
    default: return kNoCommand;
  }
}

std::vector<int> RibbonCaptionTexts(const RibbonCommand& command, const CommandList& commands) {
  switch (command.role) {
    case RibbonRole::EditCommand:
      // Both candidate texts are returned, whichever one is bound now, so the button is sized for
      // the wider of them and does not move when the selection changes the bound command.
      return {commands[CmdId::EditDlgAct].tag, commands[CmdId::EditSelDlgAct].tag};
    case RibbonRole::Command:
    case RibbonRole::FilterCheck:
    case RibbonRole::Toggle:
    case RibbonRole::UpdateCommand: {
      // Starts from the bound command's own tag. RibbonModel::Refresh passes these numbers to
      // TextSource::Text.
      std::vector<int> texts{commands[command.command].tag};
      // Paused, Play from selected resumes the run.
      if (command.command == CmdId::PlayPosAct) texts.push_back(txt::CmdContinue);
      return texts;
    }
    // Roles without a bound command have no alternative captions; Refresh then keeps only the
    // current caption.
    default: return {};
  }
}

// Modes 0, 1 and 6 are always on, and exactly one of 3 and 7 is set. For example, not hidden with
// the tree focused gives bits 0, 1, 5, 6 and 7 = 1+2+32+64+128 = 227. Hidden without focus gives
// bits 0, 1, 3 and 6 = 75.
uint32_t RibbonApplicationModes(bool hiddenSwitch, bool treeHasFocus) {
  uint32_t modes = RibbonMode(0) | RibbonMode(1) | RibbonMode(6);
  modes |= hiddenSwitch ? RibbonMode(3) : RibbonMode(7);
  if (treeHasFocus) modes |= RibbonMode(5);
  return modes;
}

int32_t RibbonWholeNumber(double value, int32_t min, int32_t max) {
  // NaN must be caught first, because every comparison with NaN is false and it would otherwise
  // reach the cast.
  if (std::isnan(value)) return min;
  const double rounded = std::round(value);
  // Clamping is done in double before the cast, so values far outside the int32 range (say 1e12)
  // never reach static_cast<int32_t>, which would be undefined for them. With min 1, an input of
  // 0.4 rounds to 0 and gives 1.
  if (rounded <= static_cast<double>(min)) return min;
  if (rounded >= static_cast<double>(max)) return max;
  // Here min < rounded < max, so the cast is exact. For example, 2.5 rounds to 3 and -2.5 to -3.
  return static_cast<int32_t>(rounded);
}

bool RibbonBinding::SpeedChanged(double value) {
  // Before SetLoaded the change is refused and the caller learns it was not taken.
  if (!loaded_) return false;
  // The speed is kept in 1..1000, so a spinner value of 1500.7 is stored as 1000.
  document_.SetSpeed(RibbonWholeNumber(value, kRibbonSpeedMin, kRibbonSpeedMax));
  return true;
}

bool RibbonBinding::RepeatChanged(double value) {
  if (!loaded_) return false;
  // The clamp to 1..1024 comes before the narrowing to uint16_t, so the cast can never wrap.
  document_.SetDocRepeatCount(
      static_cast<uint16_t>(RibbonWholeNumber(value, kRibbonRepeatMin, kRibbonRepeatMax)));
  return true;
}

bool RibbonBinding::PathChosen(int index) {
  if (!loaded_) return false;
  // The "no item" index -1, or any other negative index, is stored as path mode 0.
  document_.SetPathMode(std::max(index, 0));
  return true;
}

// Rebuilt from scratch on each call. The mode bits come from the two flags and the other fields
// are read live from the document, so the result reflects the document's current speed, path mode
// and repeat count.
RibbonValues RibbonBinding::Values(bool hiddenSwitch, bool treeHasFocus) const {
  RibbonValues v;
  v.modes = RibbonApplicationModes(hiddenSwitch, treeHasFocus);
  v.speed = document_.Speed();
  v.pathMode = static_cast<int>(document_.PathMode());
  v.repeat = document_.DocRepeatCount();
  return v;
}

bool OpenRecentItem(const std::vector<std::u16string>& files, size_t index,
                    const std::function<bool(const std::u16string&)>& fileExists,
                    const std::function<void(const std::u16string&)>& open) {
  // An index past the end, an empty list or a missing open callback returns false before the list
  // is touched.
  if (index >= files.size() || !open) return false;
  // A copy: opening the file reorders the recent list.
  const std::u16string file = files[index];
  // A missing existence callback is treated like a file that no longer exists, so nothing is
  // opened.
  if (!fileExists || !fileExists(file)) return false;
  open(file);
  return true;
}

// Each single '&' is dropped, and "&&" becomes one '&'. For example, "Save &as" gives "Save as",
// "A&&B" gives "A&B", and a trailing lone '&' disappears.
std::u16string RibbonCaptionText(std::u16string_view caption) {
  std::u16string text;
  text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // The bounds check keeps a final '&' from reading past the end; the lone mark is then just
      // skipped.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        text += u'&';
        // The extra increment skips the second '&' of the pair, so "&&&x" yields "&x" and not
        // "&&x".
        ++i;
      }
      continue;
    }
    text += caption[i];
  }
  return text;
}

}  // namespace tv
