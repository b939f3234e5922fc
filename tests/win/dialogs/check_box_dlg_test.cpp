// The check-box message box as a real dialog: answers, the check state, Esc and the frame's
// close box, and controls placed where the layout says at the window's resolution.
#include "win/dialogs/check_box_dlg.h"

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/dialogs/dialog_support.h"

namespace tv {
namespace {

using testing::Click;
using testing::DialogDriver;

// The delete question with a "don't ask again" box and Yes and No buttons, used as the base
// request by each test.
CheckBoxDlgRequest DeleteConfirmation() {
  CheckBoxDlgRequest rq;
  rq.caption = DefaultText(txt::QuestionCaption);
  rq.message = DefaultText(txt::DeleteSelectedQuestion);
  rq.checkText = DefaultText(txt::DoNotAskAgain);
  rq.buttons = {dbYes, dbNo};
  return rq;
}

// Window text is read up to 511 characters.
std::wstring TextOf(HWND hwnd) {
  wchar_t buf[512] = {};
  GetWindowTextW(hwnd, buf, 512);
  return buf;
}

TEST(CheckBoxDlgWin, YesWithTheBoxTickedReturnsBoth) {
  DefaultTextSource texts;
  std::wstring caption, message, yes;
  // The driver is set up before `ShowCheckBoxDlg`. Its callback reads the texts, ticks the box,
  // then clicks Yes, so the result must carry both `kYes` and `true`.
  DialogDriver driver([&](HWND dlg) {
    caption = TextOf(dlg);
    message = TextOf(GetDlgItem(dlg, kCheckBoxDlgMessageId));
    yes = TextOf(GetDlgItem(dlg, kCheckBoxDlgButtonBase + dbYes));
    Click(dlg, kCheckBoxDlgCheckId);
    Click(dlg, kCheckBoxDlgButtonBase + dbYes);
  });
  auto result = ShowCheckBoxDlg(nullptr, DeleteConfirmation(), texts);
  EXPECT_TRUE(driver.Ran());
  EXPECT_EQ(result, (CheckBoxDlgResult{mr::kYes, true}));
  EXPECT_EQ(caption, W(DefaultText(txt::QuestionCaption)));
  EXPECT_EQ(message, W(DefaultText(txt::DeleteSelectedQuestion)));
  EXPECT_EQ(yes, W(DefaultText(txt::ButtonYes)));
}

TEST(CheckBoxDlgWin, EscAnswersWithTheCancelButtonAndTheFrameCloseWithCancel) {
  DefaultTextSource texts;
  {
    // `IDCANCEL` is the Esc command. With only Yes and No it is expected to answer No, while
    // closing the frame gives `kCancel`.
    DialogDriver driver([](HWND dlg) { SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(ShowCheckBoxDlg(nullptr, DeleteConfirmation(), texts).modalResult, mr::kNo);
  }
  {
    DialogDriver driver([](HWND dlg) { SendMessageW(dlg, WM_CLOSE, 0, 0); });
    auto rq = DeleteConfirmation();
    rq.checked = true;
    // The box was ticked in the request and is never touched, so the result reports it still
    // checked.
    EXPECT_EQ(ShowCheckBoxDlg(nullptr, rq, texts), (CheckBoxDlgResult{mr::kCancel, true}));
  }
}

TEST(CheckBoxDlgWin, HelpDoesNotCloseAndTheCheckedButtonFollowsTheBox) {
  DefaultTextSource texts;
  auto rq = DeleteConfirmation();
  // Cancel is the default and must hold the focus. `fChkBtn` ties OK to the box, so OK is expected
  // disabled until the box is ticked.
  rq.buttons = {dbOK, dbCancel, dbHelp};
  rq.defaultButton = dbCancel;
  rq.fChkBtn = dbOK;
  int helped = 0;
  bool enabledBefore = true, enabledAfter = false, defaultFocused = false;
  DialogDriver driver([&](HWND dlg) {
    HWND ok = GetDlgItem(dlg, kCheckBoxDlgButtonBase + dbOK);
    defaultFocused = GetFocus() == GetDlgItem(dlg, kCheckBoxDlgButtonBase + dbCancel);
    enabledBefore = IsWindowEnabled(ok);
    // Help calls the callback and leaves the dialog open, so the clicks after it still reach the
    // dialog.
    Click(dlg, kCheckBoxDlgButtonBase + dbHelp);
    Click(dlg, kCheckBoxDlgCheckId);
    enabledAfter = IsWindowEnabled(ok);
    Click(dlg, kCheckBoxDlgButtonBase + dbOK);
  });
  auto result = ShowCheckBoxDlg(nullptr, rq, texts, [&] { ++helped; });
  EXPECT_EQ(result, (CheckBoxDlgResult{mr::kOk, true}));
  EXPECT_EQ(helped, 1);
  EXPECT_TRUE(defaultFocused);
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
}

TEST(CheckBoxDlgWin, ControlsStandWhereTheLayoutPutsThem) {
  DefaultTextSource texts;
  auto rq = DeleteConfirmation();
  // A long message: wider than 500 at any resolution, so it wraps.
  rq.message.clear();
  // Twenty copies of a 34-character sentence, 680 characters, so the text must wrap.
  for (int i = 0; i < 20; ++i) rq.message += u"The selected actions are deleted. ";
  RECT client{}, check{}, no{}, message{};
  UINT dpi = 0;
  DialogDriver driver([&](HWND dlg) {
    GetClientRect(dlg, &client);
    check = testing::ChildRect(dlg, kCheckBoxDlgCheckId);
    no = testing::ChildRect(dlg, kCheckBoxDlgButtonBase + dbNo);
    message = testing::ChildRect(dlg, kCheckBoxDlgMessageId);
    dpi = DpiForWindow(dlg);
    Click(dlg, kCheckBoxDlgButtonBase + dbNo);
  });
  EXPECT_EQ(ShowCheckBoxDlg(nullptr, rq, texts).modalResult, mr::kNo);
  ASSERT_GT(dpi, 0u);
  // The layout is expected to place the box 24 below the message and No 12 below the box, with 8
  // on the right and at the bottom. Every distance is scaled by `ScaleForDpi` for the window's
  // DPI.
  EXPECT_EQ(client.right, ScaleForDpi(527, dpi));
  EXPECT_LE(message.right - message.left, ScaleForDpi(500, dpi));
  EXPECT_GT(message.bottom - message.top, ScaleForDpi(30, dpi));  // several lines
  EXPECT_EQ(check.top, message.bottom + ScaleForDpi(24, dpi));
  EXPECT_EQ(no.right, client.right - ScaleForDpi(8, dpi));
  EXPECT_EQ(no.top, check.bottom + ScaleForDpi(12, dpi));
  EXPECT_EQ(client.bottom, no.bottom + ScaleForDpi(8, dpi));
}

}  // namespace
}  // namespace tv
