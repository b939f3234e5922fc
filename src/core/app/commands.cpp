#include "app/commands.h"

#include "util/text.h"

namespace tv {

namespace {

struct CommandDef {
  CmdId id;
  const char* name;
  int tag;
  CommandCategory category;
  Shortcut shortcut;
  const char* caption;
};

constexpr Shortcut Ctrl(char key) { return Shortcut{static_cast<uint16_t>(key), true, false, false}; }

using enum CommandCategory;
// Designed captions are the program's English texts; translation replaces them by UI text `tag`.
const CommandDef kCommands[] = {
    {CmdId::NewAct, "NewAct", 429, File, Ctrl('N'), "&New"},
    {CmdId::OpenAct, "OpenAct", 432, File, Ctrl('O'), "&Open"},
    {CmdId::SaveAct, "SaveAct", 430, File, Ctrl('S'), "&Save"},
    {CmdId::SaveAsAct, "SaveAsAct", 431, File, {}, "Save &As..."},
    {CmdId::ImportAct, "ImportAct", 433, File, {}, "&Import"},
    {CmdId::ExportAct, "ExportAct", 434, File, {}, "&Transfer"},
    {CmdId::RecordAct, "RecordAct", 440, PlayRec, {}, "&New Recording"},
    {CmdId::RecAppendAct, "RecAppendAct", 441, PlayRec, {}, "&Append Recording"},
    {CmdId::RecInsertAct, "RecInsertAct", 442, PlayRec, {}, "&Insert Recording"},
    {CmdId::StopAct, "StopAct", 443, PlayRec, {}, "S&top"},
    {CmdId::PlayAct, "PlayAct", 444, PlayRec, {}, "&Play"},
    {CmdId::PlayPosAct, "PlayPosAct", 445, PlayRec, {}, "Play from &Position"},
    {CmdId::PlaySelAct, "PlaySelAct", 446, PlayRec, {}, "Play &Selection"},
    {CmdId::PlayToPosAct, "PlayToPosAct", 447, PlayRec, {}, "Play &to Position"},
    {CmdId::PauseAct, "PauseAct", 448, PlayRec, {}, "P&ause"},
    {CmdId::ShowMouseMovesAct, "ShowMouseMovesAct", 435, Filter, {}, "Mouse &Moves"},
    {CmdId::ShowMouseClicksAct, "ShowMouseClicksAct", 436, Filter, {}, "Mouse &Clicks"},
    {CmdId::ShowKeysAct, "ShowKeysAct", 437, Filter, {}, "&Keys"},
    {CmdId::ShowSleepsAct, "ShowSleepsAct", 438, Filter, {}, "&Sleeps"},
    {CmdId::ShowFocusAct, "ShowFocusAct", 439, Filter, {}, "&Window Changes"},
    {CmdId::InsertAct, "InsertAct", 400, Action, {}, "&Insert"},
    {CmdId::EditAct, "EditAct", 401, Action, {}, "&Edit"},
    {CmdId::EditDlgAct, "EditDlgAct", 401, Action, {}, "&Edit"},
    {CmdId::EditSelDlgAct, "EditSelDlgAct", 402, Action, {}, "Edit &All Selected"},
    {CmdId::DelAct, "DelAct", 403, Action, {vk::kDelete, false, false, false}, "&Delete"},
    {CmdId::InsertClickAct, "InsertClickAct", 404, Action, {}, "Mouse &Click"},
    {CmdId::InsertWheelAct, "InsertWheelAct", 405, Action, {}, "Mouse &Wheel"},
    {CmdId::InsertMoveAct, "InsertMoveAct", 406, Action, {}, "Mouse &Move"},
    {CmdId::InsertKeyAct, "InsertKeyAct", 407, Action, {}, "&Key"},
    {CmdId::InsertCharsAct, "InsertCharsAct", 408, Action, {}, "C&haracters"},
    {CmdId::InsertSleepAct, "InsertSleepAct", 409, Action, {}, "&Sleep"},
    {CmdId::InsertFocusAct, "InsertFocusAct", 410, Action, {}, "&Focus Window"},
    {CmdId::FindRepAct, "FindRepAct", 411, Action, Ctrl('H'), "&Find and Replace..."},
    {CmdId::CombineClickAct, "CombineClickAct", 412, Action, {}, "Combine to &Click"},
    {CmdId::CombinePressAct, "CombinePressAct", 413, Action, {}, "Combine to &Press"},
    {CmdId::OptimizeAct, "OptimizeAct", 450, Action, {}, "&Optimize"},
    {CmdId::InsertPixelAct, "InsertPixelAct", 451, Action, {}, "Wait for &Pixel"},
    {CmdId::EditCutAct, "EditCutAct", 425, Edit, Ctrl('X'), "Cu&t"},
    {CmdId::EditCopyAct, "EditCopyAct", 426, Edit, Ctrl('C'), "&Copy"},
    {CmdId::EditPasteAct, "EditPasteAct", 427, Edit, Ctrl('V'), "&Paste"},
    {CmdId::EditSelectAllAct, "EditSelectAllAct", 428, Edit, Ctrl('A'), "Select &All"},
    {CmdId::HelpAct, "HelpAct", 414, Application, {vk::kF1, false, false, false}, "&Help"},
    {CmdId::UpdateAct, "UpdateAct", 416, Application, {}, "Check for &Updates"},
    {CmdId::ExitAct, "ExitAct", 417, Application, {}, "E&xit"},
    {CmdId::AboutAct, "AboutAct", 418, Application, {}, "&About"},
    {CmdId::SettingsAct, "SettingsAct", 419, Application, {}, "&Settings..."},
    {CmdId::OpenMainWndAct, "OpenMainWndAct", 420, Application, {}, "&Open Tavolix"},
    {CmdId::WizardAct, "WizardAct", 421, Application, {}, "First Steps &Wizard"},
    {CmdId::FacebookAct, "FacebookAct", 422, Application, {}, "&Facebook"},
    {CmdId::TwitterAct, "TwitterAct", 423, Application, {}, "&Twitter"},
    {CmdId::FeedbackAct, "FeedbackAct", 424, Application, {}, "&Feedback"},
    {CmdId::WantMoreAct, "WantMoreAct", 452, Application, {}, "&Want More?"},
    {CmdId::PinAct, "PinAct", 0, Application, {}, "Always on &Top"},
};
static_assert(std::size(kCommands) == static_cast<size_t>(CmdId::Count));

}  // namespace

CommandList::CommandList() {
  commands_.resize(static_cast<size_t>(CmdId::Count));
  for (const auto& def : kCommands) {
    Command& c = commands_[static_cast<size_t>(def.id)];
    c.id = def.id;
    c.name = def.name;
    c.tag = def.tag;
    c.category = def.category;
    c.shortcut = def.shortcut;
    c.caption = Utf8ToUtf16(def.caption);
  }
}

bool CommandList::Execute(CmdId id) {
  Command& c = (*this)[id];
  if (!c.enabled || !c.visible || !c.onExecute) return false;
  // Copy: a handler may replace itself or rebuild the list while running.
  auto handler = c.onExecute;
  handler();
  return true;
}

const Command* CommandList::FindByShortcut(const Shortcut& s) const {
  if (s.key == 0) return nullptr;
  for (const auto& c : commands_)
    if (c.shortcut == s) return &c;
  return nullptr;
}

const Command* CommandList::FindByName(std::string_view name) const {
  for (const auto& c : commands_)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace tv
