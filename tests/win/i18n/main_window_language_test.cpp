// The main window's re-translation into the current language.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/retranslation.h"
#include "i18n/shared_texts.h"
#include "i18n/text_numbers.h"
#include "i18n/ui_texts.h"
#include "win/i18n/program_language.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::DrainQuitMessage;

// Each call to TranslateUI runs the window's translation steps, so the counter registered below
// shows how often the ribbon step ran. The inner block destroys the window before the queue is
// drained.
TEST(MainWindowLanguage, TranslateUIFollowsTheCurrentLanguage) {
  {
    TtvMain window;
    ASSERT_TRUE(window.Create(CommandLine{}));
    TFTLanguage& language = FTLanguage();
    ASSERT_EQ(language.LanguageCount(), 2);
    int ribbonSteps = 0;
    // The added step only counts its runs, so ribbonSteps goes from 0 to 1 after the first
    // TranslateUI and to 2 after the second.
    window.TranslationSteps().Add(kStepRibbon, [&] { ++ribbonSteps; });

    // The language with ID 7 gives the German texts checked below. Setting it changes nothing
    // until TranslateUI runs.
    language.SetCurrentLanguage(language.IndexOfLangID(7));
    window.TranslateUI(true);
    // The ribbon is read once, and the same object is checked again after the switch, so
    // TranslateUI rewrites the existing ribbon's texts in place.
    RibbonBar& bar = *window.Ribbon();
    EXPECT_EQ(bar.TabCaption(0), u"Aufnehmen und Abspielen");
    EXPECT_EQ(bar.GroupCaption(txt::GroupPlaybackProperties), u"Wiedergabe");
    EXPECT_EQ(bar.ItemOf(CmdId::NewAct)->caption, u"Neu");
    // The tooltip is built from the translated caption and the translated name of the Ctrl key,
    // which here becomes "Strg".
    EXPECT_EQ(bar.ItemOf(CmdId::NewAct)->tooltip, u"Neu (Strg+N)");
    EXPECT_EQ(GetMenu(window.hwnd()), nullptr) << "the command bar replaces the menu bar";
    // The About caption keeps the program's version after the translated words, in both languages.
    EXPECT_EQ(window.app().Commands[CmdId::AboutAct].caption, u"Ü&ber Tavolix 1.0.55");
    EXPECT_EQ(window.Texts().Text(txt::ErrorCaption), u"Fehler");
    EXPECT_EQ(UiTexts().Text(txt::WordMouseMove), u"Mausbewegung")
        << "the core's texts follow the language";
    EXPECT_EQ(CurrentSharedTexts().ByNumber(txt::KeyCtrl), u"Strg");
    EXPECT_EQ(ribbonSteps, 1);

    // Switching to the language with ID 9 and translating again must replace every German text
    // checked above.
    language.SetCurrentLanguage(language.IndexOfLangID(9));
    window.TranslateUI(true);
    EXPECT_EQ(bar.TabCaption(0), u"Record and Play");
    EXPECT_EQ(bar.ItemOf(CmdId::NewAct)->caption, u"New");
    EXPECT_EQ(bar.ItemOf(CmdId::NewAct)->tooltip, u"New (Ctrl+N)");
    EXPECT_EQ(window.app().Commands[CmdId::AboutAct].caption, u"&About Tavolix 1.0.55");
    EXPECT_EQ(ribbonSteps, 2);
  }
  // Destroying the main window leaves a WM_QUIT in this thread's queue. Removing it keeps a later
  // test's message loop from ending at once.
  DrainQuitMessage();
}

}  // namespace
}  // namespace tv
