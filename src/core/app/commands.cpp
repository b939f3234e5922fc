/*
 * Builds the main window's command list from one constant table, with one row per CmdId holding
 * its name, UI text number, category and default shortcut, and answers lookups by id, shortcut and
 * name. The constructor sizes the list to CmdId::Count and puts each row at its id's index, so
 * indexing by CmdId needs no search. Subsystems bind onExecute later, and Execute runs a handler
 * only while its command is enabled and visible. IsTextEditingKey stands apart from the list: it
 * tells which key combinations a focused text box keeps for itself.
 */
#include "app/commands.h"

#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {

namespace {

// One row of the command table. The constructor copies every field into a Command and derives the
// caption from tag.
struct CommandDef {
  CmdId id;
  const char* name;
  int tag;
  CommandCategory category;
  Shortcut shortcut;
};

// Windows virtual-key codes of letters equal the upper-case ASCII letters, so Ctrl('N') gives key
// 0x4E with only ctrl set, and callers must pass upper case.
constexpr Shortcut Ctrl(char key) {
  return Shortcut{static_cast<uint16_t>(key), true, false, false};
}

using enum CommandCategory;
// Each command's caption is UI text `tag`: the designed English until the window is translated.
const CommandDef kCommands[] = {
    {CmdId::NewAct, "NewAct", txt::CmdNew, File, Ctrl('N')},
    {CmdId::OpenAct, "OpenAct", txt::CmdOpen, File, Ctrl('O')},
    {CmdId::SaveAct, "SaveAct", txt::CmdSave, File, Ctrl('S')},
    {CmdId::SaveAsAct, "SaveAsAct", txt::CmdSaveAs, File, {}},
    {CmdId::ImportAct, "ImportAct", txt::CmdImport, File, {}},
    {CmdId::ExportAct, "ExportAct", txt::CmdTransfer, File, {}},
    {CmdId::RecordAct, "RecordAct", txt::CmdNewRecording, PlayRec, {}},
    {CmdId::RecAppendAct, "RecAppendAct", txt::CmdAppendRecording, PlayRec, {}},
    {CmdId::RecInsertAct, "RecInsertAct", txt::CmdInsertRecording, PlayRec, {}},
    {CmdId::StopAct, "StopAct", txt::CmdStop, PlayRec, {}},
    {CmdId::PlayAct, "PlayAct", txt::CmdPlay, PlayRec, {}},
    {CmdId::PlayPosAct, "PlayPosAct", txt::CmdPlayFromSelected, PlayRec, {}},
    {CmdId::PlaySelAct, "PlaySelAct", txt::CmdPlaySelected, PlayRec, {}},
    {CmdId::PlayToPosAct, "PlayToPosAct", txt::CmdPlayToSelected, PlayRec, {}},
    {CmdId::PauseAct, "PauseAct", txt::CmdPause, PlayRec, {}},
    {CmdId::ShowMouseMovesAct, "ShowMouseMovesAct", txt::CmdShowMouseMovement, Filter, {}},
    {CmdId::ShowMouseClicksAct, "ShowMouseClicksAct", txt::CmdShowMouseClicks, Filter, {}},
    {CmdId::ShowKeysAct, "ShowKeysAct", txt::CmdShowKeyPresses, Filter, {}},
    {CmdId::ShowSleepsAct, "ShowSleepsAct", txt::CmdShowSleeps, Filter, {}},
    {CmdId::ShowFocusAct, "ShowFocusAct", txt::CmdShowWindowChanges, Filter, {}},
    {CmdId::InsertAct, "InsertAct", txt::CmdInsert, Action, {}},
    {CmdId::EditAct, "EditAct", txt::CmdEdit, Action, {}},
    {CmdId::EditDlgAct, "EditDlgAct", txt::CmdEdit, Action, {}},
    {CmdId::EditSelDlgAct, "EditSelDlgAct", txt::CmdEditAllSelected, Action, {}},
    {CmdId::DelAct, "DelAct", txt::CmdDelete, Action, {vk::kDelete, false, false, false}},
    {CmdId::InsertClickAct, "InsertClickAct", txt::CmdClick, Action, {}},
    {CmdId::InsertWheelAct, "InsertWheelAct", txt::CmdWheel, Action, {}},
    {CmdId::InsertMoveAct, "InsertMoveAct", txt::CmdMove, Action, {}},
    {CmdId::InsertKeyAct, "InsertKeyAct", txt::CmdKey, Action, {}},
    {CmdId::InsertCharsAct, "InsertCharsAct", txt::CmdCharacters, Action, {}},
    {CmdId::InsertSleepAct, "InsertSleepAct", txt::CmdSleep, Action, {}},
    {CmdId::InsertFocusAct, "InsertFocusAct", txt::CmdFocusWindow, Action, {}},
    {CmdId::FindRepAct, "FindRepAct", txt::CmdSearchAndReplace, Action, Ctrl('H')},
    {CmdId::CombineClickAct, "CombineClickAct", txt::CmdCombineToClick, Action, {}},
    {CmdId::CombinePressAct, "CombinePressAct", txt::CmdCombineToPress, Action, {}},
    {CmdId::OptimizeAct, "OptimizeAct", txt::CmdOptimize, Action, {}},
    {CmdId::InsertPixelAct, "InsertPixelAct", txt::CmdWaitForPixelColor, Action, {}},
    {CmdId::EditCutAct, "EditCutAct", txt::CmdCut, Edit, Ctrl('X')},
    {CmdId::EditCopyAct, "EditCopyAct", txt::CmdCopy, Edit, Ctrl('C')},
    {CmdId::EditPasteAct, "EditPasteAct", txt::CmdPaste, Edit, Ctrl('V')},
    {CmdId::EditSelectAllAct, "EditSelectAllAct", txt::CmdSelectAll, Edit, Ctrl('A')},
    {CmdId::HelpAct, "HelpAct", txt::CmdHelp, Application, {vk::kF1, false, false, false}},
    {CmdId::UpdateAct, "UpdateAct", txt::CmdCheckForUpdates, Application, {}},
    {CmdId::ExitAct, "ExitAct", txt::CmdExit, Application, {}},
    {CmdId::AboutAct, "AboutAct", txt::CmdAbout, Application, {}},
    {CmdId::SettingsAct, "SettingsAct", txt::CmdSettings, Application, {}},
    {CmdId::OpenMainWndAct, "OpenMainWndAct", txt::CmdEditRecording, Application, {}},
    {CmdId::WizardAct, "WizardAct", txt::CmdFirstStartWizard, Application, {}},
    {CmdId::FacebookAct, "FacebookAct", txt::CmdFacebook, Application, {}},
    {CmdId::TwitterAct, "TwitterAct", txt::CmdTwitter, Application, {}},
    {CmdId::FeedbackAct, "FeedbackAct", txt::CmdSendFeedback, Application, {}},
    {CmdId::WantMoreAct, "WantMoreAct", txt::CmdWantMore, Application, {}},
    {CmdId::PinAct, "PinAct", txt::CmdAlwaysOnTop, Application, {}},
};
// Only the count is checked, so each CmdId must appear exactly once: the constructor writes rows
// by id, and a repeated id would overwrite one slot and leave another at its defaults.
static_assert(std::size(kCommands) == static_cast<size_t>(CmdId::Count));

}  // namespace

