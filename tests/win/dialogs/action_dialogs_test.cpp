/*
 * Drives each action dialog as a real modal window. `RunDialog` fills a `MacroDlgContext`, creates
 * the dialog for a kind, attaches the action and shows it, while a `DialogDriver` callback
 * inspects the shown dialog and must close it. The tests cover layout with default and doubled
 * texts, help keywords, loading and saving fields, the pixel dialog's hotkey hint and link,
 * sizing, restoring cursors after a capture, the move dialog's start-then-end capture and the key
 * box's handling of Enter. `PumpUntil` and `Later` let a check run from the thread's message loop
 * while the modal dialog is up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "i18n/default_texts.h"
#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/common/wstr.h"
#include "win/dialogs/action_dialog_runner.h"
#include "win/dialogs/macro_dlg.h"
#include "win/dialogs/system_cursors.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/common/dpi.h"
#include "win/controls/help_button.h"
#include "win/controls/html_label.h"

namespace tv {
namespace {

using testing::Click;
using testing::DialogDriver;

// Every text as a longer translation might have it.
class LongTexts final : public TextSource {
 public:
  // Each text is doubled with a space between, so "OK" becomes "OK OK" and every control must fit
  // a longer string. The two pixel-pick HTML texts are returned as they are.
  std::u16string Text(int number) const override {
    std::u16string text = DefaultText(number);
    if (number == txt::PixelPickWithHotkeyHtml || number == txt::PixelPickNoHotkeyHtml)
      return text;  // markup
    return text + u" " + text;
  }
};

// Used only for failure messages. The buffer keeps one byte for the terminator, so at most 2047
// bytes are written.
std::string Utf8Of(const wchar_t* text) {
  char buf[2048] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, sizeof(buf) - 1, nullptr, nullptr);
  return buf;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t cls[64] = {};
  // Class names longer than 63 characters are cut short. Comparisons here are only against the
  // standard "Button", "Static" and "Edit".
  GetClassNameW(hwnd, cls, 64);
  return cls;
}

RECT RectIn(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A RECT is two POINTs in a row, so mapping 2 points turns both corners from screen into dialog
  // client coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Every control lies inside the client area, none covers another (group boxes hold theirs),
// and every text fits its control: labels in their lines, buttons and boxes on one line.
void ExpectTidyLayout(HWND dialog, const std::string& name) {
  RECT client{};
  GetClientRect(dialog, &client);
  std::vector<std::pair<HWND, RECT>> placed;
  // Walks the direct children in z-order. Hidden children are left out of every check.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    const RECT r = RectIn(dialog, c);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << name << ": a control outside the client area";
    const std::wstring cls = ClassOf(c);
    const LONG style = GetWindowLongW(c, GWL_STYLE);
    // The low four bits of a button's style hold its type. Group boxes skip the text and overlap
    // checks because they surround other controls.
    const bool group = cls == L"Button" && (style & 0x0F) == BS_GROUPBOX;
    wchar_t text[1024] = {};
    GetWindowTextW(c, text, 1024);
    const bool ownerDraw = cls == L"Static" && (style & SS_TYPEMASK) == SS_OWNERDRAW;
    if (!group && !ownerDraw && text[0] && (cls == L"Static" || cls == L"Button")) {
      HDC dc = GetDC(c);
      // Text is measured with the control's own font. The previous font is put back before the DC
      // is released.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
      const bool box = (style & 0x0F) == BS_AUTOCHECKBOX || (style & 0x0F) == BS_AUTORADIOBUTTON;
      // Check boxes and radio buttons lose the check glyph's width plus 4 pixels from the room for
      // text.
      const int room = (r.right - r.left) - (box ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 0);
      RECT need{0, 0, room, 0};
      // `DT_CALCRECT` measures without drawing. Statics wrap within `room`, so the height check
      // matters for them. Buttons stay on one line, so the width check matters for them.
      // `DT_HIDEPREFIX` leaves `&` marks out of the measurement.
      DrawTextW(dc, text, -1, &need,
                DT_CALCRECT | (cls == L"Static" ? DT_WORDBREAK : DT_SINGLELINE) | DT_HIDEPREFIX);
      SelectObject(dc, old);
      ReleaseDC(c, dc);
      EXPECT_LE(need.right, room) << name << ": “" << Utf8Of(text) << "” is cut off";
      EXPECT_LE(need.bottom, r.bottom - r.top) << name << ": “" << Utf8Of(text) << "” is cut off";
    }
    // Group boxes never enter `placed`, so a control inside one isn't reported as covering it.
    // Every other pair is compared once.
    if (group) continue;
    for (const auto& [other, o] : placed) {
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &r, &o))
          << name << ": " << Utf8Of(text) << " covers another control";
      (void)other;
    }
    placed.push_back({c, r});
  }
}

struct DialogCase {
  ActionDialogKind kind;
  TActionType action;
  const char* name;
};
// The order of these entries matters: the help test's keyword array follows it, and the sizing
// test picks entries 6 (window) and 7 (pixel).
const DialogCase kDialogs[] = {
    {ActionDialogKind::MouseBtn, atClick, "mouse button"},
    {ActionDialogKind::MouseMove, atMouseMove, "mouse move"},
    {ActionDialogKind::MouseWheel, atWheel, "mouse wheel"},
    {ActionDialogKind::Key, atKeyPress, "key"},
    {ActionDialogKind::Sleep, atSleep, "sleep"},
    {ActionDialogKind::Chars, atText, "characters"},
    {ActionDialogKind::Window, atFocusWindow, "window"},
    {ActionDialogKind::Pixel, atWaitPixel, "pixel"},
};

// Runs the dialog on the action; `drive` sees it shown and closes it.
bool RunDialog(ActionDialogKind kind, TMacroAction& action, const TextSource& texts,
               DialogMemory& memory, const std::function<void(HWND)>& drive,
               std::function<std::u16string()> hotkeyText = {}, const HookLibrary* hook = nullptr,
               HWND mainWindow = nullptr) {
  MacroDlgContext context;
  context.hook = hook;
  context.mainWindow = mainWindow;
  context.texts = &texts;
  context.memory = &memory;
  context.recHotkeyText = std::move(hotkeyText);
  auto dlg = CreateActionDialog(kind, context);
  // A dialog that can't be created reads as not confirmed, the same result as Cancel.
  if (!dlg) return false;
  dlg->SetMacroAction(&action);
  // The driver exists before `ShowModal` so its callback can act on the dialog once it is shown.
  // It stays in scope until the modal call returns.
  DialogDriver driver(drive);
  return dlg->ShowModal(nullptr, nullptr);
}

std::wstring NumberText(HWND dialog, int id) {
  // Number fields are containers with an Edit child. The text of the first Edit found is returned,
  // capped at 63 characters.
  HWND edit = FindWindowExW(GetDlgItem(dialog, id), nullptr, L"Edit", nullptr);
  wchar_t buf[64] = {};
  GetWindowTextW(edit, buf, 64);
  return buf;
}

TEST(ActionDialogsWin, EveryDialogShowsItsTextsWholeAndItsControlsApart) {
  DefaultTextSource english;
  LongTexts longer;
  for (const TextSource* texts :
       {static_cast<const TextSource*>(&english), static_cast<const TextSource*>(&longer)}) {
    for (const DialogCase& c : kDialogs) {
      TMacroAction action(c.action);
      DialogMemory memory;
      bool shown = false;
      // Every run is cancelled, so `RunDialog` must return false. `shown` proves the callback ran
      // at all.
      EXPECT_FALSE(RunDialog(c.kind, action, *texts, memory, [&](HWND dlg) {
        shown = true;
        ExpectTidyLayout(dlg, c.name);
        Click(dlg, IDCANCEL);
      }));
      EXPECT_TRUE(shown) << c.name;
    }
  }
}

TEST(ActionDialogsWin, HelpAsksForTheDialogsKeyword) {
  DefaultTextSource texts;
  std::u16string asked;
  // The lambda captures the local `asked` by reference, so the handler is cleared at the end
  // before `asked` goes out of scope.
  SetApplicationHelp([&](const std::u16string& keyword) { asked = keyword; });
  const char16_t* const keywords[] = {u"click", u"move", u"wheel",  u"key",
                                      u"wait",  u"text", u"window", u"pixel"};
  for (size_t i = 0; i < std::size(kDialogs); ++i) {
    TMacroAction action(kDialogs[i].action);
    DialogMemory memory;
    asked.clear();
    RunDialog(kDialogs[i].kind, action, texts, memory, [&](HWND dlg) {
      Click(dlg, kIdHelp);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(asked, keywords[i]) << kDialogs[i].name;
  }
  SetApplicationHelp(nullptr);
}

TEST(ActionDialogsWin, FieldsShowTheActionAndOkSavesWhatTheyHold) {
  DefaultTextSource texts;
  DialogMemory memory;
  // A sleep beyond the box's range shows as its bound and is saved so.
  TMacroAction sleep(atSleep);
  // 70000 is above the box's range. The test expects 60000 to be shown, and 60000 to end up in
  // both the action and `memory.lastSleep`.
  sleep.fParam1 = sleep.fDelay = 70000;
  std::wstring shown;
  EXPECT_TRUE(RunDialog(ActionDialogKind::Sleep, sleep, texts, memory, [&](HWND dlg) {
    shown = NumberText(dlg, kIdValue);
    Click(dlg, IDOK);
  }));
  EXPECT_EQ(shown, L"60000");
  EXPECT_EQ(sleep.fDelay, 60000);
  EXPECT_EQ(memory.lastSleep, 60000);

  // The characters dialog cannot be confirmed while empty; Cancel leaves the action alone.
  TMacroAction chars(atText);
  chars.fText = u"abc";
  bool enabledWithText = false, enabledEmpty = true;
  EXPECT_FALSE(RunDialog(ActionDialogKind::Chars, chars, texts, memory, [&](HWND dlg) {
    enabledWithText = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    SendDlgItemMessageW(dlg, kIdChars, EM_SETSEL, 0, -1);  // the user deletes the text
    SendDlgItemMessageW(dlg, kIdChars, WM_CLEAR, 0, 0);
    enabledEmpty = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);  // Enter
    // Enter with the field empty must leave the dialog open, so Cancel can still be clicked
    // afterwards.
    EXPECT_TRUE(IsWindow(dlg));
    Click(dlg, IDCANCEL);
  }));
  EXPECT_TRUE(enabledWithText);
  EXPECT_FALSE(enabledEmpty);
  EXPECT_EQ(chars.fText, u"abc");

  // The window dialog: a colour swatch chosen, maximize ticked, the kept executable saved.
  TMacroAction window(atFocusWindow);
  window.fText = u"tool.exe|Title|Class";
  window.fParam1 = -1600;
  EXPECT_TRUE(RunDialog(ActionDialogKind::Window, window, texts, memory, [&](HWND dlg) {
    EXPECT_EQ(NumberText(dlg, kIdX), L"-1600");
    // Swatch index 3 is expected back in `fParam5`, and the ticked maximize as `fCount` 2. Only
    // the middle part of the text, the title, changes.
    SendDlgItemMessageW(dlg, kIdColorCombo, CB_SETCURSEL, 3, 0);
    CheckDlgButton(dlg, kIdMaximize, BST_CHECKED);
    SetDlgItemTextW(dlg, kIdTitle, L"Other");
    Click(dlg, IDOK);
  }));
  EXPECT_EQ(window.fText, u"tool.exe|Other|Class");
  EXPECT_EQ(window.fParam5, 3);
  EXPECT_EQ(window.fCount, 2);
  EXPECT_EQ(window.fDelay, kDefaultTimeoutWord);
}

// Stands in for the main window: counts the pixel dialog's requests to open the settings at the
// recording hotkey.
struct SettingsHintReceiver {
  // Shared by `Proc` and the test. It is reset before each run.
  static inline int requests = 0;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Only requests with wParam 2 are counted.
    if (msg == WM_OPENSETTINGSHINT && wp == 2) ++requests;
    return DefWindowProcW(h, msg, wp, lp);
  }
};

TEST(ActionDialogsWin, PixelHintNamesTheRecordingHotkeyInBoldOrAsksForOne) {
  DefaultTextSource texts;
  DialogMemory memory;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &SettingsHintReceiver::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TvSettingsHintReceiver";
  RegisterClassExW(&wc);
  // A message-only window (`HWND_MESSAGE`) is never shown and only receives messages. It is passed
  // as `mainWindow` for the dialog to notify.
  HWND main = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_TRUE(main);
  // Two runs: with no recording hotkey and with Ctrl-F9, each handed to the dialog through the
  // hotkey-text callback.
  for (const std::u16string hotkey : {u"", u"Ctrl-F9"}) {
    TMacroAction pixel(atWaitPixel);
    std::wstring hint;
    bool bold = false;
    SettingsHintReceiver::requests = 0;
    int byClick = 0, byKey = 0;
    RunDialog(
        ActionDialogKind::Pixel, pixel, texts, memory,
        [&](HWND dlg) {
          // The plain text is what the label reads out.
          wchar_t buf[1024] = {};
          GetDlgItemTextW(dlg, kIdHint, buf, 1024);
          hint = buf;
          HtmlLabel* label = HtmlLabel::From(GetDlgItem(dlg, kIdHint));
          ASSERT_NE(label, nullptr);
          for (const HtmlRun& run : label->Runs())
            if (run.text == hotkey) bold = run.style.bold;
          // The link's position in the label is where the press and release are sent, as a click
          // on it.
          const auto at = label->LinkPoint(u"#hkdef");
          ASSERT_TRUE(at);
          const LPARAM point = MAKELPARAM(at->x, at->y);
          SendDlgItemMessageW(dlg, kIdHint, WM_LBUTTONDOWN, MK_LBUTTON, point);
          SendDlgItemMessageW(dlg, kIdHint, WM_LBUTTONUP, 0, point);
          byClick = SettingsHintReceiver::requests;
          SetFocus(GetDlgItem(dlg, kIdHint));
          SendDlgItemMessageW(dlg, kIdHint, WM_KEYDOWN, VK_RETURN, 0);
          // Taken as a difference, so the request already counted for the click isn't counted
          // again.
          byKey = SettingsHintReceiver::requests - byClick;
          Click(dlg, IDCANCEL);
        },
        [&] { return hotkey; }, nullptr, main);
    EXPECT_EQ(byClick, 1) << "a click on the link opens the settings at the hotkey";
    EXPECT_EQ(byKey, 1) << "so does Enter on the focused label";
    if (hotkey.empty()) {
      EXPECT_NE(hint.find(L"choose a hotkey"), std::wstring::npos) << Utf8Of(hint.c_str());
    } else {
      EXPECT_NE(hint.find(L"press Ctrl-F9 to pick"), std::wstring::npos) << Utf8Of(hint.c_str());
      EXPECT_TRUE(bold) << "the hotkey's name stands out";
    }
  }
  DestroyWindow(main);
}

// The dialogs end where their contents do: no band between the last field and the buttons, and
// the sizeable characters dialog has its designed client size whatever the frame, and keeps its
// width and its fields whole when made smaller.
TEST(ActionDialogsWin, DialogsAreSizedToTheirContent) {
  DefaultTextSource texts;
  DialogMemory memory;
  for (const DialogCase& c : {kDialogs[6], kDialogs[7]}) {
    TMacroAction action(c.action);
    // `band` starts at -1 so the check fails if the callback never ran.
    int band = -1, expected = 0;
    RunDialog(c.kind, action, texts, memory, [&](HWND dlg) {
      const UINT dpi = DpiForWindow(dlg);
      int lowest = 0;
      for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (IsWindowVisible(child) && id != IDOK && id != IDCANCEL && id != kIdHelp)
          lowest = std::max<int>(lowest, RectIn(dlg, child).bottom);
      }
      band = RectIn(dlg, GetDlgItem(dlg, IDOK)).top - lowest;
      expected = ScaleForDpi(14, dpi);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(band, expected) << c.name;
  }

  TMacroAction chars(atText);
  SIZE designed{}, smallest{}, wanted{};
  RunDialog(ActionDialogKind::Chars, chars, texts, memory, [&](HWND dlg) {
    const UINT dpi = DpiForWindow(dlg);
    // The designed client size of 340 by 171, scaled for the window's DPI.
    wanted = {ScaleForDpi(340, dpi), ScaleForDpi(171, dpi)};
    RECT client{};
    GetClientRect(dlg, &client);
    designed = {client.right, client.bottom};
    // The window is asked to shrink to 40 by 40 outside. The test expects the width to stay at its
    // design and the height to be no larger.
    SetWindowPos(dlg, nullptr, 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(dlg, &client);
    smallest = {client.right, client.bottom};
    ExpectTidyLayout(dlg, "characters at its smallest");
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(designed.cx, wanted.cx);
  EXPECT_EQ(designed.cy, wanted.cy);
  EXPECT_EQ(smallest.cx, wanted.cx);
  EXPECT_LE(smallest.cy, wanted.cy);
}

// Handles this thread's messages until the condition holds (a generous deadline).
bool PumpUntil(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // Unsigned subtraction stays right across a wrap of the tick count. Gives up after 20 seconds.
    if (GetTickCount() - start > 20000) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Waits 10 ms between passes instead of spinning.
    Sleep(10);
  }
  return true;
}

TEST(ActionDialogsWin, PointersAreTheUsersOwnAgainAfterADialogClosedWhileCapturing) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  DefaultTextSource texts;
  DialogMemory memory;
  for (ActionDialogKind kind : {ActionDialogKind::MouseBtn, ActionDialogKind::MouseMove}) {
    // The pointer far from the dialog: it captures from the start.
    SetCursorPos(GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 3,
                 GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 3);
    TMacroAction action(kind == ActionDialogKind::MouseBtn ? atClick : atMouseMove);
    bool swapped = false;
    RunDialog(
        kind, action, texts, memory,
        [&](HWND dlg) {
          // Messages are pumped here, inside the modal dialog's callback, so the dialog can
          // process what starts the capture.
          swapped = PumpUntil([] { return SystemCursorsSwapped(); });
          Click(dlg, IDCANCEL);
        },
        {}, &library);
    EXPECT_TRUE(swapped) << "no capture";
    // Once the dialog is closed, the cursors must be back to normal even though it closed while
    // capturing.
    EXPECT_FALSE(SystemCursorsSwapped());
  }
}

// The dialog's label with this text.
HWND Label(HWND dialog, const std::wstring& text) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t buf[128] = {};
    GetWindowTextW(c, buf, 128);
    // An exact match of the whole window text. Texts are read up to 127 characters.
    if (text == buf) return c;
  }
  return nullptr;
}

bool Bold(HWND label) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
  // `FW_BOLD` or any heavier weight counts as bold.
  return lf.lfWeight >= FW_BOLD;
}

TEST(ActionDialogsWin, MoveDialogTakesStartThenEndAndShowsWhichItAwaits) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  DefaultTextSource texts;
  DialogMemory memory;
  const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Start and end are distinct points, so the saved params show which capture took which point.
  const POINT start{right - 40, bottom - 30}, end{right - 10, bottom - 5};
  SetCursorPos(start.x, start.y);
  TMacroAction action(atMouseMove);
  bool awaitedStart = false, awaitedEnd = false, awaitedStartAgain = false;
  std::wstring endShown;
  EXPECT_TRUE(RunDialog(
      ActionDialogKind::MouseMove, action, texts, memory,
      [&](HWND dlg) {
        HWND startX = Label(dlg, L"Start X:"), endX = Label(dlg, L"End X:");
        ASSERT_TRUE(startX && endX);
        awaitedStart = PumpUntil([&] { return Bold(startX) && !Bold(endX); });
        PostMessageW(dlg, WM_HOOKBUTTON, 1, 1);  // the press at the start point
        PostMessageW(dlg, WM_HOOKBUTTON, 1, 0);  // its release changes nothing
        awaitedEnd = PumpUntil([&] { return Bold(endX) && !Bold(startX); });
        SetCursorPos(end.x, end.y);
        // The second press takes the end at the pointer's new place. After it, the dialog is
        // expected to await the start again.
        PostMessageW(dlg, WM_HOOKBUTTON, 1, 1);
        awaitedStartAgain = PumpUntil([&] { return Bold(startX); });
        endShown = NumberText(dlg, kIdEndX);
        Click(dlg, IDOK);
      },
      {}, &library));
  EXPECT_TRUE(awaitedStart);
  EXPECT_TRUE(awaitedEnd);
  EXPECT_TRUE(awaitedStartAgain);
  EXPECT_EQ(endShown, std::to_wstring(end.x));
  EXPECT_EQ(action.fParam1, start.x);
  EXPECT_EQ(action.fParam2, start.y);
  EXPECT_EQ(action.fParam3, end.x);
  EXPECT_EQ(action.fParam4, end.y);
  // Only the range is checked, 100 to 60000.
  EXPECT_GE(action.fDelay, 100);
  EXPECT_LE(action.fDelay, 60000);
}

// Runs `step` once from this thread's message loop, after what is queued now.
std::function<void()>& PendingStep() {
  // One slot, shared by `Later` and the timer callback. A second `Later` before the timer fires
  // replaces the first step.
  static std::function<void()> pending;
  return pending;
}

void CALLBACK RunPendingStep(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer is killed before the step runs, so it fires only once. The step is moved out first,
  // so it may call `Later` itself.
  KillTimer(nullptr, id);
  auto run = std::move(PendingStep());
  if (run) run();
}

void Later(std::function<void()> step) {
  PendingStep() = std::move(step);
  // With no window and id 0, `SetTimer` makes a new thread timer. The modal dialog's loop
  // dispatches it about 100 ms later, after the messages already posted.
  SetTimer(nullptr, 0, 100, &RunPendingStep);
}

TEST(ActionDialogsWin, KeyBoxTakesEnterAsAKeyAndOnlyCtrlSavesCtrl) {
  DefaultTextSource texts;
  DialogMemory memory;
  TMacroAction action(atKeyPress);
  uint16_t taken = 0;
  bool stayedOpen = false;
  EXPECT_TRUE(RunDialog(ActionDialogKind::Key, action, texts, memory, [&](HWND dlg) {
    TVisualHotkeyEdit* key = TVisualHotkeyEdit::From(GetDlgItem(dlg, kIdKey));
    ASSERT_NE(key, nullptr);
    // The key box has the focus: Enter goes to it through the dialog's keyboard handling.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(GetFocus(), WM_KEYUP, VK_RETURN, 0xC01C0001);
    // Runs after the posted key messages have gone through the dialog, so `taken` sees what the
    // box made of them.
    Later([&, dlg, key] {
      taken = key->Hotkey();
      stayedOpen = IsWindow(dlg) && IsWindowVisible(dlg);
      key->SetHotkey(0x0400);                                     // only Ctrl held
      SendDlgItemMessageW(dlg, kIdActCombo, CB_SETCURSEL, 1, 0);  // Down
      Click(dlg, IDOK);
    });
  }));
  EXPECT_EQ(taken, VK_RETURN);
  EXPECT_TRUE(stayedOpen);
  // The expected save: action type `atKey`, `VK_CONTROL` in `fParam1`, its scan code in `fParam2`,
  // and combo index 1 (Down) as `fParam3` 1.
  EXPECT_EQ(action.ActionType(), atKey);
  EXPECT_EQ(action.fParam1, VK_CONTROL);
  EXPECT_EQ(action.fParam2, static_cast<int32_t>(MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC)));
  EXPECT_EQ(action.fParam3, 1);
}

}  // namespace
}  // namespace tv
