// The global hotkeys in the running main window: registered with the system, pressed for real
// (SendInput) while another program's window has the focus, and handed to an open dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "../test_window.h"
#include "e2e_support.h"
#include "i18n/text_numbers.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"
#include "playback/player.h"
#include "app/command_line.h"
#include "app/messages.h"
#include "hotkeys/global_hotkeys.h"
#include "hotkeys/hotkey_code.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/common/wstr.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"
#include "win_test_support.h"

namespace tv {
namespace {

// The three combinations SetUp gives to recording, new recording and playback; each is Ctrl+Alt
// plus a letter, the only shape PressHotkey can type.
constexpr uint16_t kRec = kHotkeyCtrl | kHotkeyAlt | 'R';
constexpr uint16_t kNewRec = kHotkeyCtrl | kHotkeyAlt | 'N';
constexpr uint16_t kPlay = kHotkeyCtrl | kHotkeyAlt | 'P';

using testing::DrainQuitMessage;

// Whether the combination is free: another registration of it succeeds (and is undone).
bool Free(uint16_t code) {
  // The hotkey code is split into its modifier flags and virtual key, then mapped to the MOD_
  // flags RegisterHotKey takes.
  const HotkeyParts p = HotkeyToParts(code);
  UINT modifiers = (p.ctrl ? MOD_CONTROL : 0) | (p.alt ? MOD_ALT : 0) | (p.shift ? MOD_SHIFT : 0);
  // The registration is tied to no window and uses the id 0x3FFF; it fails when some registration
  // already holds the combination, which here means the program's own.
  if (!RegisterHotKey(nullptr, 0x3FFF, modifiers, p.key)) return false;
  // It is undone at once, so probing a combination never leaves it held.
  UnregisterHotKey(nullptr, 0x3FFF);
  return true;
}

// Types the combination as real keyboard input: Ctrl and Alt down, the key down and up, then Alt
// and Ctrl released in reverse order.
void PressHotkey(uint16_t code) {
  const HotkeyParts p = HotkeyToParts(code);
  auto key = [](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
  };
  INPUT inputs[] = {key(VK_CONTROL, false), key(VK_MENU, false), key(p.key, false),
                    key(p.key, true),       key(VK_MENU, true),  key(VK_CONTROL, true)};
  // The six events always hold Ctrl and Alt and never Shift, so a code of any other shape would
  // type a different combination; the check fails the test before anything is sent.
  ASSERT_TRUE(p.ctrl && p.alt && !p.shift);
  // SendInput returns how many events it inserted; fewer than six means the input was blocked.
  ASSERT_EQ(SendInput(6, inputs, sizeof(INPUT)), 6u);
}

// A window of "another program": its own thread, in front.
class OtherProgram {
 public:
  // The window is created and its loop runs on a thread of its own, so the foreground window
  // belongs to a thread other than the main window's.
  OtherProgram()
      : thread_([this] {
          testing::TestWindow window(L"TvHotkeyOtherProgram", L"other", {300, 300, 600, 500},
                                     RGB(200, 220, 240));
          // hwnd_ is atomic because the constructor, on the test thread, polls it while this
          // thread sets it.
          hwnd_ = window.hwnd();
          SetForegroundWindow(hwnd_);
          MSG msg;
          while (!stop_ && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        }) {
    // The test thread's messages keep being handled while it waits for the window, and the window
    // is brought to the front once more from this thread.
    testing::PumpUntil([this] { return hwnd_.load() != nullptr; });
    SetForegroundWindow(hwnd_);
  }
  ~OtherProgram() {
    // Setting stop_ alone does not wake GetMessageW; the posted WM_NULL makes it return, the loop
    // sees the flag, and the thread can be joined.
    stop_ = true;
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::atomic<HWND> hwnd_{nullptr};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class MainWindowHotkeys : public ::testing::Test {
 protected:
  // The hotkeys are assigned only after Create and with the settings file in a fresh temporary
  // folder, so each test starts with these three combinations.
  void SetUp() override {
    ASSERT_TRUE(library_.Load(ExecutableFolder()));
    window_.UseHookLibrary(library_);
    window_.UseSettingsFile(U(settingsFolder_.File(L"config.xml")));
    ASSERT_TRUE(window_.Create(CommandLine{}));
    window_.ShowMainWindow();
    window_.Hotkeys().SetRecHotkey(kRec);
    window_.Hotkeys().SetNewRecHotkey(kNewRec);
    window_.Hotkeys().SetPlayHotkey(kPlay);
  }
  void TearDown() override {
    // Recording is stopped and the document marked unchanged before the window is destroyed, so
    // closing it does not stop on a question; DrainQuitMessage then removes the WM_QUIT the window
    // posted.
    if (window_.app().IsRecording()) window_.app().Stop();
    window_.app().Document.SetModified(false);
    if (window_.hwnd()) DestroyWindow(window_.hwnd());
    DrainQuitMessage();
  }

  tve2e::TempFolder settingsFolder_;
  HookLibrary library_;
  TtvMain window_;
};

TEST_F(MainWindowHotkeys, TheySwitchRecordingWhileAnotherProgramHasTheFocus) {
  // While the program holds a combination, a second registration fails, so Free reports false for
  // all three.
  EXPECT_FALSE(Free(kRec));
  EXPECT_FALSE(Free(kNewRec));
  EXPECT_FALSE(Free(kPlay));
  // A code of 0 clears the play hotkey, and the combination becomes free again.
  window_.Hotkeys().SetPlayHotkey(0);
  EXPECT_TRUE(Free(kPlay)) << "a cleared hotkey is given back";

  OtherProgram other;
  ASSERT_TRUE(testing::PumpUntil([&] { return GetForegroundWindow() == other.hwnd(); }));
  // After each press the test pumps messages until the state changes, because the hotkey message
  // reaches the main window only through this thread's queue.
  PressHotkey(kRec);
  ASSERT_TRUE(testing::PumpUntil([&] { return window_.app().IsRecording(); }));
  // The new-recording hotkey stops a running recording; a second press, with nothing recording,
  // starts a new one.
  PressHotkey(kNewRec);
  ASSERT_TRUE(testing::PumpUntil([&] { return !window_.app().IsRecording(); }));
  EXPECT_EQ(window_.LastBalloon(), window_.Texts().Text(txt::RecordingStopped))
      << "told in a balloon";
  window_.app().Document.SetModified(false);  // no question before the new recording
  PressHotkey(kNewRec);
  EXPECT_TRUE(testing::PumpUntil([&] { return window_.app().IsRecording(); }));
  PressHotkey(kRec);
  EXPECT_TRUE(testing::PumpUntil([&] { return !window_.app().IsRecording(); }));
}

// Registration at start stays silent; the tray's tooltip names the hotkey that does nothing,
// until the combination is the program's after all.
TEST_F(MainWindowHotkeys, AHotkeyHeldElsewhereIsNamedInTheTrayTooltip) {
  // A registration under a separate id takes Ctrl+Alt+Q first, so the program's attempt to use it
  // for playback is refused.
  constexpr uint16_t kHeld = kHotkeyCtrl | kHotkeyAlt | 'Q';
  constexpr int kOtherId = 0x3FFE;
  ASSERT_TRUE(RegisterHotKey(nullptr, kOtherId, MOD_CONTROL | MOD_ALT, 'Q'));
  window_.Hotkeys().SetPlayHotkey(kHeld);
  window_.app().Refresh();
  // The note the tooltip should carry: the hotkey's name followed by its combination in brackets.
  const std::u16string note =
      HotkeyName(window_.Texts(), 2) + u" (" +
      HotkeyToText(kHeld, CurrentSharedTexts(), &SystemKeyNames()) + u")";
  EXPECT_TRUE(testing::PumpUntil([&] {
    return window_.TrayTip().find(note) != std::u16string::npos;
  })) << W(window_.TrayTip());
  // Only the first ten characters of the HotkeysNotActive text are looked for in the tooltip.
  EXPECT_NE(window_.TrayTip().find(window_.Texts().Text(txt::HotkeysNotActive).substr(0, 10)),
            std::u16string::npos);

  // Once the other registration is gone, RetryRefused tries the refused combination again and the
  // tooltip loses the note.
  UnregisterHotKey(nullptr, kOtherId);
  window_.Hotkeys().RetryRefused();
  window_.app().Refresh();
  EXPECT_TRUE(testing::PumpUntil([&] {
    return window_.TrayTip().find(note) == std::u16string::npos;
  })) << W(window_.TrayTip());
  EXPECT_FALSE(Free(kHeld)) << "the program holds it now";
}

TEST_F(MainWindowHotkeys, ARecordingStartedOutOfSightNamesTheKeyThatStopsIt) {
  // With the window minimized, the balloon for the started recording must begin with "Press " and
  // name Ctrl and R.
  ShowWindow(window_.hwnd(), SW_MINIMIZE);
  PressHotkey(kRec);
  ASSERT_TRUE(testing::PumpUntil([&] { return window_.app().IsRecording(); }));
  const std::u16string balloon = window_.LastBalloon();
  EXPECT_NE(balloon.find(u"Ctrl"), std::u16string::npos) << W(balloon);
  EXPECT_NE(balloon.find(u"R"), std::u16string::npos) << W(balloon);
  EXPECT_EQ(balloon.rfind(u"Press ", 0), 0u) << W(balloon);
  PressHotkey(kRec);
  EXPECT_TRUE(testing::PumpUntil([&] { return !window_.app().IsRecording(); }));
}

TEST_F(MainWindowHotkeys, AnOpenDialogGetsTheRecordingHotkey) {
  // A dialog of the program, owned by the main window and active.
  testing::TestWindow dialog(L"TvHotkeyDialog", L"dialog", {200, 200, 500, 400}, RGB(240, 240, 240),
                             WS_POPUP | WS_CAPTION);
  // GWLP_HWNDPARENT on a top-level window sets its owner, making the test window a dialog owned by
  // the main window.
  SetWindowLongPtrW(dialog.hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window_.hwnd()));
  ShowWindow(dialog.hwnd(), SW_SHOW);
  SetForegroundWindow(dialog.hwnd());
  ASSERT_TRUE(testing::PumpUntil([&] { return GetActiveWindow() == dialog.hwnd(); }));
  int dialogHotkeys = 0;
  PressHotkey(kRec);
  // A loop of its own, for up to 15 seconds, counts WM_DLGHOTKEY messages to the dialog while
  // dispatching everything else; Sleep keeps it from spinning.
  const ULONGLONG end = GetTickCount64() + 15000;
  while (dialogHotkeys == 0 && GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == dialog.hwnd() && msg.message == WM_DLGHOTKEY) ++dialogHotkeys;
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  // Exactly one message is expected, and recording must not have started: the hotkey went to the
  // dialog instead.
  EXPECT_EQ(dialogHotkeys, 1);
  EXPECT_FALSE(window_.app().IsRecording());
}

// While a macro plays the play hotkey belongs to the program in front; afterwards it is the
// player's again.
TEST_F(MainWindowHotkeys, ThePlayHotkeyIsGivenBackWhileAMacroPlays) {
  tve2e::TempFolder folder;
  // The macro sleeps for 60000 ms, so playback lasts until StopAct ends it.
  const std::wstring macro = testing::WriteSleepMacro(folder, 60000);  // ended by Stop
  ASSERT_FALSE(macro.empty());
  window_.Documents().OpenDocument(U(macro));
  ASSERT_FALSE(window_.app().Document.IsEmpty());

  // The player's loop runs on this thread: another one watches the registration and stops it.
  std::atomic<bool> freedWhilePlaying{false};
  HWND main = window_.hwnd();
  // The watcher probes the play combination every 20 ms for up to 15 seconds and then posts
  // StopAct in either case, so Execute below always returns.
  std::thread watcher([&] {
    const ULONGLONG end = GetTickCount64() + 15000;
    while (!freedWhilePlaying && GetTickCount64() < end) {
      if (Free(kPlay)) freedWhilePlaying = true;
      Sleep(20);
    }
    PostMessageW(main, WM_COMMAND, kCommandIdBase + static_cast<UINT>(CmdId::StopAct), 0);
  });
  // Execute does not return until playback ends, because the player's loop runs on this thread and
  // handles the posted StopAct.
  window_.app().Commands.Execute(CmdId::PlayAct);
  watcher.join();
  EXPECT_TRUE(freedWhilePlaying);
  EXPECT_FALSE(window_.GetPlayer().Playing());
  // After playback the program registers the combination again, so Free reports false.
  EXPECT_FALSE(Free(kPlay)) << "registered again";
}

}  // namespace
}  // namespace tv
