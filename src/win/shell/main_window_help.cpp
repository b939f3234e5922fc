// TtvMain: help by keyword (F1, the dialogs' help buttons) opens the online manual in the
// current language at that keyword.
#include <windows.h>

#include "shell/help_url.h"
#include "win/controls/help_button.h"
#include "win/i18n/program_language.h"
#include "win/shell/main_window.h"

namespace tv {

void TtvMain::CreateHelp() {
  SetApplicationHelp([this](const std::u16string& keyword) {
    OpenWebAddress(ManualUrl(FTLanguage().CurLanguageIDStr(), keyword));
  });
  subs_ += app_.Commands[CmdId::HelpAct].onExecute.Bind([] { ApplicationHelp(u"edit"); });
}

}  // namespace tv
