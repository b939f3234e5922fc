// The settings in the running main window: a settings file read at start reaches the editor,
// recorder, player, hotkeys and the window's place; the settings dialog changes them, writes the
// file on OK and leaves everything alone on Cancel; Reset touches the page shown only.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <thread>
#include <iterator>

#include "../dialogs/dialog_driver.h"
#include "../test_window.h"
#include "app/messages.h"
#include "e2e_support.h"
#include "editor/editing_commands.h"
#include "hotkeys/global_hotkeys.h"
#include "i18n/text_numbers.h"
#include "playback/player.h"
#include "recording/recorder.h"
#include "settings/program_settings.h"
#include "settings/setting_keys.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "update/update_controller.h"
#include "util/text.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/i18n/program_language.h"
#include "win/recording/recording_binding.h"
#include "win/settings/prefs_dlg.h"
#include "win/shell/main_window.h"
#include "win/controls/spin_edit.h"
#include "win_test_support.h"

namespace tv {
namespace {

using testing::Click;

using testing::DrainQuitMessage;

// Reads the file as raw bytes with no newline translation, so the checks below can match the exact
// "\r\n" and indentation the program writes; a missing file gives an empty string because the
// stream fails at once.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own temporary folder and a settings file path inside it; the file itself only
// exists once the program writes it.
class MainWindowSettings : public ::testing::Test {
 protected:
  // Only the path is chosen here; the file is not created, which lets the Cancel case check that
  // nothing was written.
  void SetUp() override { file_ = folder_.File(L"config.xml"); }
  // Also run at tear-down, so a test that stops at a failed assertion before Close still leaves
  // the queue drained for the next test.
  void TearDown() override { DrainQuitMessage(); }
  // The settings file has to be named before Create, because it is read at start; the ASSERT_TRUE
  // here returns only from Start, not from the calling test.
  void Start(TtvMain& window) {
    window.UseSettingsFile(U(file_));
    ASSERT_TRUE(window.Create(CommandLine{}));
  }
  // The document is marked unmodified before the window is destroyed, so destroying it meets no
  // unsaved-document state.
  void Close(TtvMain& window) {
    window.app().Document.SetModified(false);
    DestroyWindow(window.hwnd());
    DrainQuitMessage();
  }

