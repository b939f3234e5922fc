// Every scenario starts the program as a new user would: the settings file the program keeps
// in the user's application-data folder (written whenever it ends) is removed before each test,
// so that what one scenario changed (a ticked "do not ask again", a column) does not reach the
// next.
#include <windows.h>
// windows.h first
#include <gtest/gtest.h>

#include <string>

namespace tve2e {
namespace {

class FreshSettings final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // The folder the program asks the shell for; the environment names it too.
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    DeleteFileW((std::wstring(folder) + L"\\Tavolix\\config.xml").c_str());
  }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return true;
}();

}  // namespace
}  // namespace tve2e
