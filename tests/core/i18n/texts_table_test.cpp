/*
 * Checks the designed English texts and the tables built from them. Every number the program looks
 * up must have a text, and raw texts must avoid characters that read differently in a resource
 * script and in C++. Key names sit at 650 to 670 and commands start with their designed captions.
 * Retranslation steps run in step order, and UiTexts can be swapped and reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "app/retranslation.h"
#include "i18n/default_texts.h"
#include "i18n/shared_texts.h"
#include "i18n/text_numbers.h"
#include "i18n/ui_texts.h"

namespace tv {
namespace {

TEST(DesignedTexts, EveryNumberThatTheProgramUsesHasAnEnglishText) {
  // Numbers other windows look up; see the list of UI texts.
  int ranges[][2] = {{1, 7},     {20, 23},    {31, 73},   {390, 392}, {400, 452}, {500, 510},
                     {520, 523}, {530, 535},  {550, 552}, {600, 623}, {650, 670}, {680, 682},
                     {688, 699}, {700, 703},  {710, 713}, {720, 721}, {725, 726}, {730, 757},
                     {760, 765}, {770, 772},  {780, 788}, {790, 801}, {850, 853}, {870, 872},
                     {890, 891}, {895, 898},  {910, 916}, {930, 932}, {950, 955}, {970, 975},
                     {990, 995}, {1100, 1104}};
  // Each pair is an inclusive range, e.g. {1, 7} checks seven numbers.
  for (auto [first, last] : ranges)
    for (int n = first; n <= last; ++n) EXPECT_FALSE(DefaultText(n).empty()) << "UI text " << n;
}

TEST(DesignedTexts, TextsReadTheSameInTheResourceCompilerAndInCpp) {
  for (int n : DesignedTextNumbers()) {
    std::u16string raw = DesignedTextRaw(n);
    // No double quote or backslash, and at most 1024 characters, the length a translated text is
    // cut to.
    EXPECT_EQ(raw.find(u'"'), std::u16string::npos) << "UI text " << n;
    EXPECT_EQ(raw.find(u'\\'), std::u16string::npos) << "UI text " << n;
    EXPECT_LE(raw.size(), 1024u) << "UI text " << n;
  }
  // Text 12 has no designed text.
  EXPECT_EQ(DesignedTextRaw(12), u"");
}

TEST(DesignedTexts, KeyNamesBeforeTheFirstTranslation) {
  const char16_t* names[] = {u"BkSp", u"Tab",   u"Esc",  u"Enter", u"Space", u"PgUp", u"PgDn",
                             u"End",  u"Home",  u"Left", u"Up",    u"Right", u"Down", u"Ins",
                             u"Del",  u"Shift", u"Ctrl", u"Alt",   u"Win",   u"Apps", u"None"};
  SharedTexts tables;
  tables.Fill(DefaultTextSource());
  // Entry i of names is text 650 + i; 671, just past the key names, is empty.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(tables.ByNumber(650 + i), names[i]);
  EXPECT_EQ(tables.ByNumber(txt::MouseButtonNameLeft), u"Left Mouse Button");
  EXPECT_EQ(tables.ByNumber(txt::MouseButtonNameMiddle), u"Middle Mouse Button");
  EXPECT_EQ(tables.ByNumber(txt::MouseButtonNameRight), u"Right Mouse Button");
  EXPECT_EQ(tables.ByNumber(txt::ButtonOk), u"OK");
  EXPECT_EQ(tables.ByNumber(671), u"");
  // CurrentSharedTexts already holds the designed key names.
  EXPECT_EQ(CurrentSharedTexts().ByNumber(txt::KeyCtrl), u"Ctrl");
}

TEST(DesignedTexts, CommandsShowTheirDesignedCaption) {
  CommandList commands;
  for (const auto& c : commands.All()) {
    // Each command has a positive tag, and its caption is the designed text for that tag.
    EXPECT_GT(c.tag, 0) << c.name;
    EXPECT_EQ(c.caption, DefaultText(c.tag)) << c.name;
  }
  EXPECT_EQ(commands[CmdId::NewAct].caption, u"&New");
}

TEST(Retranslation, StepsRunInOrderAndCanBeRemoved) {
  Retranslation steps;
  std::u16string trace;
  steps.Add(kStepSettingsDialog, [&] { trace += u"7"; });
  int tree = steps.Add(kStepTreeColumns, [&] { trace += u"6"; });
  steps.Add(kStepRibbon, [&] { trace += u"5"; });
  steps.Add(kStepRibbon, [&] { trace += u"5b"; });
  steps.Run();
  // Run orders by step, not by when steps were added: ribbon, then tree columns, then the settings
  // dialog, with two ribbon steps in the order added.
  EXPECT_EQ(trace, u"55b67");
  // Add returns a handle that Remove takes, and only that step goes.
  steps.Remove(tree);
  trace.clear();
  steps.Run();
  EXPECT_EQ(trace, u"55b7");
}

TEST(UiTexts, DesignedEnglishUntilALanguageIsConnected) {
  EXPECT_EQ(UiTexts().Text(txt::ErrorCaption), u"Error");
  struct Upper : TextSource {
    std::u16string Text(int) const override { return u"X"; }
  } upper;
  SetUiTexts(&upper);
  EXPECT_EQ(UiTexts().Text(txt::ErrorCaption), u"X");
  // Passing nullptr goes back to the designed texts.
  SetUiTexts(nullptr);
  EXPECT_EQ(UiTexts().Text(txt::NewerVersionNeeded).find(u'\r') != std::u16string::npos, true)
      << "designed texts are processed: #13 is a line break";
}

}  // namespace
}  // namespace tv
