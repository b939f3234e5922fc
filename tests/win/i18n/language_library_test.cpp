// The real language library and the Win32 string reading.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "i18n/default_texts.h"
#include "i18n/language.h"
#include "i18n/language_text_source.h"
#include "i18n/text_conventions.h"
#include "i18n/text_numbers.h"
#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/i18n/language_module_win.h"
#include "win/i18n/program_language.h"

namespace tv {
namespace {

// Loads tvlang.dll from the executable's folder into a TFTLanguage and collects in boxes every
// message text the language object reports, so tests can check there was none.
struct LibraryFixture : ::testing::Test {
  Win32LanguageModule module;
  std::vector<std::u16string> boxes;
  // module and boxes are declared before language, so both already exist when its initializer uses
  // them.
  TFTLanguage language{module, [this](const std::u16string& t) { boxes.push_back(t); },
                       U(ExecutableFolder() + L"tvlang.dll")};
};

TEST_F(LibraryFixture, ListsEnglishAndGerman) {
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(language.LanguageCount(), 2);
  EXPECT_EQ(language.LanguageById(0), u"English");
  EXPECT_EQ(language.LanguageById(1), u"Deutsch");
  // Language ids 9 and 7 map to list positions 0 and 1, and CurLanguageIDStr writes the current id
  // as two hex digits, for example 7 as 07.
  EXPECT_EQ(language.IndexOfLangID(9), 0);
  EXPECT_EQ(language.IndexOfLangID(7), 1);
  EXPECT_EQ(language.CurLanguageIDStr(), u"09");
  language.SetCurrentLanguage(1);
  EXPECT_EQ(language.CurLanguageIDStr(), u"07");
}

TEST_F(LibraryFixture, IsMappedAsDataNotLoadedAsCode) {
  // Data-file mappings are marked in the low bits of the handle.
  EXPECT_NE(reinterpret_cast<uintptr_t>(module.Handle()) & 3, 0u);
  // Because it is mapped as data, the loader does not list tvlang.dll as a module by name.
  EXPECT_EQ(GetModuleHandleW(L"tvlang.dll"), nullptr);
}

TEST_F(LibraryFixture, GermanTextNIsStringOffsetPlusN) {
  // Each list entry carries the offset of its language's block of string resources, so German text
  // n is the resource with id offset plus n.
  auto list = ParseLanguageList(language.LanguageListText());
  ASSERT_EQ(list.size(), 2u);
  const int offset = list[1].offset;
  EXPECT_GT(offset, 2802) << "the blocks must not overlap";
  language.SetCurrentLanguage(1);
  // LoadStringW copies at most 1024 characters plus the terminator, and the raw text passes
  // through ProcessText before it is compared with TranslateStr's result.
  for (int n : {3, 12, 22, 31, 445, 650, 1104}) {
    wchar_t buffer[1025] = {};
    int length = LoadStringW(module.Handle(), static_cast<UINT>(offset + n), buffer, 1025);
    EXPECT_EQ(language.TranslateStr(n), ProcessText(U(std::wstring_view(buffer, length))))
        << "UI text " << n;
  }
  EXPECT_EQ(language.TranslateStr(12), u"") << "no text 12 in either language";
  EXPECT_EQ(language.TranslateStr(txt::ErrorCaption), u"Fehler");
  EXPECT_EQ(language.TranslateStr(txt::KeyCtrl), u"Strg");
}

TEST_F(LibraryFixture, EnglishBlockIsTheDesignedEnglish) {
  // For English, every designed number must give exactly the built-in default text.
  for (int n : DesignedTextNumbers()) EXPECT_EQ(language.TranslateStr(n), DefaultText(n)) << n;
}

TEST_F(LibraryFixture, GermanIsCompleteAndTranslated) {
  // Texts that read the same in both languages.
  const std::set<int> same = {txt::ButtonOk,
                              txt::CmdFacebook,
                              txt::CmdTwitter,
                              txt::GroupExport,
                              txt::GroupFilter,
                              txt::GroupFeedback,
                              txt::KeyTab,
                              txt::KeyEsc,
                              txt::KeyAlt,
                              txt::KeyWin,
                              txt::WelcomeRecentFileHtml,
                              txt::MouseButtonX1,
                              txt::MouseButtonX2,
                              txt::StartXLabel,
                              txt::StartYLabel,
                              txt::MillisecondsUnit,
                              txt::WheelHorizontal,
                              txt::SecondsUnit,
                              txt::AboutHomepageLabel,
                              txt::AboutHomepageUrl,
                              txt::PixelsUnit,
                              txt::MinSleepIntervalUnit};
  // Every designed text must exist in German; each one outside the same set must differ from
  // English, and more than 250 of those must be counted.
  language.SetCurrentLanguage(1);
  int translated = 0;
  for (int n : DesignedTextNumbers()) {
    std::u16string german = language.TranslateStr(n);
    EXPECT_FALSE(german.empty()) << "UI text " << n << " has no German text";
    if (same.count(n)) continue;
    EXPECT_NE(german, DefaultText(n)) << "UI text " << n << " is not translated";
    ++translated;
  }
  EXPECT_GT(translated, 250);
}

// With no library there is exactly one box, with the not-found text, and no module; the current id
// stays 09, and LanguageTextSource falls back to the built-in English.
TEST(LanguageLibraryMissing, OneBoxAndTheDesignedEnglish) {
  Win32LanguageModule module;
  std::vector<std::u16string> boxes;
  TFTLanguage language(
      module, [&](const std::u16string& t) { boxes.push_back(t); },
      U(ExecutableFolder() + L"no-such-folder\\tvlang.dll"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Source Dll not Found!");
  EXPECT_FALSE(language.HasModule());
  EXPECT_EQ(language.CurLanguageIDStr(), u"09");
  LanguageTextSource texts(language);
  EXPECT_EQ(texts.Text(txt::ErrorCaption), u"Error");
  EXPECT_EQ(texts.Text(txt::CmdNew), u"&New");
}

// The test library's faulty language list raises one error box, yet all three entries are read;
// text 99 comes back as exactly 1024 characters, and captions and hints are looked up by number.
TEST(LanguageTestLibrary, ListErrorsAndTheLengthLimit) {
  Win32LanguageModule module;
  std::vector<std::u16string> boxes;
  TFTLanguage language(
      module, [&](const std::u16string& t) { boxes.push_back(t); },
      U(ExecutableFolder() + L"tvlang_test.dll"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Error reading languages.");
  ASSERT_EQ(language.LanguageCount(), 3) << "the last entry has no ';'";
  EXPECT_EQ(language.LanguageById(1), u"Prüfung");
  language.SetCurrentLanguage(1);
  EXPECT_EQ(language.TranslateStr(99).size(), 1024u);
  EXPECT_EQ(language.GetCaption(21, u"Button"), u"Knopf");
  EXPECT_EQ(language.GetHint(21), u"Der Hinweis");
  language.SetCurrentLanguage(2);
  EXPECT_EQ(language.CurLanguageIDStr(), u"0C");
}

}  // namespace
}  // namespace tv
