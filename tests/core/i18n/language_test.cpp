/*
 * Tests TFTLanguage over a FakeLanguageModule. String 0 of a library lists its languages as
 * "name|offset:number;", and UI text n is looked up as the current language's offset plus n. The
 * fixture gives English at offset 0 and German at 5000, with string 30 pointing by its {HINT}
 * marker to string 31. Error boxes go into the boxes vector instead of the screen, so each test
 * can count them. Further tests cover locale parsing, start-up selection and command-list
 * translation.
 */
#include "i18n/language.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/commands.h"
#include "app/retranslation.h"
#include "fake_language_module.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

using testing::FakeLanguageModule;
using testing::kLibraryPath;

struct LanguageFixture : ::testing::Test {
  FakeLanguageModule module;
  std::vector<std::u16string> boxes;
  TFTLanguage::ErrorBox recordBox = [this](const std::u16string& text) { boxes.push_back(text); };

  LanguageFixture() {
    module.strings = {
        {0, u"English|0:9;Deutsch|5000:7;"},
        {12, u"Twelve"},
        {30, u"&Save{HINT}31"},
        {31, u"Saves the#13macro"},
        {32, u"Broken{HINT}x"},
        {5012, u"Zwölf"},
        {5030, u"&Speichern{HINT}31"},
        {5031, u"Speichert das Makro"},
    };
  }
};

