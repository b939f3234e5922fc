// The Windows file system: the same contract as the native one, on real files under Wine.
#include "../core/platform/file_system_contract.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "e2e_support.h"
#include "win/platform/win_file_dialogs.h"

namespace tv {
namespace {

TEST(WinFileDialogs, FilterBecomesNulSeparated) {
  EXPECT_EQ(DialogFilter(u"Macros (*.tvx)|*.tvx|All|*.*"),
            std::wstring(L"Macros (*.tvx)\0*.tvx\0All\0*.*\0\0", 30));
}

TEST(WinDesktop, VirtualDesktopIsConsistent) {
  VirtualDesktop d = CurrentVirtualDesktop();
  EXPECT_GE(d.monitorCount, 1);
  EXPECT_LT(d.left, d.right);
  EXPECT_LT(d.top, d.bottom);
  EXPECT_FALSE(LocalDateTimeText().empty());
}

// Another program reading the file (no FILE_SHARE_DELETE, as most programs open files) while the
// save replaces it: a short hold is waited out, a hold that does not end is reported and the old
// file stays as it was.
class WinFileSave : public testing::FileSystemContract {};

TEST_F(WinFileSave, AReaderIsWaitedOutAndOneThatStaysIsReported) {
  Put("a.tvx", "old");
  const std::wstring target = (dir_ / "a.tvx").wstring();
  auto holdTarget = [&] {
    return CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };

  HANDLE reader = holdTarget();
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread release([reader] {
    Sleep(300);
    CloseHandle(reader);
  });
  {
    auto out = fs_->CreateReplacing(Path("a.tvx"));
    Write(*out, "new");
    EXPECT_NO_THROW(out->Commit());
  }
  release.join();
  EXPECT_EQ(Get("a.tvx"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.tvx"});

  reader = holdTarget();
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  {
    auto out = fs_->CreateReplacing(Path("a.tvx"));
    Write(*out, "newer");
    try {
      out->Commit();
      ADD_FAILURE() << "replaced a file another program holds open";
    } catch (const FileError& e) {
      EXPECT_EQ(e.op(), FileError::Op::Replace);
      EXPECT_FALSE(e.reason().empty());
    }
  }
  CloseHandle(reader);
  EXPECT_EQ(Get("a.tvx"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.tvx"});
}

// A program ended in the middle of a save (killed, power gone) leaves the file complete: the old
// content or the new, never none and never a mix; and the next save clears away the temporary
// files that such saves left behind.
TEST_F(WinFileSave, AProgramEndedWhileSavingLeavesOneWholeVersion) {
  constexpr size_t kSize = 8 * 1024 * 1024;
  Put("big.tvx", std::string(kSize, 'A'));
  const std::wstring target = (dir_ / "big.tvx").wstring();
  auto startSaver = [&](tve2e::Process& saver) {
    ASSERT_TRUE(saver.Start(tve2e::BinPath(L"tvsaver.exe"), {target, std::to_wstring(kSize)}));
  };
  for (DWORD round = 0; round < 12; ++round) {
    tve2e::Process saver;
    startSaver(saver);
    Sleep(40 + round * 53 % 400);  // somewhere in the first saves, a different place each round
    TerminateProcess(OpenProcess(PROCESS_TERMINATE, FALSE, saver.Pid()), 9);
    ASSERT_TRUE(saver.WaitExit().has_value());
    const std::string content = Get("big.tvx");
    ASSERT_EQ(content.size(), kSize) << "round " << round;
    const char letter = content.front();
    EXPECT_TRUE(letter == 'A' || letter == 'B' || letter == 'C') << "round " << round;
    EXPECT_EQ(std::count(content.begin(), content.end(), letter), static_cast<ptrdiff_t>(kSize))
        << "a mix of two saves in round " << round;
  }
  {
    // While saves follow each other, the file is there at every moment.
    tve2e::Process saver;
    startSaver(saver);
    int missing = 0;
    for (const ULONGLONG end = GetTickCount64() + 2000; GetTickCount64() < end;)
      if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) ++missing;
    saver.End();
    EXPECT_EQ(missing, 0);
  }
  {
    auto out = fs_->CreateReplacing(Path("big.tvx"));
    Write(*out, "saved");
    out->Commit();
  }
  EXPECT_EQ(Get("big.tvx"), "saved");
  EXPECT_EQ(Names(), std::vector<std::string>{"big.tvx"}) << "temporary files were left";
}

}  // namespace
}  // namespace tv