  // Owns the temporary folder for the life of the test.
  tve2e::TempFolder folder_;
  std::wstring file_;
};

TEST_F(MainWindowSettings, TheFileReachesEveryPartAndIsWrittenAtTheEnd) {
  // The file holds values that must be corrected: Left -99999 lies off the desktop and Width 100
  // is below the minimum width. MouseMoveInterval and KeysAsChars are left out, so they must come
  // from the defaults. RecordStartStop 3154 is the same number as 0x0C52 checked below.
  ASSERT_TRUE(folder_.Write(
      L"config.xml",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xml><tvconfig>"
      "<UI><ShowDelDlg>0</ShowDelDlg><ShowComments>1</ShowComments></UI>"
      "<MainWindow><Left>-99999</Left><Top>10</Top><Width>100</Width><Height>700</Height>"
      "</MainWindow>"
      "<Recording><MinSleepInterval>900</MinSleepInterval><MouseMoveDelta>17</MouseMoveDelta>"
      "<CountSameActions>1</CountSameActions><CharsAsText>0</CharsAsText>"
      "<DefaultSaveMousePath>0</DefaultSaveMousePath></Recording>"
      "<Playback><PauseOnMouse>0</PauseOnMouse><BlockInput>1</BlockInput></Playback>"
      "<Hotkeys><RecordStartStop>3154</RecordStartStop></Hotkeys>"
      "<Updates><CheckUpdates>0</CheckUpdates></Updates></tvconfig></xml>"));
  {
    // Kept in an inner scope so the window is destroyed, and the file written, before ReadAll
    // looks at it.
    TtvMain window;
    Start(window);
    EXPECT_FALSE(window.Editor().fShowDelDlg);
    EXPECT_TRUE(window.TreeModel().ShowComments());
    EXPECT_TRUE(window.Editor().optimize.CountSameActions);
    EXPECT_FALSE(window.Editor().optimize.CharsAsText);
    const RecordingOptions& r = window.Recording().recorder().Options;
    EXPECT_EQ(r.MinSleepInterval, 900);
    EXPECT_EQ(r.MouseMoveDelta, 17);
    EXPECT_EQ(r.MouseMoveInterval, 200) << "missing: the default";
    EXPECT_FALSE(window.GetPlayer().Options.PauseOnMouse);
    EXPECT_TRUE(window.GetPlayer().Options.BlockInput);
    // 0x0C52 is 3072 + 82 = 3154, the number stored in the file.
    EXPECT_EQ(window.Hotkeys().RecHotkey(), 0x0C52);
    EXPECT_FALSE(window.Updates().Options.doUpdates);
    // This checks the document's flag, not the program setting: a new document takes
    // DefaultSaveMousePath 0 from the file.
    EXPECT_FALSE(window.app().Document.SaveMousePath) << "new documents follow the default";
    RECT r2{};
    GetWindowRect(window.hwnd(), &r2);
    // The 100-pixel width from the file is raised to 600 at the window's DPI.
    EXPECT_GE(r2.right - r2.left, ScaleForDpi(600, DpiForWindow(window.hwnd())))
        << "raised to the minimum width";
    EXPECT_GT(r2.left, -99999) << "a place outside the desktop is not used";
    Close(window);
  }
  // Reached only after the window is gone, so this reads what was written at the end.
  const std::string text = ReadAll(file_);
  // rfind with position 0 only finds a match at the very start, so this checks the prefix:
  // declaration, CRLF line breaks and two-space indentation.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n  <tvconfig>", 0),
            0u)
      << text;
  // KeysAsChars was not in the file but is expected in it now, so keys that are missing are
  // written out with their values too.
  for (const char* kept : {"<MinSleepInterval>900<", "<PauseOnMouse>0<", "<RecordStartStop>3154<",
                           "<KeysAsChars>1<", "<ShowDelDlg>0<"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
}

TEST_F(MainWindowSettings, TheDialogChangesTheSettingsOnOkOnly) {
  TtvMain window;
  Start(window);
  // Cancel: nothing changes, nothing is written.
  {
    testing::DialogDriver driver([](HWND dlg) {
      Click(dlg, kPrefsPauseOnMouse);
      Click(dlg, IDCANCEL);
    });
    // The driver's callback runs while the dialog is shown; both checks that follow assume the
    // dialog has closed by the time Execute returns.
    window.app().Commands.Execute(CmdId::SettingsAct);
    EXPECT_TRUE(driver.Ran());
  }
  // There was no file at start, so PauseOnMouse has its starting value true, and the cancelled
  // click left it that way.
  EXPECT_TRUE(window.GetPlayer().Options.PauseOnMouse);
  // The file was never created in SetUp, so if it is still absent, Cancel wrote nothing.
  EXPECT_EQ(GetFileAttributesW(file_.c_str()), INVALID_FILE_ATTRIBUTES);

  // OK: every page's controls reach their fields, and the file is written at once.
  bool senseLabelRight = false, pauseOnKeysFollowsBlock = false, resetKeptNewRec = false;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      Click(dlg, kPrefsPauseOnMouse);
      Click(dlg, kPrefsBlock);
      pauseOnKeysFollowsBlock = !IsWindowEnabled(GetDlgItem(dlg, kPrefsPauseOnKeys));
      // 900 is above the spin edit's range; the check below expects MouseMoveDelta 500, the value
      // it is clamped to.
      TStdSpinEdit::From(GetDlgItem(dlg, kPrefsMinDelta))->SetPosition(900);  // clamped
      TStdSpinEdit::From(GetDlgItem(dlg, kPrefsMinSleep))->SetPosition(1500);
      HWND sense = GetDlgItem(dlg, kPrefsMouseSense);
      // TBM_SETPOS moves the thumb without notifying the parent, so WM_HSCROLL is sent by hand,
      // the same message a user's drag would produce.
      SendMessageW(sense, TBM_SETPOS, TRUE, 20);
      SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 20),
                   reinterpret_cast<LPARAM>(sense));
      wchar_t percent[16] = {};
      GetWindowTextW(GetDlgItem(dlg, kPrefsMouseSenseLabel), percent, 16);
      // The test expects trackbar position 20 to show "50%" and, once OK is clicked, to give a
      // MouseMoveInterval of 1000.
      senseLabelRight = std::wstring(percent) == L"50%";
      // The hotkey page: reset clears two hotkeys and keeps the new-recording one.
      HWND tree = GetDlgItem(dlg, kPrefsTree);
      // Root, then two siblings: the third top-level page, which holds the hotkey controls.
      HTREEITEM node = TreeView_GetRoot(tree);
      node = TreeView_GetNextSibling(tree, node);
      node = TreeView_GetNextSibling(tree, node);
      TreeView_SelectItem(tree, node);
      // 0x0C52 is 3154 and 0x0C4E is 3150, the numbers later expected in the file.
      TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsRecHotkey))->SetHotkey(0x0C52);
      TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsNewRecHotkey))->SetHotkey(0x0C4E);
      TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsPlayHotkey))->SetHotkey(0x0C50);
      // Reset on this page clears the record and play hotkeys to 0 but keeps the new-recording
      // one, as resetKeptNewRec records.
      Click(dlg, kPrefsReset);
      resetKeptNewRec =
          TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsRecHotkey))->Hotkey() == 0 &&
          TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsNewRecHotkey))->Hotkey() == 0x0C4E;
      // The record hotkey is set again after Reset, so OK stores 3154, while the play hotkey stays
      // 0 and is written as <PlayPause>0<.
      TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsRecHotkey))->SetHotkey(0x0C52);
      // ShowDelDlg starts true with no settings file, so this click turns it off; the check below
      // expects false.
      Click(dlg, kPrefsShowDelDlg);
      Click(dlg, IDOK);
    });
    window.app().Commands.Execute(CmdId::SettingsAct);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_TRUE(senseLabelRight);
  EXPECT_TRUE(pauseOnKeysFollowsBlock) << "blocked keys cannot pause";
  EXPECT_TRUE(resetKeptNewRec);
  EXPECT_FALSE(window.GetPlayer().Options.PauseOnMouse);
  EXPECT_TRUE(window.GetPlayer().Options.BlockInput);
  const RecordingOptions& r = window.Recording().recorder().Options;
  // 500 rather than 900: the clamped value from the spin edit.
  EXPECT_EQ(r.MouseMoveDelta, 500);
  EXPECT_EQ(r.MinSleepInterval, 1500);
  EXPECT_EQ(r.MouseMoveInterval, 1000);
  EXPECT_EQ(window.Hotkeys().RecHotkey(), 0x0C52);
  EXPECT_EQ(window.Hotkeys().NewRecHotkey(), 0x0C4E);
  EXPECT_EQ(window.Hotkeys().PlayHotkey(), 0);
  EXPECT_FALSE(window.Editor().fShowDelDlg);
  const std::string text = ReadAll(file_);
  // The window is still alive here, so these values show the file was written on OK and not at
  // close.
  for (const char* written :
       {"<PauseOnMouse>0<", "<MouseMoveDelta>500<", "<MouseMoveInterval>1000<",
        "<RecordStartStop>3154<", "<NewRecord>3150<", "<PlayPause>0<", "<ShowDelDlg>0<"})
    EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;
  // Both hotkeys the test set on the running window are put back to 0 before it closes.
  window.Hotkeys().SetRecHotkey(0);
  window.Hotkeys().SetNewRecHotkey(0);
  Close(window);
}

