// The Windows file system: the same contract as the native one, on real files under Wine.
#include "../core/platform/file_system_contract.h"

#include <windows.h>

#include <thread>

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

}  // namespace
}  // namespace tv
