#pragma once
// TFTLanguage: numbered UI texts from the language library and the translation of forms.
// The program has one instance (see the Win32 layer); it starts on the program's own module,
// which has no language list, and is switched to the library when the main window is created.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "i18n/translation_target.h"
#include "platform/language_module.h"

namespace tv {

// The fixed English error strings: they are shown where no text can be looked up.
inline constexpr std::u16string_view kSourceDllNotFound = u"Source Dll not Found!";
inline constexpr std::u16string_view kErrorReadingLanguageDll = u"Error reading from language DLL.";
inline constexpr std::u16string_view kErrorReadingLanguages = u"Error reading languages.";
inline constexpr std::u16string_view kLanguageDataNotFound = u"Language data not found!";

class TFTLanguage {
 public:
  // Shows one of the error strings above in an error box with a single OK button.
  using ErrorBox = std::function<void(const std::u16string&)>;

  // Create: no module yet, NoTransTag 0, then Source := fileName.
  TFTLanguage(LanguageModule& module, ErrorBox errorBox, const std::u16string& fileName = {});
  // Destroy: unloads the library.
  ~TFTLanguage();
  TFTLanguage(const TFTLanguage&) = delete;
  TFTLanguage& operator=(const TFTLanguage&) = delete;

  // Unloads the previous library, then loads `path` (empty: the program's own module) and
  // reads its language list.
  void SetSource(const std::u16string& path);
  const std::u16string& Source() const { return fSource; }
  const std::u16string& LanguageListText() const { return fLangStr; }
  bool HasModule() const { return module_.IsLoaded(); }

  // UI text Id in the current language, processed ("{HINT}" kept); empty without a module,
  // for Id < 0 or without a valid current language.
  std::u16string TranslateStr(int id);
  // The caption part of text Index, processed; oldCaption when that is empty.
  std::u16string GetCaption(int index, const std::u16string& oldCaption);
  // The text named after "{HINT}" in text Index; empty without marker or number.
  std::u16string GetHint(int index);
  // GetCaption without the fallback and without accelerator markers.
  std::u16string CleanText(int index);
  // Caption (and hint) of a command from its tag; nothing for tag <= 0 or without a language.
  // A language without that text leaves the designed English caption.
  void TranslateAction(int tag, std::u16string& caption, std::u16string& hint);
  // Translates a form and everything it owns; see translation_target.h.
  void Translate(TranslationTarget* target);
  void AddExclusion(const void* component) { fExclusions.push_back(component); }

  int LanguageCount() const { return static_cast<int>(fLangStrs.size()); }
  std::u16string LanguageById(int id) const;
  int IndexOfLangID(int langId) const;
  int CurrentLanguage() const { return fCurLang; }
  void SetCurrentLanguage(int index);
  std::u16string CurLanguageName() const;
  int CurLanguageID() const;
  std::u16string CurLanguageIDStr() const;
  int NoTransTag() const { return fNoTransTag; }
  void SetNoTransTag(int tag) { fNoTransTag = tag; }
  // The current language is valid: 0 <= CurrentLanguage < LanguageCount.
  bool HasLanguage() const { return fCurLang >= 0 && fCurLang < LanguageCount(); }

 private:
  void ReadLanguageList();
  void ClearLanguages();
  // String `id` of the module cut to 1024 characters; empty for ids outside 0..65535.
  std::u16string ReadRaw(int64_t id);
  int Offset() const { return fLangIds[static_cast<size_t>(fCurLang)]; }
  std::u16string CaptionOf(int64_t index, const std::u16string& oldCaption);
  std::u16string HintStep(int tag, bool& assigned, TranslatableComponent& component);
  bool IsValidTag(int tag) const { return tag != fNoTransTag && tag >= 0; }
  bool IsExcluded(const void* component) const;
  void TranslateWalk(TranslationTarget& target);
  void TranslateComponent(TranslatableComponent& component);
  void ReportError(std::u16string_view text);

  LanguageModule& module_;
  ErrorBox errorBox_;

  std::u16string fSource;
  std::u16string fLangStr;
  std::vector<std::u16string> fLangStrs;
  std::vector<int32_t> fLangNums;
  std::vector<int32_t> fLangIds;
  std::vector<const void*> fExclusions;
  int32_t fCurLang = -1;
  int32_t fNoTransTag = 0;
};

// The primary language of a Windows language identifier written as hexadecimal digits
// ("0407" gives 7): its last two digits. -1 when the text is not hexadecimal.
int PrimaryLanguageFromLocaleText(std::u16string_view languageId);

// Start-up choice: the language whose number is `primaryLanguage`, else language 0.
void SelectLanguageByNumber(TFTLanguage& language, int primaryLanguage);

}  // namespace tv
