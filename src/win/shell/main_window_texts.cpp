// TtvMain: the language library at start and the re-translation of the running program.
#include "app/retranslation.h"
#include "app/version.h"
#include "i18n/shared_texts.h"
#include "i18n/ui_texts.h"
#include "util/text.h"
#include "win/common/wstr.h"
#include "win/i18n/program_language.h"
#include "win/i18n/translate_window.h"
#include "win/shell/main_window.h"

namespace tv {

void TtvMain::LoadLanguage() {
  // The library's errors are the only boxes before the window exists; -silent keeps them away.
  SetLanguageErrorHandler([this](const std::u16string& text) {
    if (!app_.IsSilent()) ShowLanguageErrorBox(text);
  });
  LoadProgramLanguage();
  SetUiTexts(&ProgramTexts());
}

void TtvMain::TranslateUI(bool defaultLanguage) {
  fDefLang = defaultLanguage;
  TFTLanguage& language = FTLanguage();
  Translate(language, hwnd());
  CurrentSharedTexts().Fill(*texts_);
  TranslateCommands(language, app_.Commands, *texts_, app_.ApplicationTitle(),
                    ToU16(ProgramVersionText()));
  translationSteps_.Run();
  // The command bar's buttons take the commands' new captions.
  app_.Refresh();
}

}  // namespace tv
