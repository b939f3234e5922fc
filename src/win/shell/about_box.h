#pragma once
// TAbout, the About box: the program's name and version, a line about it, the homepage link,
// a button bound to the update check, and OK. Modal, centred on the main window.
#include <windows.h>

#include <functional>
#include <string>

#include "i18n/language.h"
#include "platform/text_source.h"

namespace tv {

// Controls of the box (the update button is `CheckBtn`).
inline constexpr int kAboutName = 101;
inline constexpr int kAboutText = 102;
inline constexpr int kAboutHomeLabel = 103;
inline constexpr int kAboutLink = 104;
inline constexpr int kAboutCheckBtn = 105;

struct AboutBoxContext {
  const TextSource& texts;
  TFTLanguage& language;
  std::u16string name;  // application title, a space and the version
  // The update command: its caption and whether it is enabled now; running it.
  std::function<std::u16string()> checkCaption;
  std::function<bool()> checkEnabled;
  std::function<void()> runCheck;
  // Opens a web address (only http and https addresses are given to it).
  std::function<void(const std::u16string&)> openUrl;
};

void ShowAboutBox(HWND owner, const AboutBoxContext& context);

}  // namespace tv
