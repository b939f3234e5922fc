#pragma once
// UI text n from the language library in the current language; where the library has no
// language or no such text, the designed English text.
#include "i18n/default_texts.h"
#include "i18n/language.h"

namespace tv {

class LanguageTextSource final : public TextSource {
 public:
  explicit LanguageTextSource(TFTLanguage& language) : language_(language) {}
  std::u16string Text(int number) const override {
    if (language_.HasModule() && language_.HasLanguage()) {
      std::u16string text = language_.TranslateStr(number);
      if (!text.empty()) return text;
    }
    return DefaultText(number);
  }

 private:
  TFTLanguage& language_;
};

}  // namespace tv