// The dialog shows every key it has a control for and gives it back on OK; Reset on each page
// gives that page's keys their defaults, all but the ones Reset keeps.
TEST_F(MainWindowSettings, EveryKeyOnTheDialogGoesThroughItAndItsReset) {
  TtvMain window;
  Start(window);
  // Starts from the defaults; each key that has a control is then moved off its default, so both a
  // value that was not shown and a Reset that did nothing would show up.
  TSettings changed;
  const uint16_t hotkeys[] = {0x0C52, 0x0C4E, 0x0C50};
  size_t hotkey = 0;
  for (const SettingKey& key : SettingKeys()) {
    if (!key.control) continue;
    // Each key's field is a callable that returns a reference to that key's member of the given
    // TSettings; visit picks its type.
    std::visit(
        [&](auto field) {
          auto& value = field(changed);
          using T = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            // Flipping a bool always moves it off the default, whatever the default is.
            value = !value;
          } else if constexpr (std::is_same_v<T, int32_t>) {
            // The value has to come back unchanged at the first check, so it must lie inside every
            // control's range; a clamped value would fail.
            value = 300;  // on the scale of every spin edit and of the sensitivity bar
          } else if constexpr (std::is_same_v<T, uint16_t>) {
            // The three hotkeys are used in turn: key 0 gets 0x0C52, key 1 gets 0x0C4E, key 2 gets
            // 0x0C50, and key 3 wraps round to 0x0C52.
            value = hotkeys[hotkey++ % std::size(hotkeys)];
          } else {
            ADD_FAILURE() << "no control shows this type";
          }
        },
        key.field);
  }
  // The dialog is called directly on a TSettings copy rather than through the command, so what it
  // gives back can be compared field by field without touching the window.
  auto show = [&](TSettings& s, std::function<void(HWND)> action) {
    PrefsDlgContext context{window.Texts(), FTLanguage(), true, {}, false, 0, -1, {}};
    testing::DialogDriver driver(std::move(action));
    const bool ok = ShowPrefsDlg(window.hwnd(), s, context);
    EXPECT_TRUE(driver.Ran());
    return ok;
  };
  // Compares one key's member in two settings objects.
  auto same = [](const SettingKey& key, TSettings& a, TSettings& b) {
    return std::visit([&](auto field) { return field(a) == field(b); }, key.field);
  };

  // Shown and confirmed with no change: every key must come back exactly as it was given.
  TSettings shown = changed;
  EXPECT_TRUE(show(shown, [](HWND dlg) { Click(dlg, IDOK); }));
  TSettings reset = changed;
  EXPECT_TRUE(show(reset, [](HWND dlg) {
    HWND tree = GetDlgItem(dlg, kPrefsTree);
    // Walks only the top-level pages, selecting each one in turn so that Reset applies to the page
    // being shown.
    for (HTREEITEM node = TreeView_GetRoot(tree); node;
         node = TreeView_GetNextSibling(tree, node)) {
      TreeView_SelectItem(tree, node);
      Click(dlg, kPrefsReset);
    }
    Click(dlg, IDOK);
  }));
  TSettings defaults;
  for (const SettingKey& key : SettingKeys()) {
    if (!key.control) continue;
    // Puts the key's name on any failure that follows.
    SCOPED_TRACE(Utf16ToUtf8(key.name));
    EXPECT_TRUE(same(key, shown, changed));
    // Keys marked OnReset::Kept keep the changed value; all others must equal a
    // default-constructed TSettings.
    EXPECT_TRUE(same(key, reset, key.reset == OnReset::Kept ? changed : defaults));
  }
  Close(window);
}

