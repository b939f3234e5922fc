// tvinst: waits for the main program to end, then runs the downloaded setup silently (update
// mode) or starts the program again (restart mode). No window, no messages.
//
// Its command line can come from any program, so it only starts what the main program hands
// over: TavolixSetup.exe in one of the program's own download folders, or tavolix.exe next to
// itself. Anything else ends it at once, before the main program is asked to close.
//
// Exit codes (for tests; nobody waits for them): 0 started, 1 bad arguments or refused,
// 2 the setup is missing, 3 the main program did not end in time.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "update/installer_plan.h"
#include "win/app/file_version.h"
#include "win/app/instance.h"
#include "win/common/wstr.h"
#include "win/update/update_folders.h"

namespace {

std::u16string FullPath(const std::wstring& path) {
  std::vector<wchar_t> buffer(32768);
  DWORD n =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (n == 0 || n >= buffer.size()) return {};
  return tv::U(buffer.data());
}

std::u16string Environment(const wchar_t* name) {
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
  return (n == 0 || n >= buffer.size()) ? std::u16string() : tv::U(buffer.data());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 1;
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tv::U(argv[i]));
  LocalFree(argv);
  if (args.empty()) return 1;
  args[0] = FullPath(tv::W(args[0]));

  const std::u16string programFolder = tv::U(tv::ExecutableFolder());
  const std::u16string u3 = Environment(L"U3_DEVICE_SERIAL").empty()
                                ? std::u16string()
                                : Environment(L"U3_APP_DATA_PATH");
  const auto plan = tv::PlanInstaller(args, programFolder,
                                      tv::DownloadFolders(tv::LongTempFolder(), programFolder, u3));
  if (plan.mode == tv::InstallerPlan::Mode::Refuse) return 1;
  const std::wstring file = tv::W(plan.file);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 2;

  HANDLE mutex = OpenMutexW(SYNCHRONIZE, TRUE, tv::kMutexName);
  if (mutex) {
    if (HWND main = FindWindowW(tv::kMainWindowClass, nullptr)) {
      // Returns once the window has handled the request (its questions answered); a program
      // that no longer handles messages does not keep this one waiting.
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 0x7FFFFFFF, &ignored);
      const DWORD waited = WaitForSingleObject(mutex, 30000);
      if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return 3;
      }
      ReleaseMutex(mutex);
    }
    // The program started next must be able to take the mutex as a first instance.
    CloseHandle(mutex);
  }
  Sleep(1000);  // the ended program's files are released
  const std::wstring parameters = tv::W(plan.parameters);
  ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                nullptr, SW_SHOWNORMAL);
  return 0;
}
