// TtvMain: the macro tree in the client area and the status bar below it.
#include <windows.h>

#include "editor/macro_tree_model.h"
#include "i18n/retranslation.h"
#include "win/common/wstr.h"
#include "win/editor/macro_tree.h"
#include "win/shell/main_window.h"
#include "win/shell/status_bar.h"

namespace tv {

bool TtvMain::CreateClientArea() {
  treeModel_ = std::make_unique<MacroTreeModel>(app_, app_.Document, *texts_);
  treeModel_->hooks.nowMs = [] { return static_cast<uint64_t>(GetTickCount64()); };
  statusBar_ = std::make_unique<StatusBar>();
  if (!statusBar_->Create(hwnd())) return false;
  tree_ = std::make_unique<MacroTree>(app_, *treeModel_, *texts_);
  // Without "-hidden" the comment column stays hidden and its header menu is not offered.
  if (!tree_->Create(hwnd(), hwnd(), kCommandIdBase, app_.fDoHidden)) return false;
  treeModel_->hooks.showCommentsChanged = [this] {
    tree_->ShowCommentColumn(treeModel_->ShowComments());
  };
  // Column i of the tree reads UI text 390 + i in the current language; the cells and the
  // status bar are worked out anew when painted and refreshed.
  translationSteps_.Add(kStepTreeColumns, [this] {
    tree_->Translate();
    InvalidateRect(tree_->List(), nullptr, FALSE);
    app_.Refresh();
  });
  LayoutClient();
  app_.Refresh();
  return true;
}

void TtvMain::LayoutClient() {
  if (!tree_ || !statusBar_) return;
  RECT client{};
  GetClientRect(hwnd(), &client);
  int barHeight = statusBar_->Layout();
  RECT treeRect = client;
  treeRect.bottom = std::max(client.top, client.bottom - barHeight);
  tree_->Move(treeRect);
}

void TtvMain::SetStatusText(int panel, const std::u16string& text) {
  if (statusBar_) statusBar_->SetText(panel, W(text));
}

}  // namespace tv
