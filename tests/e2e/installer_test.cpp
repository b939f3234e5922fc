// tvinst, the update-installer helper, with the real program: it closes the running program,
// waits for it to end, runs the downloaded setup (tvsetup.exe standing in) with the installer
// switches, restarts the program in restart mode, and starts nothing it was not meant to.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "e2e_support.h"

namespace tve2e {
namespace {

// TEMP pointed at a folder of the test while it lives: tvinst takes setups from below it.
class TempVariable {
 public:
  explicit TempVariable(const std::wstring& folder) {
    wchar_t old[32768] = {};
    had_ = GetEnvironmentVariableW(L"TEMP", old, 32768) > 0;
    old_ = old;
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
  }
  ~TempVariable() { SetEnvironmentVariableW(L"TEMP", had_ ? old_.c_str() : nullptr); }

 private:
  bool had_ = false;
  std::wstring old_;
};

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(CreateDirectoryW(folder.File(L"TavolixTemp").c_str(), nullptr));
    setup = folder.File(L"TavolixTemp\\TavolixSetup.exe");
    ASSERT_TRUE(CopyFileW(BinPath(L"tvsetup.exe").c_str(), setup.c_str(), FALSE));
  }
  std::optional<DWORD> RunInstaller(const std::vector<std::wstring>& args) {
    return RunHelper(L"tvinst.exe", args);
  }
  EventLogFile SetupLog(const std::wstring& exe) const { return EventLogFile(exe + L".log"); }

  TempFolder folder;
  TempVariable temp{folder.Path()};
  std::wstring setup;
};

TEST_F(Installer, ClosesTheProgramThenRunsTheSetupWithTheInstallerSwitches) {
  Tavolix app;
  ASSERT_TRUE(app.Start());
  ASSERT_NE(app.WaitForMainWindow(), nullptr);
  EXPECT_EQ(RunInstaller({setup}), 0u);
  // tvinst asked the program to close and waited for it.
  EXPECT_EQ(app.WaitExit(), 0u);
  auto started = SetupLog(setup).WaitFor("started");
  ASSERT_TRUE(started) << "the setup did not run";
  EXPECT_EQ(started->Str("text"), "/QLTUPDATE /NORESTART /VERYSILENT /SP- /NOICONS");
  EXPECT_EQ(started->Int("program"), 0) << "the setup ran while the program was still there";
}

// Stands in for a main program that holds its mutex and does not end when asked to close:
// a window of the main window's class that takes WM_CLOSE and stays.
class StayingProgram {
 public:
  explicit StayingProgram(bool withWindow = true) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TtvMain";
    RegisterClassW(&wc);
    mutex_ = CreateMutexW(nullptr, TRUE, L"Tavolix");
    if (!withWindow) return;
    hwnd_ = CreateWindowW(L"TtvMain", L"Tavolix", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                          wc.hInstance, nullptr);
  }
  ~StayingProgram() {
    if (hwnd_) DestroyWindow(hwnd_);
    UnregisterClassW(L"TtvMain", GetModuleHandleW(nullptr));
    if (mutex_) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  bool Ready() const { return mutex_ != nullptr; }
  static inline int closeRequests = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
      ++closeRequests;
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  HANDLE mutex_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(Installer, AProgramThatDoesNotEndIsNotUpdated) {
  StayingProgram program;
  ASSERT_TRUE(program.Ready());
  StayingProgram::closeRequests = 0;
  std::optional<DWORD> code;
  std::atomic<bool> done = false;
  std::thread installer([&] {
    code = RunHelper(L"tvinst.exe", {setup}, 120000);
    done = true;
  });
  // The close request is answered here; then tvinst waits its 30 seconds for the mutex.
  WaitUntil(
      [&] {
        PumpMessages();
        return done.load();
      },
      120000);
  installer.join();
  EXPECT_EQ(StayingProgram::closeRequests, 1);
  EXPECT_EQ(code, std::optional<DWORD>(3u)) << "tvinst did not give up";
  EXPECT_TRUE(SetupLog(setup).Read().empty()) << "the setup ran beside the program";
}

TEST_F(Installer, AProgramWithoutItsWindowIsNotWaitedFor) {
  StayingProgram program(false);
  ASSERT_TRUE(program.Ready());
  StayingProgram::closeRequests = 0;
  EXPECT_EQ(RunInstaller({setup}), 0u);
  auto started = SetupLog(setup).WaitFor("started");
  ASSERT_TRUE(started) << "the setup did not run";
  EXPECT_EQ(started->Int("program"), 1);
  EXPECT_EQ(StayingProgram::closeRequests, 0);
}

TEST_F(Installer, WithoutARunningProgramTheSetupRunsAtOnce) {
  EXPECT_EQ(RunInstaller({setup, L"more"}), 0u);
  ASSERT_TRUE(SetupLog(setup).WaitFor("started"));
}

TEST_F(Installer, StartsNothingElse) {
  // A program outside the download folders, a setup of another name, a path that climbs out,
  // and restart mode for something that is not the program.
  const std::wstring elsewhere = folder.File(L"TavolixSetup.exe");
  ASSERT_TRUE(CopyFileW(setup.c_str(), elsewhere.c_str(), FALSE));
  const std::wstring other = folder.File(L"TavolixTemp\\other.exe");
  ASSERT_TRUE(CopyFileW(setup.c_str(), other.c_str(), FALSE));
  Tavolix app;
  ASSERT_TRUE(app.Start());
  ASSERT_NE(app.WaitForMainWindow(), nullptr);
  for (const std::vector<std::wstring>& args : {std::vector<std::wstring>{elsewhere},
                                                {other},
                                                {folder.File(L"TavolixTemp\\..\\TavolixSetup.exe")},
                                                {other, L"-restart", L"x"},
                                                {setup, L"-restart", L"x"},
                                                {}}) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : Utf8(args[0]));
    EXPECT_EQ(RunInstaller(args), 1u);
  }
  // The missing setup: nothing to run, the program is left alone.
  ASSERT_TRUE(DeleteFileW(setup.c_str()));
  EXPECT_EQ(RunInstaller({setup}), 2u);
  EXPECT_TRUE(app.Running()) << "the program was closed for nothing";
  EXPECT_TRUE(SetupLog(elsewhere).Read().empty());
  EXPECT_TRUE(SetupLog(other).Read().empty());
  app.Close();
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Installer, RestartModeStartsTheProgramAgain) {
  Tavolix app;
  ASSERT_TRUE(app.Start());
  HWND first = app.WaitForMainWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RunInstaller({BinPath(L"tavolix.exe"), L"-restart", L"now"}), 0u);
  EXPECT_EQ(app.WaitExit(), 0u);
  // The program started again is a first instance with a window of its own.
  HWND again = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    again = FindWindowW(L"TtvMain", nullptr);
    return again != nullptr && again != first && IsWindowVisible(again);
  })) << "the program was not started again";
  DWORD pid = 0;
  GetWindowThreadProcessId(again, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  PostMessageW(again, WM_CLOSE, 0, 0);
  if (process) {
    if (WaitForSingleObject(process, kDeadlineMs) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
  }
  EXPECT_TRUE(WaitUntil([&] { return FindWindowW(L"TtvMain", nullptr) == nullptr; }));
}

}  // namespace
}  // namespace tve2e
