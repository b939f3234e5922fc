#pragma once
// TPrefsDlg, the settings dialog: a tree of four pages (recording, playback, hotkeys,
// interface) beside the page it selects, Reset for the page shown, OK, Cancel and Help.
#include <windows.h>

#include <functional>

#include "i18n/language.h"
#include "platform/text_source.h"
#include "settings/prefs_dlg_ids.h"
#include "settings/program_settings.h"

namespace tv {

struct PrefsDlgContext {
  const TextSource& texts;
  TFTLanguage& language;
  bool defaultLanguage;  // the language follows Windows (the list's first entry)
  // The user picked language list entry `item` (0: follow Windows): the program switches to
  // it at once and re-translates itself; the choice stays even if the dialog is cancelled.
  std::function<void(int item)> onLanguageChosen;
  // The document's own option, shown on the playback page.
  bool relativeMouseMove = false;
  // The page shown first (0..3).
  int page = 0;
};

// Shows the dialog modally. On OK the controls are copied into `settings` (and
// context.relativeMouseMove) and true is returned; Cancel changes nothing.
bool ShowPrefsDlg(HWND owner, TSettings& settings, PrefsDlgContext& context);

// The window of the dialog while it is shown (null otherwise).
HWND PrefsDlgWindow();

}  // namespace tv
