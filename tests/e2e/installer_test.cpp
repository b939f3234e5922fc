// tvinst, the update-installer helper, with the real program: it closes the running program,
// waits for it to end, runs the downloaded setup (tvsetup.exe standing in) with the installer
// switches, restarts the program in restart mode, and starts nothing it was not meant to: only
// the setup the program verified (its SHA-256 and size on the command line), held so that
// nobody can change it until it has started.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace tve2e {
namespace {

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(CreateDirectoryW(folder.File(L"TavolixTemp").c_str(), nullptr));
    setup = folder.File(L"TavolixTemp\\TavolixSetup.exe");
    WriteVariant(setup, "verified");
    verified = {setup, Wide(FileSha256Hex(setup)), std::to_wstring(SizeOf(setup))};
  }
  std::optional<DWORD> RunInstaller(const std::vector<std::wstring>& args) {
    return RunHelper(L"tvinst.exe", args);
  }
  EventLogFile SetupLog(const std::wstring& exe) const { return EventLogFile(exe + L".log"); }
  static uint64_t SizeOf(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }
  // The setup with some bytes after its end: it still runs, and its log tells it apart.
  void WriteVariant(const std::wstring& file, const std::string& tail) {
    std::string bytes;
    {
      HANDLE in = CreateFileW(BinPath(L"tvsetup.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(in, INVALID_HANDLE_VALUE);
      char buffer[65536];
      DWORD read = 0;
      while (ReadFile(in, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
      CloseHandle(in);
    }
    bytes += tail;
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
    ASSERT_EQ(written, bytes.size());
  }

  TempFolder folder;
  ScopedVariable temp{L"TEMP", folder.Path().c_str()};
  std::wstring setup;
  // The arguments the program gives for the setup it verified.
  std::vector<std::wstring> verified;
};

TEST_F(Installer, ClosesTheProgramThenRunsTheSetupWithTheInstallerSwitches) {
  Tavolix app;
  ASSERT_TRUE(app.Start());
  ASSERT_NE(app.WaitForMainWindow(), nullptr);
  EXPECT_EQ(RunInstaller(verified), 0u);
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
    code = RunHelper(L"tvinst.exe", verified, 120000);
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
  EXPECT_EQ(RunInstaller(verified), 0u);
  auto started = SetupLog(setup).WaitFor("started");
  ASSERT_TRUE(started) << "the setup did not run";
  EXPECT_EQ(started->Int("program"), 1);
  EXPECT_EQ(StayingProgram::closeRequests, 0);
}

TEST_F(Installer, WithoutARunningProgramTheSetupRunsAtOnce) {
  auto args = verified;
  args.push_back(L"more");
  EXPECT_EQ(RunInstaller(args), 0u);
  ASSERT_TRUE(SetupLog(setup).WaitFor("started"));
}

// A setup put in place of the one the program verified (a copy over it after the download) is
// not run, and the program is not closed for it.
TEST_F(Installer, ASetupThatIsNotTheVerifiedOneIsNotRun) {
  Tavolix app;
  ASSERT_TRUE(app.Start());
  ASSERT_NE(app.WaitForMainWindow(), nullptr);
  // Put over the verified setup: a longer program, and one as long with other bytes; either
  // would run and log if it were started.
  for (const char* tail : {"verified and more", "VERIFIED"}) {
    SCOPED_TRACE(tail);
    WriteVariant(setup, tail);
    ASSERT_NE(Wide(FileSha256Hex(setup)), verified[1]);
    EXPECT_EQ(RunInstaller(verified), 4u);
  }
  EXPECT_TRUE(app.Running()) << "the program was closed for a setup that is not run";
  EXPECT_TRUE(SetupLog(setup).Read().empty()) << "an unverified setup ran";
  app.Close();
  EXPECT_EQ(app.WaitExit(), 0u);
}

// From the moment tvinst has checked the setup until the setup has started, nobody can write,
// replace, rename or delete it: here while tvinst waits for a program that takes its time.
TEST_F(Installer, TheVerifiedSetupCannotBeChangedUntilItRuns) {
  auto program = std::make_unique<StayingProgram>();
  ASSERT_TRUE(program->Ready());
  StayingProgram::closeRequests = 0;
  std::optional<DWORD> code;
  std::atomic<bool> done = false;
  std::thread installer([&] {
    code = RunHelper(L"tvinst.exe", verified, 120000);
    done = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return StayingProgram::closeRequests == 1; }, 60000))
      << "tvinst did not ask the program to close";
  const std::wstring other = folder.File(L"other.exe");
  WriteVariant(other, "planted");
  EXPECT_FALSE(CopyFileW(other.c_str(), setup.c_str(), FALSE)) << "replaced";
  EXPECT_FALSE(MoveFileExW(other.c_str(), setup.c_str(), MOVEFILE_REPLACE_EXISTING)) << "moved over";
  EXPECT_FALSE(DeleteFileW(setup.c_str())) << "deleted";
  EXPECT_FALSE(MoveFileW(setup.c_str(), folder.File(L"moved.exe").c_str())) << "renamed";
  HANDLE w = CreateFileW(setup.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                         FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE) << "opened for writing";
  if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
  // The program ends (its mutex is given up): the verified setup runs.
  program.reset();
  WaitUntil(
      [&] {
        PumpMessages();
        return done.load();
      },
      120000);
  installer.join();
  EXPECT_EQ(code, std::optional<DWORD>(0u));
  auto started = SetupLog(setup).WaitFor("started");
  ASSERT_TRUE(started) << "the setup did not run";
  EXPECT_EQ(static_cast<uint64_t>(started->Int("size")), std::stoull(verified[2]));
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
  const std::wstring& hash = verified[1];
  const std::wstring& size = verified[2];
  for (const std::vector<std::wstring>& args :
       {std::vector<std::wstring>{elsewhere, hash, size},
        {other, hash, size},
        {folder.File(L"TavolixTemp\\..\\TavolixSetup.exe"), hash, size},
        // The setup without what the program verified.
        {setup},
        {setup, hash},
        {setup, L"0123", size},
        // Restart mode only for the program itself; with two arguments it is update mode.
        {other, L"-restart", L"x"},
        {setup, L"-restart", L"x"},
        {BinPath(L"tavolix.exe"), L"-restart"},
        {}}) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : Utf8(args[0]));
    EXPECT_EQ(RunInstaller(args), 1u);
  }
  // The missing setup: nothing to run, the program is left alone.
  ASSERT_TRUE(DeleteFileW(setup.c_str()));
  EXPECT_EQ(RunInstaller(verified), 2u);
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