// OK with "Save mouse paths" off asks each time whether the open macro should stop saving them
// too (No is the default); Yes switches it.
TEST_F(MainWindowSettings, NoMousePathsAsksAboutTheOpenMacroEachTime) {
  TtvMain window;
  Start(window);
  // The question box is found by this caption from another thread.
  const std::wstring question = W(window.Texts().Text(txt::QuestionCaption));
  // IDNO first, then IDYES twice. By the third round the macro already saves no paths, and the
  // question must still be asked.
  for (int answer : {IDNO, IDYES, IDYES}) {
    SCOPED_TRACE(answer);
    std::atomic<bool> asked{false};
    std::atomic<bool> stop{false};
    // The question box runs its own loop on this thread: another one answers it.
    std::thread answerer([&] {
      while (!stop) {
        // "#32770" is the window class of a standard dialog box.
        HWND box = FindWindowW(L"#32770", question.c_str());
        DWORD pid = 0;
        // The process id is checked so that a window with the same caption in another process is
        // ignored.
        if (box) GetWindowThreadProcessId(box, &pid);
        if (box && pid == GetCurrentProcessId() && IsWindowVisible(box)) {
          asked = true;
          PostMessageW(box, WM_COMMAND, answer, 0);
          break;
        }
        Sleep(20);
      }
    });
    // Unchecks only when the box is checked: after the first round the setting is already off, and
    // a click would turn it back on.
    testing::DialogDriver driver([](HWND dlg) {
      if (IsDlgButtonChecked(dlg, kPrefsSavePath)) Click(dlg, kPrefsSavePath);
      Click(dlg, IDOK);
    });
    window.app().Commands.Execute(CmdId::SettingsAct);
    // Set only after Execute returns, so the thread also ends if no box ever appeared; asked then
    // stays false.
    stop = true;
    answerer.join();
    EXPECT_TRUE(asked) << "asked even when the macro already saves no paths";
    // No keeps the macro saving paths; Yes switches it off.
    EXPECT_EQ(window.app().Document.SaveMousePath, answer == IDNO);
  }
  Close(window);
}

