// tvinst: waits for the main program to end, then runs the downloaded setup silently (update
// mode) or starts the program again (restart mode). No window, no messages.
//
// Its command line can come from any program, so it only starts what the main program hands
// over: TavolixSetup.exe in one of the program's own download folders with the SHA-256 and size
// the program verified, or tavolix.exe next to itself. The setup is opened once, so that nobody
// can write, replace or delete it; it is checked through that handle, in the place the handle
// really leads to, and started while the handle is still held. Anything else ends it at once,
// before the main program is asked to close.
//
// Exit codes (for tests; nobody waits for them): 0 started, 1 bad arguments or refused,
// 2 the setup is missing or cannot be opened, 3 the main program did not end in time, 4 the
// setup is not the one the program verified.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "update/installer_plan.h"
#include "win/app/file_version.h"
#include "win/app/instance.h"
#include "win/common/wstr.h"
#include "win/update/file_digest.h"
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

// The path a handle really leads to, past links and junctions, in the usual form; empty when the
// system cannot tell.
std::u16string FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= buffer.size()) return {};
  return tv::WithoutLongPathPrefix(tv::U(buffer.data()));
}

// The download folders as given and, where they exist, as their handles really lead.
std::vector<std::u16string> ResolvedFolders(const std::vector<std::u16string>& folders) {
  std::vector<std::u16string> all = folders;
  for (const auto& folder : folders) {
    HANDLE h = CreateFileW(tv::W(folder).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    std::u16string resolved = FinalPath(h);
    CloseHandle(h);
    if (resolved.empty()) continue;
    if (resolved.back() != u'\\') resolved += u'\\';
    all.push_back(resolved);
  }
  return all;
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
  const auto folders = tv::DownloadFolders(tv::LongTempFolder(), programFolder, u3);
  const auto plan = tv::PlanInstaller(args, programFolder, folders);
  if (plan.mode == tv::InstallerPlan::Mode::Refuse) return 1;
  std::wstring file = tv::W(plan.file);
  HANDLE setup = INVALID_HANDLE_VALUE;
  if (plan.mode == tv::InstallerPlan::Mode::Update) {
    // Others may read the setup while it is held, never write, rename or delete it.
    setup = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (setup == INVALID_HANDLE_VALUE) return 2;
    const std::u16string opened = FinalPath(setup);
    const auto digest = tv::HandleDigest(setup);
    if (opened.empty() || !tv::IsDownloadedSetupPath(opened, ResolvedFolders(folders)) ||
        !digest || digest->size != plan.size || digest->hash != plan.hash) {
      CloseHandle(setup);
      return 4;
    }
    file = tv::W(opened);
  } else {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 2;
  }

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
        if (setup != INVALID_HANDLE_VALUE) CloseHandle(setup);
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
  // The setup runs from its image now; until then nobody could have changed the file.
  if (setup != INVALID_HANDLE_VALUE) CloseHandle(setup);
  return 0;
}
