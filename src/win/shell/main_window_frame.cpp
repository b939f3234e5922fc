// TtvMain: the frame around the macro tree: the welcome box over an empty tree, the About box,
// always on top, and the web links (forum, social pages, the sibling product, first steps).
#include <windows.h>
#include <shellapi.h>

#include "app/version.h"
#include "editor/macro_tree_model.h"
#include "hotkeys/global_hotkeys.h"
#include "i18n/text_numbers.h"
#include "shell/help_url.h"
#include "shell/welcome_box.h"
#include "util/text.h"
#include "win/common/wstr.h"
#include "win/controls/help_button.h"
#include "win/editor/macro_tree.h"
#include "win/i18n/program_language.h"
#include "win/shell/about_box.h"
#include "win/shell/main_window.h"
#include "win/shell/welcome_box.h"

namespace tv {

// Defined here, where WelcomeBox is complete, so the header can hold the box through a pointer to
// a type it only declares.
void TtvMain::WelcomeBoxDeleter::operator()(WelcomeBox* box) const { delete box; }

void TtvMain::OpenWebAddress(const std::u16string& url) {
  // A test's receiver takes the place of the shell, so no browser opens.
  if (onOpenUrl) {
    onOpenUrl(url);
    return;
  }
  // Web links are opened without looking at the result.
  ShellExecuteW(hwnd(), L"open", W(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TtvMain::CreateFrame() {
  // The box is created only when the tree list exists, as a child of that list's parent. The
  // callbacks below go into subs_, which ends first.
  welcome_.reset(new WelcomeBox);
  if (tree_ && tree_->List()) welcome_->Create(GetParent(tree_->List()));
  welcome_->onLink = [this](const std::u16string& href) { WelcomeLinkClicked(href); };
  subs_ += app_.ops.refreshStartTip.Bind([this] {
    if (welcome_ && welcome_->Visible()) welcome_->Layout();
  });
  // The welcome text follows the command states in every refresh; PinAct's check mark too.
  subs_ += app_.ops.updateCommandStates.Connect([this](CommandList& commands) {
    commands[CmdId::PinAct].checked = StayOnTop();
    UpdateWelcomeBox();
  });

  CommandList& c = app_.Commands;
  subs_ += c[CmdId::PinAct].onExecute.Bind([this] { SetStayOnTop(!StayOnTop()); });
  subs_ += c[CmdId::AboutAct].onExecute.Bind([this] { AboutActExecute(); });
  subs_ += c[CmdId::FeedbackAct].onExecute.Bind([this] { OpenWebAddress(FeedbackUrl()); });
  subs_ += c[CmdId::FacebookAct].onExecute.Bind([this] { OpenWebAddress(FacebookUrl()); });
  subs_ += c[CmdId::TwitterAct].onExecute.Bind([this] { OpenWebAddress(TwitterUrl()); });
  subs_ += c[CmdId::WizardAct].onExecute.Bind([] { ApplicationHelp(u"firststeps"); });
  subs_ += c[CmdId::WantMoreAct].onExecute.Bind([this] {
    // The sibling product's page, chosen for the current language, opens only when the user
    // answers Yes.
    if (ShowMessage(texts_->Text(txt::WantMoreQuestion), texts_->Text(txt::InformationCaption),
                    MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND) == IDYES) {
      OpenWebAddress(SiblingProductUrl(FTLanguage().CurLanguageID()));
    }
  });
}

WelcomeBox* TtvMain::Welcome() { return welcome_.get(); }

void TtvMain::UpdateWelcomeBox() {
  if (!welcome_) return;
  const MacroDocument& doc = app_.Document;
  // Whether the box is wanted depends on an empty document, a current file name and a running
  // recording. Show(std::nullopt) hides the box.
  if (!WelcomeBoxWanted(doc.Count() == 0, !doc.CurrentFileName().empty(), app_.IsRecording())) {
    welcome_->Show(std::nullopt);
    return;
  }
  const GlobalHotkeys& keys = Hotkeys();
  // The welcome text changes when any of the three hotkey codes is nonzero.
  const bool anyHotkey = keys.RecHotkey() || keys.NewRecHotkey() || keys.PlayHotkey();
  welcome_->Show(BuildWelcomeText(*texts_, documents_->RecentFiles, anyHotkey));
}

void TtvMain::LayoutWelcomeBox() {
  if (welcome_ && welcome_->Visible()) welcome_->Layout();
}

void TtvMain::WelcomeLinkClicked(const std::u16string& href) {
  const WelcomeLink link = ParseWelcomeLink(href);
  switch (link.kind) {
    case WelcomeLink::RecentFile: {
      // An index past the recent-file list returns without a refresh, as does a link of kind None.
      if (link.recentIndex >= documents_->RecentFiles.size()) return;
      const std::u16string file = documents_->RecentFiles[link.recentIndex];
      documents_->OpenDocument(file);
      // With the -exportexit switch, a file opened from the welcome box is also marked for export.
      if (app_.CmdExtraData & kSwExportExit) app_.Document.ShouldExport = true;
      break;
    }
    case WelcomeLink::Open: app_.Commands.Execute(CmdId::OpenAct); break;
    case WelcomeLink::Record:
      // Inserting needs a selected row, which an empty document never has: there the link
      // starts a new recording, as it says.
      if (!app_.Commands.Execute(CmdId::RecInsertAct)) app_.Commands.Execute(CmdId::RecordAct);
      break;
    case WelcomeLink::HotkeySettings: OpenSettingsAt(2, -1); break;
    case WelcomeLink::None: return;
  }
  app_.Refresh();
}

void TtvMain::AboutActExecute() {
  AboutBoxContext context{
      *texts_, FTLanguage(), app_.ApplicationTitle() + u" " + ToU16(ProgramVersionText()),
      {},      {},           {},
      {}};
  context.checkCaption = [this] { return app_.Commands[CmdId::UpdateAct].caption; };
  // The About box offers the update check only when the command is enabled, visible and has a
  // handler, so that clicking it would actually run something.
  context.checkEnabled = [this] {
    const Command& update = app_.Commands[CmdId::UpdateAct];
    return update.enabled && update.visible && static_cast<bool>(update.onExecute);
  };
  context.runCheck = [this] {
    // A refresh follows the check so the command states reflect it.
    app_.Commands.Execute(CmdId::UpdateAct);
    app_.Refresh();
  };
  context.openUrl = [this](const std::u16string& url) { OpenWebAddress(url); };
  ShowAboutBox(hwnd(), context);
}

}  // namespace tv
