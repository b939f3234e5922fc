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
  // A balloon shown 500 ms after the dialog comes up: 0 at "Pause on keys", 1 at "Pause on
  // mouse move" (UI text 65), 2 at the start/stop recording hotkey (UI text 66); -1 none.
  int balloon = -1;
  // The program holds this combination as one of its hotkeys now. The hotkey page asks the
  // system about other combinations when they are chosen, and warns of those it would refuse.
  std::function<bool(uint16_t code)> hotkeyActive;
};

// The dialog is made once for its owner, hidden, and shown again for every use (it goes with
// its owner): opening it then only fills and shows it. Makes it ahead of its first showing.
void CreatePrefsDlg(HWND owner, const PrefsDlgContext& context);
bool PrefsDlgMade();

// Shows the dialog modally (made now if it was not). On OK the controls are copied into
// `settings` (and context.relativeMouseMove) and true is returned; Cancel changes nothing.
// While it shows, another call brings it to the front and returns false.
bool ShowPrefsDlg(HWND owner, TSettings& settings, PrefsDlgContext& context);

// The window of the dialog while it is shown (null otherwise).
HWND PrefsDlgWindow();
// The page balloon `balloon` and page `page` (0..3, anything else: no preference) choose: the
// page that holds the balloon's control wins.
int PrefsPageFor(int balloon, int page);
// While the dialog is shown: brings it to the front, shows that page and the balloon at once.
void ShowPrefsBalloon(int balloon);
// The balloon the dialog showed, while it is the current one (null otherwise).
HWND PrefsBalloonWindow();

}  // namespace tv
