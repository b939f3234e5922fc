/*
 * Checks the hook library shipped beside the executable against its required version text, and
 * checks how a missing file reads and fails to load. It also checks that ShutdownWindows hands its
 * flag set to the exit function installed for testing and returns that function's answer.
 */
#include <gtest/gtest.h>

#include "app/version.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/app/shutdown.h"

namespace tv {
namespace {

TEST(HookLibraryGate, ShippedLibraryHasTheRequiredVersion) {
  EXPECT_EQ(ReadFileVersionText(ExecutableFolder() + L"tvkey.dll"), "1.0.26");
  HookLibrary library;
  EXPECT_TRUE(library.Load(ExecutableFolder()));
}

TEST(HookLibraryGate, MissingFileReadsAsZero) {
  EXPECT_EQ(ReadFileVersionText(ExecutableFolder() + L"no-such-file.dll"), "0.0.0");
  HookLibrary library;
  EXPECT_FALSE(library.Load(ExecutableFolder() + L"no-such-folder\\"));
}

TEST(ShutdownRoutine, CallsExitWindowsWithTheFlags) {
  UINT seenFlags = 0;
  int calls = 0;
  SetExitWindowsForTesting([&](UINT flags, DWORD reason) {
    seenFlags = flags;
    EXPECT_EQ(reason, 0u);
    ++calls;
    return TRUE;
  });
  EXPECT_TRUE(ShutdownWindows(kPowerOffFlags));
  EXPECT_EQ(seenFlags, 0xCu);
  // The second replacement answers FALSE, so ShutdownWindows must report failure; calls totals
  // both invocations.
  SetExitWindowsForTesting([&](UINT flags, DWORD) {
    seenFlags = flags;
    ++calls;
    return FALSE;
  });
  EXPECT_FALSE(ShutdownWindows(kRestartFlags));
  EXPECT_EQ(seenFlags, 0x6u);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tv
