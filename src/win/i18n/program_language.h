#pragma once
// The program's one TFTLanguage instance and the Windows facts that choose its language.
#include <windows.h>

#include <functional>
#include <string>

#include "i18n/language.h"
#include "platform/text_source.h"

namespace tv {

// Created on first use with the program's own module as source (no languages), freed at exit.
TFTLanguage& FTLanguage();
// UI text n in the current language, the designed English where the library has none.
const TextSource& ProgramTexts();

// "tvlang.dll" in the program's folder.
std::wstring LanguageLibraryPath();

// Where the language errors go. The default shows the standard error box; the main window
// keeps it quiet under -silent and tests record the texts instead.
using LanguageErrorHandler = std::function<void(const std::u16string&)>;
void SetLanguageErrorHandler(LanguageErrorHandler handler);
void ShowLanguageErrorBox(const std::u16string& text);

// Primary language of the user's default locale (LOCALE_IDEFAULTLANGUAGE), -1 if unknown.
int UserDefaultPrimaryLanguage();
// Primary language of the Windows user-interface language.
int UserInterfacePrimaryLanguage();

// Points FTLanguage at the library in the program folder and selects the language of the
// user's default locale, else language 0.
void LoadProgramLanguage();

}  // namespace tv