CommandList::CommandList() {
  // Resizing first fills every slot with a default Command, so the order of the table's rows need
  // not follow the enum.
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

// Alt with any key is never a text-editing key. Letters count only as Ctrl without Shift, which
// leaves Ctrl+Shift+C free for a command.
bool IsTextEditingKey(const Shortcut& s) {
  if (s.alt) return false;
  switch (s.key) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    // Covers Ctrl+A, C, V, X and Z. Ctrl+Z has no command in the table, but it still belongs to
    // the text box.
    case 'Z': return s.ctrl && !s.shift;
    case vk::kDelete: return !s.ctrl;  // Del, Shift+Del (cut)
    case vk::kInsert: return s.ctrl != s.shift;  // Ctrl+Ins (copy), Shift+Ins (paste)
    default: return false;
  }
}

// The id is indexed without a range check, so it must be below Count. A disabled, hidden or
// unbound command returns false and runs nothing.
bool CommandList::Execute(CmdId id) {
  Command& c = (*this)[id];
  if (!c.enabled || !c.visible || !c.onExecute) return false;
  // Copy: a handler may replace itself or rebuild the list while running.
  auto handler = c.onExecute.Get();
  handler();
  return true;
}

// A key of 0 means no shortcut. Without this check an empty Shortcut would match the first command
// that has none. Otherwise the first command in CmdId order with an equal key and equal modifiers
// wins.
const Command* CommandList::FindByShortcut(const Shortcut& s) const {
  if (s.key == 0) return nullptr;
  for (const auto& c : commands_)
    if (c.shortcut == s) return &c;
  return nullptr;
}

// Compares exactly and case-sensitively with table names such as "NewAct", and returns the first
// match in CmdId order, or null.
const Command* CommandList::FindByName(std::string_view name) const {
  for (const auto& c : commands_)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace tv
