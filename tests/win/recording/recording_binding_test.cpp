// The recorder in the real main window: hook messages go to it while it records and to
// playback otherwise, and every message is stamped with the time it was posted.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "editor/macro_tree_model.h"
#include "win/app/file_version.h"
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"

namespace tv {
namespace {

TEST(HookTime, AMessageThatWaitedInTheQueueKeepsTheTimeItWasPosted) {
  HookTime t;
  // Taken at once: the clock's time.
  EXPECT_EQ(t.Stamp(10'000, 5000, 5010), 10'000u);
  // Waited 300 ms behind a busy thread: moved back by the wait.
  EXPECT_EQ(t.Stamp(10'400, 5100, 5400), 10'100u);
  // Stamps never go backwards, even when the tick counts say so.
  EXPECT_EQ(t.Stamp(10'401, 4000, 5401), 10'100u);
  // The tick count wraps after 49.7 days.
  HookTime wrap;
  EXPECT_EQ(wrap.Stamp(20'000, 0xFFFFFF00u, 0x00000100u), 20'000u - 512u);
  // However long the backlog: a message that waited a minute and a half keeps its time too.
  HookTime backlog;
  EXPECT_EQ(backlog.Stamp(200'000, 10'000, 100'000), 110'000u);
}

TEST(HookTime, TheSystemsMessageTimeShowsTheWaitOfAPostedMessage) {
  HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  WinClock clock;
  PostMessageW(window, WM_HOOKMOVE, 1, 2);
  Sleep(300);  // the thread is busy elsewhere while the message waits
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, window, WM_HOOKMOVE, WM_HOOKMOVE, PM_REMOVE));
  const uint64_t now = clock.NowMs();
  const uint64_t stamp = HookTime().StampCurrentMessage(now);
  EXPECT_LE(stamp, now - 250) << "waited " << now - stamp << " ms";
  DestroyWindow(window);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(RecordingBinding, HookMessagesGoToTheRecorderOnlyWhileItRecords) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  TtvMain window;
  window.UseHookLibrary(library);
  ASSERT_TRUE(window.Create(CommandLine{}));
  int toPlayback = 0;
  window.onHookMessage = [&](UINT, WPARAM, LPARAM) { ++toPlayback; };
  Recorder& recorder = window.Recording().recorder();
  auto post = [&](UINT msg, LONG w, LONG l) {
    PostMessageW(window.hwnd(), msg, static_cast<WPARAM>(w), static_cast<LPARAM>(l));
  };

  post(WM_HOOKMOVE, 5000, 10);
  Pump();
  EXPECT_EQ(toPlayback, 1);
  SetCursorPos(50, 50);
  ASSERT_TRUE(window.app().Commands.Execute(CmdId::RecordAct));
  ASSERT_TRUE(window.app().IsRecording());
  EXPECT_TRUE(window.HookIsOn());
  // Far off the main window (which is not even shown); the program is busy while the user moves
  // and clicks. (Positions left of the primary monitor are decoded in the recorder's own tests:
  // this display has one monitor, and the recorder takes no point off the desktop.)
  post(WM_HOOKMOVE, 1300, 940);
  post(WM_HOOKMOVE, 1400, 940);
  post(WM_HOOKBUTTON, 1, 1);
  post(WM_HOOKBUTTON, 1, 0);
  Sleep(300);
  Pump();
  EXPECT_EQ(toPlayback, 1);
  const MacroDocument& doc = window.app().Document;
  ASSERT_GE(doc.Count(), 3u);
  const TMacroAction& first = doc.At(doc.Count() - 3);
  const TMacroAction& second = doc.At(doc.Count() - 2);
  const TMacroAction& click = doc.At(doc.Count() - 1);
  EXPECT_EQ(first.ActionType(), atMouseMove);
  EXPECT_EQ(first.fParam3, 1300);
  EXPECT_EQ(second.ActionType(), atMouseMove);
  EXPECT_EQ((std::vector<int32_t>{second.fParam1, second.fParam2, second.fParam3, second.fParam4}),
            (std::vector<int32_t>{1300, 940, 1400, 940}));
  // The click where it happened, not where the cursor is by the time the program gets to it.
  EXPECT_EQ(click.ActionType(), atClick);
  EXPECT_EQ((std::vector<int32_t>{click.fParam3, click.fParam4}), (std::vector<int32_t>{1400, 940}));

  window.app().Stop();
  EXPECT_FALSE(window.app().IsRecording());
  EXPECT_FALSE(window.HookIsOn());
  post(WM_HOOKMOVE, 7000, 10);
  Pump();
  EXPECT_EQ(toPlayback, 2);
  EXPECT_FALSE(recorder.Recording());
}

}  // namespace
}  // namespace tv