TEST_F(LanguageFixture, StartsOnTheOwnModuleWithoutLanguages) {
  // Without a path the own module is loaded; its empty table lists no languages, so the index is
  // -1 and the number reads 9.
  TFTLanguage language(module, recordBox);
  EXPECT_TRUE(language.HasModule());
  EXPECT_EQ(language.LanguageCount(), 0);
  EXPECT_EQ(language.CurrentLanguage(), -1);
  EXPECT_EQ(language.CurLanguageIDStr(), u"09");
  EXPECT_EQ(language.CurLanguageID(), 9);
  EXPECT_EQ(language.CurLanguageName(), u"");
  EXPECT_EQ(language.TranslateStr(12), u"");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguageFixture, TwoLanguagesAndTheirBlocks) {
  TFTLanguage language(module, recordBox, kLibraryPath);
  ASSERT_EQ(language.LanguageCount(), 2);
  EXPECT_EQ(language.LanguageById(0), u"English");
  EXPECT_EQ(language.LanguageById(1), u"Deutsch");
  EXPECT_EQ(language.LanguageById(2), u"");
  EXPECT_EQ(language.CurrentLanguage(), 0);
  EXPECT_EQ(language.TranslateStr(12), u"Twelve");
  // With offset 0, text 0 is the list string itself.
  EXPECT_EQ(language.TranslateStr(0), u"English|0:9;Deutsch|5000:7;")
      << "a language at offset 0 answers text 0 with the list";

  language.SetCurrentLanguage(1);
  EXPECT_EQ(language.TranslateStr(12), u"Zwölf") << "UI text 12 is string 5000 + 12";
  EXPECT_EQ(language.CurLanguageName(), u"Deutsch");
  EXPECT_EQ(language.CurLanguageIDStr(), u"07");
  EXPECT_EQ(language.IndexOfLangID(7), 1);
  EXPECT_EQ(language.IndexOfLangID(12), -1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguageFixture, CurrentLanguageIgnoresIndexesOutOfRange) {
  TFTLanguage language(module, recordBox, kLibraryPath);
  language.SetCurrentLanguage(1);
  // An index equal to the count, or a negative one, leaves the current language as it was.
  language.SetCurrentLanguage(language.LanguageCount());
  EXPECT_EQ(language.CurrentLanguage(), 1);
  language.SetCurrentLanguage(-1);
  EXPECT_EQ(language.CurrentLanguage(), 1);
}

TEST_F(LanguageFixture, LanguageNumberAsHexadecimal) {
  module.strings[0] = u"Français|0:12;Nederlands|0:19;";
  TFTLanguage language(module, recordBox, kLibraryPath);
  // The language number shows as two uppercase hex digits: 12 is "0C", 19 is "13".
  EXPECT_EQ(language.CurLanguageIDStr(), u"0C");
  language.SetCurrentLanguage(1);
  EXPECT_EQ(language.CurLanguageIDStr(), u"13");
}

TEST_F(LanguageFixture, MissingLibraryShowsOneBoxAndLooksUpNothing) {
  TFTLanguage language(module, recordBox, u"C:\\Elsewhere\\tvlang.dll");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Source Dll not Found!");
  EXPECT_FALSE(language.HasModule());
  EXPECT_EQ(language.TranslateStr(12), u"");
  // With no module, GetCaption returns empty rather than keeping the designed caption, unlike a
  // missing string while a module is loaded.
  EXPECT_EQ(language.GetCaption(12, u"Designed"), u"");
  EXPECT_EQ(language.CurLanguageIDStr(), u"09");
}

TEST_F(LanguageFixture, SwitchingSourceUnloadsThePreviousLibrary) {
  {
    TFTLanguage language(module, recordBox, kLibraryPath);
    // A path that does not load still unloads the previous library first, leaving no module.
    language.SetSource(u"C:\\Elsewhere\\tvlang.dll");
    EXPECT_EQ(module.unloads, 1);
    EXPECT_EQ(language.LanguageCount(), 0) << "no module, no languages";
    language.SetSource(kLibraryPath);
    EXPECT_EQ(language.LanguageCount(), 2);
  }
  EXPECT_EQ(module.unloads, 2) << "destroying the instance unloads the library";
}

TEST_F(LanguageFixture, OffsetThatIsNoNumberIsReportedAndReadsAsZero) {
  // The German offset is not a number: one box appears, the entry is kept with offset 0, so German
  // looks up the English strings.
  module.strings[0] = u"English|0:9;Deutsch|fünftausend:7;";
  TFTLanguage language(module, recordBox, kLibraryPath);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Error reading languages.");
  ASSERT_EQ(language.LanguageCount(), 2);
  language.SetCurrentLanguage(1);
  EXPECT_EQ(language.TranslateStr(12), u"Twelve") << "offset 0";
}

TEST_F(LanguageFixture, ReadErrorsShowTheirBoxes) {
  module.failReading = true;
  // A read failure gives a different box for the own module than for a library.
  TFTLanguage own(module, recordBox);
  TFTLanguage library(module, recordBox, kLibraryPath);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], u"Language data not found!");
  EXPECT_EQ(boxes[1], u"Error reading from language DLL.");

  module.failReading = false;
  TFTLanguage language(module, recordBox, kLibraryPath);
  module.failReading = true;
  boxes.clear();
  // A read failure after construction shows a box and returns an empty text.
  EXPECT_EQ(language.TranslateStr(12), u"");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Error reading from language DLL.");
}

TEST_F(LanguageFixture, LongTextsAreCutTo1024Characters) {
  module.strings[40] = std::u16string(1500, u'x');
  TFTLanguage language(module, recordBox, kLibraryPath);
  // A 1500-character string comes back cut to 1024 characters.
  EXPECT_EQ(language.TranslateStr(40).size(), 1024u);
}

TEST_F(LanguageFixture, CaptionHintAndCleanText) {
  TFTLanguage language(module, recordBox, kLibraryPath);
  EXPECT_EQ(language.TranslateStr(30), u"&Save{HINT}31") << "TranslateStr keeps the hint part";
  // GetCaption drops everything from {HINT} on.
  EXPECT_EQ(language.GetCaption(30, u"Old"), u"&Save");
  EXPECT_EQ(language.GetCaption(99, u"Old"), u"Old") << "a number without string keeps it";
  // A negative number gives empty rather than the designed text.
  EXPECT_EQ(language.GetCaption(-1, u"Old"), u"");
  // The hint is the text numbered after the marker, 31, and #13 becomes a carriage return.
  EXPECT_EQ(language.GetHint(30), u"Saves the\rmacro");
  EXPECT_EQ(language.GetHint(12), u"") << "no marker";
  EXPECT_EQ(language.GetHint(32), u"") << "no text number after the marker";
  // CleanText also removes the & accelerator marker.
  EXPECT_EQ(language.CleanText(30), u"Save");
  EXPECT_EQ(language.CleanText(99), u"");
}

