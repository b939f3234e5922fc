// TtvMain: the macro tree in the client area and the status bar below it.
#include <windows.h>

#include "app/retranslation.h"
#include "editor/macro_tree_model.h"
#include "playback/player.h"
#include "win/common/wstr.h"
#include "win/editor/macro_tree.h"
#include "win/playback/feedback_windows.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"
#include "win/shell/status_bar.h"

namespace tv {

bool TtvMain::CreateClientArea() {
  statusBar_ = std::make_unique<StatusBar>();
  if (!statusBar_->Create(hwnd())) return false;
  tree_ = std::make_unique<MacroTree>(app_, *treeModel_, *texts_);
  // Without "-hidden" the comment column stays hidden and its header menu is not offered.
  if (!tree_->Create(hwnd(), hwnd(), kCommandIdBase, app_.fDoHidden)) return false;
  treeModel_->hooks.showCommentsChanged = [this] {
    tree_->ShowCommentColumn(treeModel_->ShowComments());
  };
  CreateEditor();
  // Column i of the tree reads txt::ColumnAction + i in the current language; the cells and the
  // status bar are worked out anew when painted and refreshed.
  translationSteps_.Add(kStepTreeColumns, [this] {
    tree_->Translate();
    InvalidateRect(tree_->List(), nullptr, FALSE);
    app_.Refresh();
  });
  ConnectTreeStatus();
  LayoutClient();
  app_.Refresh();
  return true;
}

void TtvMain::ConnectTreeStatus() {
  // A preview lasts while the pointer rests on the action's row.
  FeedbackWindows().SetHoverCheck([this](size_t index) {
    return treeModel_->IsPointerOnActionRow(static_cast<std::ptrdiff_t>(index));
  });
  FeedbackWindows().SetOnHidden([this] { treeModel_->FeedbackHidden = true; });
  // Panels 1 to 3: the player's state, elapsed time and the macro's duration. The duration is
  // a sum over the whole document: it is worked out again only when the document or the
  // options it depends on changed, not on every refresh (a click in a million-row tree).
  auto playerPanels = [this] {
    const Player& player = GetPlayer();
    SetStatusText(1, player.StatusPanel1());
    SetStatusText(2, player.StatusPanel2());
    // While recording, panel 3 shows the recording time (the recorder writes it).
    if (app_.IsRecording()) return;
    const MacroDocument& doc = app_.Document;
    DurationKey key{treeModel_->Revision(), doc.Count(),         doc.Speed(),
                    doc.PathMode(),         doc.ActiveActions(), app_.ForceRepeatCount};
    if (durationText_ && durationKey_ == key) {
      SetStatusText(3, *durationText_);
      return;
    }
    // Worked out once the tree has painted, so that a big document shows at once.
    durationKey_ = key;
    durationText_.reset();
    tree_->AfterPaint([this] {
      if (durationText_ || app_.IsRecording()) return;
      durationText_ = GetPlayer().StatusPanel3();
      SetStatusText(3, *durationText_);
    });
  };
  onPlayerStatus = playerPanels;
  treeStatus_ = session_->showPlayerStatus.Bind([playerPanels] { playerPanels(); });
}

void TtvMain::DisconnectTree() {
  if (!tree_) return;
  FeedbackWindows().SetHoverCheck(nullptr);
  FeedbackWindows().SetOnHidden(nullptr);
  onPlayerStatus = nullptr;
  treeStatus_.Reset();
  treeModel_->hooks.showCommentsChanged = nullptr;
}

void TtvMain::LayoutClient() {
  if (!tree_ || !statusBar_) return;
  RECT client{};
  GetClientRect(hwnd(), &client);
  int barHeight = statusBar_->Layout();
  RECT treeRect = client;
  if (ribbon_) {
    // The command bar at the top, the tree between it and the status bar.
    ribbon_->Move(client.left, client.top, client.right - client.left);
    treeRect.top = std::min<LONG>(client.bottom, client.top + ribbon_->Height());
  }
  treeRect.bottom = std::max(treeRect.top, client.bottom - barHeight);
  tree_->Move(treeRect);
  LayoutWelcomeBox();
}

void TtvMain::SetStatusText(int panel, const std::u16string& text) {
  if (statusBar_) statusBar_->SetText(panel, W(text));
}

bool TtvMain::StatusFontHas(char16_t c) const {
  return !statusBar_ || statusBar_->FontHas(static_cast<wchar_t>(c));
}

}  // namespace tv
