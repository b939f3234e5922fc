#pragma once
// The command bar's binding layer: the table of bar commands (name, number, label string, what
// each is bound to), the application modes that decide which parts of the bar are shown, the
// command the edit button stands for, and the special controls (speed and repeat spinners, the
// mouse-path gallery, the recent-file list) with their rules. The Win32 bar draws what this
// decides; everything it runs is a command of the main window's command list.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "macro/macro_document.h"

namespace tv {

// A message the bar's window answers for tools that drive it from outside (the answer carries
// no pointer, so another process can ask): where the user reaches a command on the active tab.
// wParam the command (CmdId); the answer MAKELONG(x, y) of the middle of its button, or of the
// button of the folded group that holds it, in the bar's client area; -1 when the active tab
// has none.
inline constexpr uint32_t kRibbonCommandPoint = 0x0400 + 0x40;  // WM_USER + 0x40

// The bar commands by name; the value is the command's number in the table.
enum RibbonCmd : int {
  CmdApplicationMenu = 2,
  CmdQuickAccessToolbar = 3,
  CmdTabMain = 4,
  CmdTabEdit = 5,
  CmdTabHelp = 6,
  CmdGroupFile = 7,
  CmdGroupPlay = 8,
  CmdGroupViewActions = 9,
  CmdGroupAction = 10,
  CmdGroupEdit = 11,
  CmdGroupRecord = 12,
  CmdGroupSettings = 13,
  CmdGroupFeedback = 14,
  CmdGroupSocial = 15,
  CmdGroupHelp = 16,
  CmdGroupExport = 17,
  CmdNew = 18,
  CmdOpen = 19,
  CmdSave = 20,
  CmdSaveAs = 21,
  CmdImport = 22,
  CmdExport = 23,
  CmdSettings = 24,
  CmdUpdate = 25,
  CmdHelp = 26,
  CmdAbout = 27,
  CmdExit = 28,
  CmdRecent = 29,
  CmdRecAppend = 31,
  CmdRecord = 32,
  CmdRecInsert = 33,
  CmdStop = 34,
  CmdPause = 35,
  CmdPlay = 36,
  CmdPlayPos = 37,
  CmdPlaySel = 38,
  CmdPlayToPos = 39,
  IDR_CMD_SPEED = 40,
  IDR_CMD_PATHS = 41,
  CmdMouseClicks = 42,
  CmdMouseMoves = 43,
  CmdKeys = 44,
  CmdSleeps = 45,
  CmdFocus = 46,
  CmdDelete = 47,
  CmdInsert = 48,
  CmdEdit = 49,
  CmdInsertClick = 50,
  CmdInsertWheel = 51,
  CmdInsertMove = 52,
  CmdInsertKey = 53,
  CmdInsertText = 54,
  CmdInsertSleep = 55,
  CmdInsertFocus = 56,
  CmdInsertPixel = 57,
  CmdRecording = 58,
  CmdWizard = 59,
  CmdAppHelp = 60,
  CmdFacebook = 61,
  CmdTwitter = 62,
  IDR_CMD_REPEAT = 63,
  CmdFeedback = 64,
  CmdOptimize = 65,
  CmdPin = 66,
  CmdGroupWantMore = 67,
  CmdWantMore = 68,
  IDB_REC_97 = 60234,
  IDB_REC_121 = 60235,
  IDB_REC_145 = 60236,
  IDB_REC_193 = 60237,
};

enum class RibbonRole : uint8_t {
  ApplicationMenu,
  QuickAccessToolbar,
  Tab,
  Group,
  Command,        // runs its bound command and shows its caption and states
  FilterCheck,    // a check box over one of the five filter commands
  Toggle,         // a button with a check state (always on top)
  EditCommand,    // EditSelDlgAct when that is visible, else EditDlgAct
  UpdateCommand,  // runs UpdateAct when it is enabled; caption of UpdateAct
  RecentList,
  SpeedSpinner,
  PathGallery,
  RepeatSpinner,
  Image,  // an image resource of the recording command
};

struct RibbonCommand {
  int number;
  const char* name;
  int labelString;        // string number of the label; -1 without one
  const char16_t* label;  // the label's designed English; empty without one
  RibbonRole role;
  CmdId command;    // the bound command (the edit command's default); CmdId::Count for none
  int captionText;  // UI text shown as the caption of tabs, groups and special controls; 0 none
};

// The UI text a command's tooltip shows below its title; 0 when it has none.
int RibbonDescriptionText(int number);

// Every command of the bar, in number order.
std::span<const RibbonCommand> RibbonCommands();
const RibbonCommand* FindRibbonCommand(int number);
const RibbonCommand* FindRibbonCommand(std::string_view name);

// The command that a bar command runs and takes its caption and states from now; CmdId::Count
// for tabs, groups and the special controls.
CmdId BoundCommand(const RibbonCommand& command, const CommandList& commands);
// The edit button's command: EditSelDlgAct while it is visible, otherwise EditDlgAct.
CmdId BoundEditCommand(const CommandList& commands);
// Every UI text a bar command's caption can show (the commands it may be bound to, the
// caption a state gives them: Play from selected reads Continue while paused). The bar keeps
// room for the widest, so that a change of state changes captions and never moves a button.
std::vector<int> RibbonCaptionTexts(const RibbonCommand& command, const CommandList& commands);

// Application modes, as a set of bits (bit n = mode n): 0, 1 and 6 always; 7 normally, 3
// instead when the program was started with -hidden; 5 while the macro tree has the keyboard
// focus.
inline constexpr uint32_t RibbonMode(int mode) { return 1u << mode; }
uint32_t RibbonApplicationModes(bool hiddenSwitch, bool treeHasFocus);

inline constexpr int32_t kRibbonSpeedMin = 1;
inline constexpr int32_t kRibbonSpeedMax = 1000;
inline constexpr int32_t kRibbonRepeatMin = 1;
inline constexpr int32_t kRibbonRepeatMax = 1024;
// A spinner's value as the whole number it stands for: rounded half away from zero, then kept
// inside [min, max] (not a number gives min).
int32_t RibbonWholeNumber(double value, int32_t min, int32_t max);

// What the bar shows of the document and the window; worked out on every refresh.
struct RibbonValues {
  uint32_t modes = 0;
  int32_t speed = 100;
  int pathMode = 0;
  int32_t repeat = 1;
  bool operator==(const RibbonValues&) const = default;
};

// The special controls' side of the bar over one document. Changes that arrive before the bar
// has finished loading (while it is being created and filled) are ignored: they are the
// controls taking their first values, not the user.
class RibbonBinding {
 public:
  explicit RibbonBinding(MacroDocument& document) : document_(document) {}

  bool Loaded() const { return loaded_; }
  void SetLoaded() { loaded_ = true; }

  // The speed spinner changed: the document's playback speed becomes the value. True when the
  // change was taken.
  bool SpeedChanged(double value);
  // The repeat spinner changed: the document's repeat count becomes the value.
  bool RepeatChanged(double value);
  // A gallery item was chosen (-1: none): the path mode becomes the index (none counts as the
  // first) and the document is marked modified, even when the mode stays.
  bool PathChosen(int index);

  RibbonValues Values(bool hiddenSwitch, bool treeHasFocus) const;

 private:
  MacroDocument& document_;
  bool loaded_ = false;
};

// The recent list chose item `index` of `files`: the file is opened when it still exists;
// a deleted file (or an index past the list) does nothing. True when the file was opened.
bool OpenRecentItem(const std::vector<std::u16string>& files, size_t index,
                    const std::function<bool(const std::u16string&)>& fileExists,
                    const std::function<void(const std::u16string&)>& open);

// A caption as the bar draws it: "&" accelerator marks taken out ("&&" gives "&").
std::u16string RibbonCaptionText(std::u16string_view caption);

}  // namespace tv