TEST_F(LanguageFixture, TranslateActionSetsCaptionAndHint) {
  TFTLanguage language(module, recordBox, kLibraryPath);
  language.SetCurrentLanguage(1);
  Command save;
  save.tag = 30;
  save.caption = u"&Save";
  // Tag 30 in German reads 5030: the caption stops before the marker, and the hint comes from 5000
  // + 31.
  language.TranslateAction(save.tag, save.caption, save.hint);
  EXPECT_EQ(save.caption, u"&Speichern");
  EXPECT_EQ(save.hint, u"Speichert das Makro");

  Command untagged;
  untagged.caption = u"Always on &top";
  language.TranslateAction(untagged.tag, untagged.caption, untagged.hint);
  EXPECT_EQ(untagged.caption, u"Always on &top") << "tag 0 keeps its caption";

  Command missing;
  missing.tag = txt::CmdNew;  // no string in this library
  missing.caption = u"&Neu";
  language.TranslateAction(missing.tag, missing.caption, missing.hint);
  // With no string at the tag, the caption becomes the designed English text, not the caption it
  // had.
  EXPECT_EQ(missing.caption, DefaultText(txt::CmdNew)) << "falls back to the designed English";
}

TEST(LanguageSelection, PrimaryLanguageFromLocaleText) {
  // The locale text is hexadecimal in either case, and the number comes from its primary-language
  // part, so 0x0C0A gives 10.
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u"0407"), 7);
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u"0409"), 9);
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u"040c"), 12);
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u"0C0A"), 10);
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u""), -1);
  // Empty or non-hex text gives -1.
  EXPECT_EQ(PrimaryLanguageFromLocaleText(u"04x7"), -1);
}

TEST_F(LanguageFixture, StartUpSelectsTheLocaleLanguageElseTheFirst) {
  TFTLanguage language(module, recordBox, kLibraryPath);
  SelectLanguageByNumber(language, 7);
  EXPECT_EQ(language.CurrentLanguage(), 1);
  // No language is numbered 12 here, so the first one is taken.
  SelectLanguageByNumber(language, 12);
  EXPECT_EQ(language.CurrentLanguage(), 0);
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST_F(LanguageFixture, CommandListAndAboutCaption) {
  module.strings[5000 + txt::CmdAbout] = u"Ü&ber";  // the German block starts at 5000
  module.strings[5000 + txt::CmdNew] = u"&Neu";
  TFTLanguage language(module, recordBox, kLibraryPath);
  language.SetCurrentLanguage(1);
  CommandList commands;
  // Adapter giving TranslateCommands the current language's texts as a TextSource.
  struct Texts : TextSource {
    TFTLanguage& l;
    explicit Texts(TFTLanguage& language) : l(language) {}
    std::u16string Text(int n) const override { return l.TranslateStr(n); }
  } texts(language);
  // The About caption gets the program name and version appended: "Ü&ber" becomes "Ü&ber Tavolix
  // 1.0.55".
  TranslateCommands(language, commands, texts, u"Tavolix", u"1.0.55");
  EXPECT_EQ(commands[CmdId::NewAct].caption, u"&Neu");
  EXPECT_EQ(commands[CmdId::AboutAct].caption, u"Ü&ber Tavolix 1.0.55");
  EXPECT_EQ(commands[CmdId::OpenAct].caption, DefaultText(txt::CmdOpen))
      << "missing: designed English";
}

}  // namespace
}  // namespace tv
