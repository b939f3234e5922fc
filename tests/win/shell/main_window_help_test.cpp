// Help by keyword in the running main window: F1's command and a dialog's help button open the
// online manual in the current language at their keyword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "e2e_support.h"
#include "win/common/wstr.h"
#include "win/controls/help_button.h"
#include "win/i18n/program_language.h"
#include "win/shell/main_window.h"

namespace tv {
namespace {

TEST(MainWindowHelp, TheCommandAndHelpButtonsOpenTheManualAtTheirKeyword) {
  std::vector<std::u16string> opened;
  {
    tve2e::TempFolder settings;
    TtvMain window;
    window.UseSettingsFile(U(settings.File(L"config.xml")));
    window.onOpenUrl = [&](const std::u16string& url) { opened.push_back(url); };
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.app().Refresh();
    ASSERT_TRUE(window.app().Commands[CmdId::HelpAct].enabled);
    SendMessageW(window.hwnd(), WM_COMMAND, kCommandIdBase + static_cast<UINT>(CmdId::HelpAct), 0);
    HWND help = CreateHelpButton(window.hwnd(), 77, L"Help", u"settings");
    ASSERT_TRUE(help);
    ASSERT_TRUE(HelpButtonClicked(help));
    DestroyWindow(window.hwnd());
  }
  // The main window ended the message loop as it went: later tests run loops of their own.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ASSERT_EQ(opened.size(), 2u);
  const std::u16string manual =
      u"https://www.tavolix.com/docs/" + FTLanguage().CurLanguageIDStr() + u"/manual.htm";
  EXPECT_EQ(FTLanguage().CurLanguageIDStr().size(), 2u) << "two hexadecimal digits";
  EXPECT_EQ(opened[0], manual + u"#edit");
  EXPECT_EQ(opened[1], manual + u"#settings");
  SetApplicationHelp(nullptr);
}

}  // namespace
}  // namespace tv