// A language picked in the dialog is in force at once and stays when the dialog is cancelled;
// the next save stores it.
TEST_F(MainWindowSettings, ALanguagePickedStaysAfterCancel) {
  TtvMain window;
  Start(window);
  TFTLanguage& language = FTLanguage();
  if (language.LanguageCount() < 2) GTEST_SKIP() << "no language library next to the tests";
  const int before = language.CurrentLanguage();
  // Any language other than the current one: 1 if the current is 0, otherwise 0.
  const int other = before == 0 ? 1 : 0;
  std::wstring captionBefore, captionAfter;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      wchar_t text[128] = {};
      GetWindowTextW(dlg, text, 128);
      captionBefore = text;
      HWND list = GetDlgItem(dlg, kPrefsLanguage);
      // The list index is the language index plus one, and the same plus one is stored in
      // <Language> below.
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(other + 1), 0);
      // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user's pick would cause is sent
      // by hand.
      SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(kPrefsLanguage, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
      GetWindowTextW(dlg, text, 128);
      captionAfter = text;
      Click(dlg, IDCANCEL);
    });
    window.app().Commands.Execute(CmdId::SettingsAct);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_EQ(language.CurrentLanguage(), other);
  EXPECT_FALSE(window.DefaultLanguageFlag());
  EXPECT_EQ(captionAfter, W(window.Texts().Text(txt::SettingsCaption)))
      << "the dialog speaks the new language";
  EXPECT_NE(captionAfter, captionBefore);
  // Nothing was written on Cancel, so this explicit save is what stores the picked language.
  ASSERT_TRUE(window.WriteSettingsFile());
  EXPECT_NE(ReadAll(file_).find("<Language>" + std::to_string(other + 1) + "</Language>"),
            std::string::npos);
  // Back to the language the other tests expect.
  language.SetCurrentLanguage(before);
  window.TranslateUI(true);
  Close(window);
}

