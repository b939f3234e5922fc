// TtvMain: the command bar at the top of the client area. Its buttons run the window's commands
// as menu items do (WM_COMMAND with the command's id); the refresh gives it the commands'
// captions and states and the document's speed, path mode and repeat count.
#include <windows.h>

#include "app/document_commands.h"
#include "app/retranslation.h"
#include "i18n/shared_texts.h"
#include "i18n/text_numbers.h"
#include "shell/ribbon_commands.h"
#include "win/common/wstr.h"
#include "win/editor/macro_tree.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"

namespace tv {

namespace {

// The tree's focus moved: the bar's modes are worked out once the focus has settled.
constexpr UINT kRibbonFocusMessage = WM_APP + 0x22;

std::wstring ShortcutText(const Shortcut& s) {
  if (s.key == 0) return L"";
  const SharedTexts& names = CurrentSharedTexts();
  std::wstring text;
  if (s.ctrl) text += W(names.ByNumber(txt::KeyCtrl)) + L"+";
  if (s.shift) text += W(names.ByNumber(txt::KeyShift)) + L"+";
  if (s.alt) text += W(names.ByNumber(txt::KeyAlt)) + L"+";
  if (s.key == vk::kDelete) {
    text += W(names.ByNumber(txt::KeyDelete));
  } else if (s.key >= vk::kF1 && s.key < vk::kF1 + 24) {
    text += L"F" + std::to_wstring(s.key - vk::kF1 + 1);
  } else {
    text += static_cast<wchar_t>(s.key);
  }
  return text;
}

}  // namespace

bool TtvMain::CreateRibbon() {
  ribbonBinding_ = std::make_unique<RibbonBinding>(app_.Document);
  ribbon_ = std::make_unique<RibbonBar>();
  RibbonBar::Host host;
  host.commands = &app_.Commands;
  host.texts = texts_;
  host.run = [this](CmdId id) {
    // The same road as a menu item's: the command runs once the click is over.
    PostMessageW(hwnd(), WM_COMMAND, kCommandIdBase + static_cast<UINT>(id), 0);
  };
  host.recentFiles = [this] { return documents_->RecentFiles; };
  host.recentChosen = [this](size_t index) {
    OpenRecentItem(
        documents_->RecentFiles, index,
        [this](const std::u16string& f) { return fileSystem_->FileExists(f); },
        [this](const std::u16string& f) { documents_->OpenDocument(f); });
    app_.Refresh();
  };
  host.speedChanged = [this](double value) {
    if (ribbonBinding_->SpeedChanged(value)) app_.Refresh();
  };
  host.repeatChanged = [this](double value) {
    if (ribbonBinding_->RepeatChanged(value)) app_.Refresh();
  };
  host.pathChosen = [this](int index) {
    if (ribbonBinding_->PathChosen(index)) app_.Refresh();
  };
  host.shortcutText = ShortcutText;
  host.leaveBar = [this] {
    if (tree_ && tree_->List()) SetFocus(tree_->List());
  };
  if (!ribbon_->Create(hwnd(), std::move(host))) return false;
  translationSteps_.Add(kStepRibbon, [this] { ribbon_->Translate(); });
  tree_->onFocusChanged = [this] { PostMessageW(hwnd(), kRibbonFocusMessage, 0, 0); };
  LayoutClient();
  // Created and laid out: from now on the spinners and the list speak for the user.
  ribbonBinding_->SetLoaded();
  RibbonRefresh();
  return true;
}

bool TtvMain::TreeHasFocus() {
  HWND focus = GetFocus();
  // While another window has the focus (a dialog, another program) the bar keeps what it showed.
  if (focus && (focus == hwnd() || IsChild(hwnd(), focus))) {
    HWND list = tree_ ? tree_->List() : nullptr;
    treeFocus_ = list && (focus == list || IsChild(list, focus));
  }
  return treeFocus_;
}

void TtvMain::RibbonRefresh() {
  if (!ribbon_ || !ribbonBinding_ || !ribbonBinding_->Loaded()) return;
  ribbon_->Update(ribbonBinding_->Values(app_.fDoHidden, TreeHasFocus()));
}

bool TtvMain::HandleRibbonMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!ribbon_) return false;
  if (msg == kRibbonFocusMessage) {
    RibbonRefresh();
    return true;
  }
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
    // Without a menu bar, F10 and Alt move the keyboard into the command bar, and Alt with the
    // application button's letter opens its menu. Alt+Space keeps the window menu.
    if (lParam == 0) {
      ribbon_->ToggleKeyboardFocus();
      return true;
    }
    if (lParam == L' ') return false;
    if (static_cast<wchar_t>(towlower(static_cast<wint_t>(lParam))) ==
        ribbon_->ApplicationMenuKey()) {
      ribbon_->ShowApplicationMenu();
    } else {
      MessageBeep(0);
    }
    return true;
  }
  return false;
}

}  // namespace tv
