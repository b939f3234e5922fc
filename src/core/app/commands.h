#pragma once
// The main window's one command list: every user operation is an entry with its UI text number,
// category, shortcut and state. Menus, the ribbon, keys, the tray and hotkeys all execute
// commands through it; one refresh routine recomputes every state after a change.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_codes.h"  // vk:: codes of the shortcuts
#include "util/subscription.h"

namespace tv {

enum class CommandCategory { File, PlayRec, Filter, Action, Edit, Application };

// Every command of the program, in one place so that identifiers never collide.
enum class CmdId : int {
  NewAct,
  OpenAct,
  SaveAct,
  SaveAsAct,
  ImportAct,
  ExportAct,
  RecordAct,
  RecAppendAct,
  RecInsertAct,
  StopAct,
  PlayAct,
  PlayPosAct,
  PlaySelAct,
  PlayToPosAct,
  PauseAct,
  ShowMouseMovesAct,
  ShowMouseClicksAct,
  ShowKeysAct,
  ShowSleepsAct,
  ShowFocusAct,
  InsertAct,
  EditAct,
  EditDlgAct,
  EditSelDlgAct,
  DelAct,
  InsertClickAct,
  InsertWheelAct,
  InsertMoveAct,
  InsertKeyAct,
  InsertCharsAct,
  InsertSleepAct,
  InsertFocusAct,
  FindRepAct,
  CombineClickAct,
  CombinePressAct,
  OptimizeAct,
  InsertPixelAct,
  EditCutAct,
  EditCopyAct,
  EditPasteAct,
  EditSelectAllAct,
  HelpAct,
  UpdateAct,
  ExitAct,
  AboutAct,
  SettingsAct,
  OpenMainWndAct,
  WizardAct,
  FacebookAct,
  TwitterAct,
  FeedbackAct,
  WantMoreAct,
  PinAct,
  Count
};

struct Shortcut {
  uint16_t key = 0;  // virtual-key code; 0 = none
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool operator==(const Shortcut&) const = default;
};

// The keys a text box uses for its own editing (select all, cut, copy, paste, undo, delete):
// while one has the keyboard focus they edit its text rather than run a command.
bool IsTextEditingKey(const Shortcut& s);

struct Command {
  CmdId id{};
  const char* name = "";  // the command's name, as in "NewAct"
  int tag = 0;            // UI text number of its caption
  CommandCategory category = CommandCategory::Application;
  Shortcut shortcut;
  std::u16string caption;  // designed (English) caption until translated
  std::u16string hint;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  // Bound by the subsystem that runs the command, for as long as it lives.
  Operation<void()> onExecute;
};

class CommandList {
 public:
  CommandList();

  Command& operator[](CmdId id) { return commands_[static_cast<size_t>(id)]; }
  const Command& operator[](CmdId id) const { return commands_[static_cast<size_t>(id)]; }
  const std::vector<Command>& All() const { return commands_; }
  std::vector<Command>& All() { return commands_; }

  // Runs the command's handler if it has one and is enabled and visible; returns whether it ran.
  bool Execute(CmdId id);

  const Command* FindByShortcut(const Shortcut& s) const;
  const Command* FindByName(std::string_view name) const;

 private:
  std::vector<Command> commands_;
};

}  // namespace tv
