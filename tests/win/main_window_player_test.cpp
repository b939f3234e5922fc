// The main window's player with the real clock, hook library and shutdown routine: a file named
// with -run= plays after start, and a completed run powers off or restarts through the shutdown
// routine (replaced here, so that nothing is ever powered off).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "e2e_support.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"
#include "playback/player.h"
#include "test_window.h"
#include "win_test_support.h"
#include "win/app/file_version.h"
#include "win/app/shutdown.h"
#include "win/shell/main_window.h"

namespace tv {
namespace {

TEST(MainWindowPlayer, CompletedRunFromTheCommandLinePowersOffOrRestarts) {
  HookLibrary library;
  ASSERT_TRUE(library.Load(ExecutableFolder()));
  tve2e::TempFolder folder;
  const std::wstring file = testing::WriteSleepMacro(folder);
  struct Case {
    uint16_t switches;
    UINT flags;
  } cases[] = {{kSwShutdown, EWX_POWEROFF | EWX_FORCE}, {kSwRestart, EWX_REBOOT | EWX_FORCE}};
  for (const Case& c : cases) {
    std::vector<UINT> calls;
    SetExitWindowsForTesting([&](UINT flags, DWORD) {
      calls.push_back(flags);
      return TRUE;
    });
    {
      TtvMain window;
      window.UseHookLibrary(library);
      CommandLine cl;
      cl.file = std::u16string(file.begin(), file.end());
      cl.fileFromRun = true;
      cl.switches = kSwRun | c.switches;
      ASSERT_TRUE(window.Create(cl));
      EXPECT_TRUE(testing::PumpUntil([&] { return !calls.empty(); }));
      EXPECT_FALSE(window.GetPlayer().Playing());
      EXPECT_FALSE(window.HookIsOn());
    }
    // Nothing here may ever reach the real call.
    SetExitWindowsForTesting([](UINT, DWORD) { return FALSE; });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.flags);
  }
}

}  // namespace
}  // namespace tv
