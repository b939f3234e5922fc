// TtvMain: the editing commands over the macro tree, with the check-box message box, the
// find-and-replace dialog, the action dialogs and drag and drop of rows.
#include <windows.h>

#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "hotkeys/global_hotkeys.h"
#include "hotkeys/hotkey_code.h"
#include "i18n/shared_texts.h"
#include "playback/player.h"
#include "win/dialogs/action_dialog_runner.h"
#include "win/dialogs/check_box_dlg.h"
#include "win/dialogs/find_rep_dlg.h"
#include "win/editor/macro_tree.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/shell/main_window.h"

namespace tv {

namespace {

class FindRepPort final : public FindRepDialogPort {
 public:
  FindRepPort(HWND owner, const TextSource& texts) : owner_(owner), texts_(texts) {}
  std::optional<FindRepTexts> ShowFindRepDlg() override {
    return tv::ShowFindRepDlg(owner_, texts_);
  }

 private:
  HWND owner_;
  const TextSource& texts_;
};

}  // namespace

void TtvMain::ActionDialogsDeleter::operator()(WinActionDialogs* dialogs) const { delete dialogs; }

void TtvMain::CreateEditor() {
  checkBoxDlg_ = std::make_unique<WinCheckBoxDlgPort>([this] { return hwnd(); }, *texts_);
  findRepDlg_ = std::make_unique<FindRepPort>(hwnd(), *texts_);
  editor_->SetCheckBoxDlg(checkBoxDlg_.get());
  editor_->SetFindRepDialog(findRepDlg_.get());
  MacroDlgContext context;
  context.texts = texts_;
  context.hook = hookLibrary_;
  context.mainWindow = hwnd();
  // The pixel dialog names the start/stop recording hotkey, read each time it is shown.
  context.recHotkeyText = [this]() -> std::u16string {
    if (Hotkeys().RecHotkey() == 0) return {};
    return HotkeyToText(Hotkeys().RecHotkey(), CurrentSharedTexts(), &SystemKeyNames());
  };
  actionDialogs_.reset(new WinActionDialogs(context, [this] { return hwnd(); }));
  // A capturing dialog takes the hook library's one target: give it back to this window when
  // it had it (a paused playback that watches the user's input).
  actionDialogs_->afterDialog = [this] {
    if (HookIsOn()) hookLibrary_->SetHook(hwnd());
  };
  editor_->SetDialogLauncher(&actionDialogs_->Launcher());
  tree_->onDrop = [this](std::optional<size_t> row, DropMode mode, bool copy) {
    editor_->DropRows(row, mode, copy);
  };
}

}  // namespace tv
