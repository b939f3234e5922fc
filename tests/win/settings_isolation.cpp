// Every test starts the main window as a new user would: the settings file the program keeps
// in the user's application-data folder (written whenever it ends) is removed before each test,
// so that what one test changed (a ticked "do not ask again", a column) does not reach the
// next.
#include <windows.h>
// windows.h first
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

class FreshSettings final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE)) return;
    DeleteFileW((std::wstring(folder) + L"\\Tavolix\\config.xml").c_str());
  }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return true;
}();

}  // namespace
}  // namespace tv
