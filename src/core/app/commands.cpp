#include "app/commands.h"

#include "i18n/default_texts.h"

namespace tv {

namespace {

struct CommandDef {
  CmdId id;
  const char* name;
  int tag;
  CommandCategory category;
  Shortcut shortcut;
};

constexpr Shortcut Ctrl(char key) {
  return Shortcut{static_cast<uint16_t>(key), true, false, false};
}

using enum CommandCategory;
// Each command's caption is UI text `tag`: the designed English until the window is translated.
const CommandDef kCommands[] = {
    {CmdId::NewAct, "NewAct", 429, File, Ctrl('N')},
    {CmdId::OpenAct, "OpenAct", 432, File, Ctrl('O')},
    {CmdId::SaveAct, "SaveAct", 430, File, Ctrl('S')},
    {CmdId::SaveAsAct, "SaveAsAct", 431, File, {}},
    {CmdId::ImportAct, "ImportAct", 433, File, {}},
    {CmdId::ExportAct, "ExportAct", 434, File, {}},
    {CmdId::RecordAct, "RecordAct", 440, PlayRec, {}},
    {CmdId::RecAppendAct, "RecAppendAct", 441, PlayRec, {}},
    {CmdId::RecInsertAct, "RecInsertAct", 442, PlayRec, {}},
    {CmdId::StopAct, "StopAct", 443, PlayRec, {}},
    {CmdId::PlayAct, "PlayAct", 444, PlayRec, {}},
    {CmdId::PlayPosAct, "PlayPosAct", 445, PlayRec, {}},
    {CmdId::PlaySelAct, "PlaySelAct", 446, PlayRec, {}},
    {CmdId::PlayToPosAct, "PlayToPosAct", 447, PlayRec, {}},
    {CmdId::PauseAct, "PauseAct", 448, PlayRec, {}},
    {CmdId::ShowMouseMovesAct, "ShowMouseMovesAct", 435, Filter, {}},
    {CmdId::ShowMouseClicksAct, "ShowMouseClicksAct", 436, Filter, {}},
    {CmdId::ShowKeysAct, "ShowKeysAct", 437, Filter, {}},
    {CmdId::ShowSleepsAct, "ShowSleepsAct", 438, Filter, {}},
    {CmdId::ShowFocusAct, "ShowFocusAct", 439, Filter, {}},
    {CmdId::InsertAct, "InsertAct", 400, Action, {}},
    {CmdId::EditAct, "EditAct", 401, Action, {}},
    {CmdId::EditDlgAct, "EditDlgAct", 401, Action, {}},
    {CmdId::EditSelDlgAct, "EditSelDlgAct", 402, Action, {}},
    {CmdId::DelAct, "DelAct", 403, Action, {vk::kDelete, false, false, false}},
    {CmdId::InsertClickAct, "InsertClickAct", 404, Action, {}},
    {CmdId::InsertWheelAct, "InsertWheelAct", 405, Action, {}},
    {CmdId::InsertMoveAct, "InsertMoveAct", 406, Action, {}},
    {CmdId::InsertKeyAct, "InsertKeyAct", 407, Action, {}},
    {CmdId::InsertCharsAct, "InsertCharsAct", 408, Action, {}},
    {CmdId::InsertSleepAct, "InsertSleepAct", 409, Action, {}},
    {CmdId::InsertFocusAct, "InsertFocusAct", 410, Action, {}},
    {CmdId::FindRepAct, "FindRepAct", 411, Action, Ctrl('H')},
    {CmdId::CombineClickAct, "CombineClickAct", 412, Action, {}},
    {CmdId::CombinePressAct, "CombinePressAct", 413, Action, {}},
    {CmdId::OptimizeAct, "OptimizeAct", 450, Action, {}},
    {CmdId::InsertPixelAct, "InsertPixelAct", 451, Action, {}},
    {CmdId::EditCutAct, "EditCutAct", 425, Edit, Ctrl('X')},
    {CmdId::EditCopyAct, "EditCopyAct", 426, Edit, Ctrl('C')},
    {CmdId::EditPasteAct, "EditPasteAct", 427, Edit, Ctrl('V')},
    {CmdId::EditSelectAllAct, "EditSelectAllAct", 428, Edit, Ctrl('A')},
    {CmdId::HelpAct, "HelpAct", 414, Application, {vk::kF1, false, false, false}},
    {CmdId::UpdateAct, "UpdateAct", 416, Application, {}},
    {CmdId::ExitAct, "ExitAct", 417, Application, {}},
    {CmdId::AboutAct, "AboutAct", 418, Application, {}},
    {CmdId::SettingsAct, "SettingsAct", 419, Application, {}},
    {CmdId::OpenMainWndAct, "OpenMainWndAct", 420, Application, {}},
    {CmdId::WizardAct, "WizardAct", 421, Application, {}},
    {CmdId::FacebookAct, "FacebookAct", 422, Application, {}},
    {CmdId::TwitterAct, "TwitterAct", 423, Application, {}},
    {CmdId::FeedbackAct, "FeedbackAct", 424, Application, {}},
    {CmdId::WantMoreAct, "WantMoreAct", 452, Application, {}},
    {CmdId::PinAct, "PinAct", 415, Application, {}},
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
    c.caption = DefaultText(def.tag);
  }
}

bool IsTextEditingKey(const Shortcut& s) {
  if (s.alt) return false;
  switch (s.key) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Z': return s.ctrl && !s.shift;
    case vk::kDelete: return !s.ctrl;  // Del, Shift+Del (cut)
    case vk::kInsert: return s.ctrl != s.shift;  // Ctrl+Ins (copy), Shift+Ins (paste)
    default: return false;
  }
}

bool CommandList::Execute(CmdId id) {
  Command& c = (*this)[id];
  if (!c.enabled || !c.visible || !c.onExecute) return false;
  // Copy: a handler may replace itself or rebuild the list while running.
  auto handler = c.onExecute.Get();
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