// The dialog is made once and shown again: each showing starts from the settings of the moment
// (not from what a cancelled showing left in its controls), on its first page, in the language of
// the moment.
TEST_F(MainWindowSettings, EachShowingStartsFromTheSettingsOfTheMoment) {
  TtvMain window;
  Start(window);
  HWND first = nullptr;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      first = dlg;
      HWND tree = GetDlgItem(dlg, kPrefsTree);
      // The third top-level page again, the one with the hotkey controls.
      TreeView_SelectItem(tree, TreeView_GetNextSibling(
                                    tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree))));
      // Both changes are cancelled, so the next showing must show neither.
      TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsRecHotkey))->SetHotkey(0x0C52);
      Click(dlg, kPrefsPauseOnMouse);
      Click(dlg, IDCANCEL);
    });
    window.app().Commands.Execute(CmdId::SettingsAct);
    EXPECT_TRUE(driver.Ran());
  }
  // Changed elsewhere meanwhile: a hotkey, and the language where there is another one.
  const uint16_t newRecBefore = window.Hotkeys().NewRecHotkey();
  // Changed on the window directly and not through the dialog; the next showing must pick it up.
  window.Hotkeys().SetNewRecHotkey(0x0C4E);
  TFTLanguage& language = FTLanguage();
  const int languageBefore = language.CurrentLanguage();
  const bool otherLanguage = language.LanguageCount() >= 2;
  if (otherLanguage) {
    language.SetCurrentLanguage(languageBefore == 0 ? 1 : 0);
    window.TranslateUI(false);
  }
  HWND second = nullptr;
  bool firstPage = false, pauseOnMouse = false;
  // Start away from the expected values, so a callback that never ran fails the checks.
  uint16_t rec = 1, newRec = 0;
  std::wstring caption;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      second = dlg;
      // The first page is the one where the save-path box is visible and the hotkey box is hidden.
      firstPage = IsWindowVisible(GetDlgItem(dlg, kPrefsSavePath)) &&
                  !IsWindowVisible(GetDlgItem(dlg, kPrefsRecHotkey));
      pauseOnMouse = IsDlgButtonChecked(dlg, kPrefsPauseOnMouse) == BST_CHECKED;
      rec = TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsRecHotkey))->Hotkey();
      newRec = TVisualHotkeyEdit::From(GetDlgItem(dlg, kPrefsNewRecHotkey))->Hotkey();
      caption = testing::WindowText(dlg);
      Click(dlg, IDCANCEL);
    });
    window.app().Commands.Execute(CmdId::SettingsAct);
    EXPECT_TRUE(driver.Ran());
  }
  // The same HWND on both showings.
  EXPECT_EQ(second, first) << "made once";
  EXPECT_TRUE(firstPage);
  EXPECT_TRUE(pauseOnMouse) << "the cancelled click is gone";
  EXPECT_EQ(rec, window.Hotkeys().RecHotkey());
  EXPECT_EQ(newRec, 0x0C4E);
  EXPECT_EQ(caption, W(window.Texts().Text(txt::SettingsCaption)));
  if (otherLanguage) {
    language.SetCurrentLanguage(languageBefore);
    window.TranslateUI(true);
  }
  // Restores the hotkey the test changed before closing.
  window.Hotkeys().SetNewRecHotkey(newRecBefore);
  Close(window);
}

// The pixel dialog's settings link: the dialog opens on the hotkey page with a balloon at the
// start/stop recording hotkey.
TEST_F(MainWindowSettings, TheSettingsHintOpensTheHotkeyPageWithABalloon) {
  TtvMain window;
  Start(window);
  bool hotkeyPage = false, balloonShown = false, balloonAbove = false;
  std::wstring balloonText;
  {
    testing::DialogDriver driver([&](HWND dlg) {
      hotkeyPage = IsWindowVisible(GetDlgItem(dlg, kPrefsRecHotkey)) &&
                   !IsWindowVisible(GetDlgItem(dlg, kPrefsSavePath));
      // The balloon may appear only after the dialog is up, so messages are pumped until it is
      // visible.
      balloonShown = testing::PumpUntil([] {
        HWND tip = PrefsBalloonWindow();
        return tip && IsWindowVisible(tip);
      });
      if (HWND tip = PrefsBalloonWindow()) {
        wchar_t text[256] = {};
        // The balloon's text lives in its STATIC child, not in its own window text.
        GetWindowTextW(FindWindowExW(tip, nullptr, L"STATIC", nullptr), text, 256);
        balloonText = text;
        // It points at the hotkey box: above it, the tail near the box's right end.
        RECT box{}, at{};
        GetWindowRect(GetDlgItem(dlg, kPrefsRecHotkey), &box);
        GetWindowRect(tip, &at);
        // Above the box means the balloon's bottom is at or over the box's top; the tail is near
        // the box's right end when the balloon spans that edge.
        balloonAbove = at.bottom <= box.top && at.left < box.right && at.right > box.right;
      }
      Click(dlg, IDCANCEL);
    });
    // The checks right after the call expect the dialog to have run and closed by the time
    // SendMessageW returns.
    SendMessageW(window.hwnd(), WM_OPENSETTINGSHINT, 2, 0);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_TRUE(hotkeyPage);
  EXPECT_TRUE(balloonShown);
  EXPECT_EQ(balloonText, W(window.Texts().Text(txt::RecordHotkeyHint)));
  EXPECT_TRUE(balloonAbove);
  // After Cancel, neither the dialog nor its balloon may still exist.
  EXPECT_EQ(PrefsDlgWindow(), nullptr);
  EXPECT_EQ(PrefsBalloonWindow(), nullptr) << "the balloon goes with the dialog";
  Close(window);
}

}  // namespace
}  // namespace tv
