#include "win/i18n/program_language.h"

#include "i18n/language_text_source.h"
#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/i18n/language_module_win.h"

namespace tv {

namespace {

LanguageErrorHandler& ErrorHandler() {
  static LanguageErrorHandler handler;
  return handler;
}

void ReportLanguageError(const std::u16string& text) {
  if (ErrorHandler()) {
    ErrorHandler()(text);
  } else {
    ShowLanguageErrorBox(text);
  }
}

struct ProgramLanguage {
  Win32LanguageModule module;
  TFTLanguage language{module, ReportLanguageError};
  LanguageTextSource texts{language};
};

ProgramLanguage& Instance() {
  static ProgramLanguage instance;
  return instance;
}

}  // namespace

TFTLanguage& FTLanguage() { return Instance().language; }

const TextSource& ProgramTexts() { return Instance().texts; }

std::wstring LanguageLibraryPath() { return ExecutableFolder() + L"tvlang.dll"; }

void SetLanguageErrorHandler(LanguageErrorHandler handler) { ErrorHandler() = std::move(handler); }

void ShowLanguageErrorBox(const std::u16string& text) {
  MessageBoxW(nullptr, W(text).c_str(), L"Tavolix", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int UserDefaultPrimaryLanguage() {
  wchar_t buffer[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, buffer,
                     static_cast<int>(std::size(buffer))) <= 0)
    return -1;
  return PrimaryLanguageFromLocaleText(U(buffer));
}

int UserInterfacePrimaryLanguage() { return GetUserDefaultUILanguage() & 0x3FF; }

void LoadProgramLanguage() {
  TFTLanguage& language = FTLanguage();
  language.SetSource(U(LanguageLibraryPath()));
  SelectLanguageByNumber(language, UserDefaultPrimaryLanguage());
}

}  // namespace tv
