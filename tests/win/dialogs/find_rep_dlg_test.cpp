/*
 * Runs the real find-and-replace dialog, with a DialogDriver acting inside its modal loop. The
 * first pass reads the caption and the help button's state, fills both edits and presses OK, so
 * ShowFindRepDlg returns both texts. The second pass passes a help callback, presses help and then
 * Cancel, and expects no result but the callback's keyword.
 */
#include "win/dialogs/find_rep_dlg.h"

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"
#include "win/common/wstr.h"

namespace tv {
namespace {

using testing::Click;
using testing::DialogDriver;

TEST(FindRepDlgWin, OkReturnsBothTextsAndCancelNothing) {
  DefaultTextSource texts;
  std::wstring caption;
  bool helpEnabled = true;
  {
    DialogDriver driver([&](HWND dlg) {
      wchar_t buf[128] = {};
      GetWindowTextW(dlg, buf, 128);
      caption = buf;
      helpEnabled = IsWindowEnabled(GetDlgItem(dlg, kFindRepHelpId));
      SetDlgItemTextW(dlg, kFindRepFindEditId, L"a");
      SetDlgItemTextW(dlg, kFindRepRepEditId, L"b\u00e4");
      Click(dlg, IDOK);
    });
    // ShowFindRepDlg blocks in its modal loop until the driver's action, run once on the visible
    // dialog, clicks OK.
    auto result = ShowFindRepDlg(nullptr, texts);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->find, u"a");
    EXPECT_EQ(result->replace, u"b\u00e4");
  }
  // These are checked after the block, once the driver has been destroyed and its timer killed.
  EXPECT_EQ(caption, W(DefaultText(txt::FindReplaceCaption)));
  EXPECT_FALSE(helpEnabled);  // nobody to ask for help
  {
    std::u16string keyword;
    DialogDriver driver([](HWND dlg) {
      SetDlgItemTextW(dlg, kFindRepFindEditId, L"a");
      Click(dlg, kFindRepHelpId);
      Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(ShowFindRepDlg(nullptr, texts, [&](const std::u16string& k) { keyword = k; }));
    EXPECT_EQ(keyword, u"date");
  }
}

}  // namespace
}  // namespace tv
