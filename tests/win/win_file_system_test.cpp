// The Windows file system: the same contract as the native one, on real files under Wine.
#include "../core/platform/file_system_contract.h"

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

}  // namespace
}  // namespace tv
