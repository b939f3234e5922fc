#include "session/session.h"

#include <optional>
#include <utility>

#include "editor/tree_action_rows.h"
#include "playback/document_rows.h"
#include "update/update_rules.h"

namespace tv {

// The rows the player works with: the macro tree's while the tree is there, the document's own
// rule before and after.
class Session::Rows final : public ActionRows {
 public:
  explicit Rows(const MacroDocument& doc) : documentRows_(doc) {}
  void UseTree(MacroTreeModel* tree) {
    if (tree)
      treeRows_.emplace(*tree);
    else
      treeRows_.reset();
  }

  bool HasRow(size_t index) override { return Current().HasRow(index); }
  std::optional<size_t> FocusedAction() override { return Current().FocusedAction(); }
  std::optional<std::pair<size_t, size_t>> SelectedActions() override {
    return Current().SelectedActions();
  }
  void SelectAction(size_t index) override { Current().SelectAction(index); }

 private:
  ActionRows& Current() {
    if (treeRows_) return *treeRows_;
    return documentRows_;
  }

  DocumentRows documentRows_;
  std::optional<TreeActionRows> treeRows_;
};

Session::Session(const SessionPorts& ports) : ports_(ports), app_(ports.window) {
  const TextSource& texts = ports.texts;
  documents_ = std::make_unique<DocumentCommands>(app_, ports.files, ports.fileDialogs,
                                                  ports.documents);
  transfer_ = std::make_unique<Transfer>(app_, *documents_, ports.companion, texts);
  updates_ = std::make_unique<UpdateController>(app_, ports.update, ports.notifier, ports.files,
                                                texts, ports.updates);
  rows_ = std::make_unique<Rows>(app_.Document);
  PlayerHost& playerHost = *this;
  player_ = std::make_unique<Player>(
      app_, Player::Ports{ports.sink, ports.desktop, ports.playerClock, playerHost, ports.hook,
                          *rows_, ports.notifier, ports.feedback, texts});
  tree_ = std::make_unique<MacroTreeModel>(app_, app_.Document, texts);
  // The last time of the rows and the recorder's events come from the same clock.
  tree_->hooks.nowMs = [this] { return ports_.recorderClock.NowMs(); };
  // Focusing a row previews where its action acts.
  tree_->hooks.showPreview = [this](TMacroAction& action) {
    if (auto index = tree_->IndexOf(action)) player_->ShowActionPreview(*index);
  };
  tree_->hooks.hidePreviews = [this] { ports_.feedback.HideAll(); };
  subs_ += app_.ops.updateStatusBar.Connect([this] {
    if (showPlayerStatus) showPlayerStatus();
  });
  rows_->UseTree(tree_.get());
  editor_ = std::make_unique<MacroEditor>(app_, *tree_, texts);
  // Editing is allowed while a playback is paused.
  editor_->hooks.isPaused = [this] { return player_->Paused(); };
  recorder_ = std::make_unique<Recorder>(app_, *tree_, ports.recorderDesktop, ports.recorderClock,
                                         ports.hook, ports.notifier, ports.recorder, texts);
  GlobalHotkeysHost& hotkeysHost = *this;
  hotkeys_ = std::make_unique<GlobalHotkeys>(app_, ports.hotkeyRegistrar, hotkeysHost,
                                             ports.notifier, texts);
  subs_ += app_.ops.startMinimizedSetting.Bind([this] { return startMinimized_; });
}

Session::~Session() {
  subs_.Clear();
  // Each goes before what it uses; a reset pointer is empty before its object goes, so that
  // what the going object still calls finds it gone rather than half destroyed.
  hotkeys_.reset();
  recorder_.reset();
  editor_.reset();
  rows_->UseTree(nullptr);
  tree_.reset();
  player_.reset();
  rows_.reset();
  updates_.reset();
  transfer_.reset();
  documents_.reset();
}

void Session::SetPlayHotkeyRegistered(bool registered) {
  if (hotkeys_) hotkeys_->SetPlayHotkeyRegistered(registered);
  ports_.player.SetPlayHotkeyRegistered(registered);
}

void Session::PlayHotkeyPressed() {
  if (player_) player_->PlayHotkeyPressed();
}

void Session::CollectSettings(TSettings& s) {
  s.LastDocument = app_.Document.CurrentFileName();
  s.RecentFiles = documents_->RecentFiles;
  s.StartMinimized = startMinimized_;
  s.NoModifierDownCount = noModifierDownCount_;
  s.ShowDelDlg = editor_->fShowDelDlg;
  s.ShowComments = tree_->ShowComments();
  s.recording = recorder_->Options;
  s.recording.CountSameActions = editor_->optimize.CountSameActions;
  s.CharsAsText = editor_->optimize.CharsAsText;
  s.DefaultSaveMousePath = documents_->fDefSaveMousePath;
  s.playback = player_->Options;
  s.RecHotkey = hotkeys_->RecHotkey();
  s.NewRecHotkey = hotkeys_->NewRecHotkey();
  s.PlayHotkey = hotkeys_->PlayHotkey();
  s.CheckUpdates = updates_->Options.doUpdates;
  s.NextUpdate = updates_->Options.NextUpdate;
  s.UpdateServer = updates_->Options.UpdateServer;
}

void Session::ApplySettings(const TSettings& s) {
  documents_->RecentFiles = s.RecentFiles;
  startMinimized_ = s.StartMinimized;
  noModifierDownCount_ = s.NoModifierDownCount;
  editor_->fShowDelDlg = s.ShowDelDlg;
  if (tree_->ShowComments() != s.ShowComments) tree_->SetShowComments(s.ShowComments);
  recorder_->Options = s.recording;
  editor_->optimize.CountSameActions = s.recording.CountSameActions;
  editor_->optimize.CharsAsText = s.CharsAsText;
  documents_->fDefSaveMousePath = s.DefaultSaveMousePath;
  player_->Options = s.playback;
  hotkeys_->SetRecHotkey(s.RecHotkey);
  hotkeys_->SetNewRecHotkey(s.NewRecHotkey);
  hotkeys_->SetPlayHotkey(s.PlayHotkey);
  updates_->Options.doUpdates = s.CheckUpdates;
  if (s.NextUpdate) updates_->Options.NextUpdate = s.NextUpdate;
  updates_->Options.UpdateServer = UpdateServerFromSetting(s.UpdateServer);
}

}  // namespace tv
