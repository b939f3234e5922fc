// Program entry: single instance, the hook library gate, the main window and the message loop.
#include <windows.h>
#include <commctrl.h>

#include "app/command_line.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/app/instance.h"
#include "win/shell/main_window.h"
#include "win/common/handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  // Libraries come from the system folder only, never from the program's folder, the current
  // folder or PATH: the libraries the program loads after this point (its hook and language
  // libraries by full path, the system libraries it loads on first use) cannot be planted.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  tv::UniqueKernelHandle mutex(CreateMutexW(nullptr, TRUE, tv::kMutexName));
  const bool firstInstance = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
  const auto args = tv::ProcessArguments();
  if (!firstInstance) {
    tv::ForwardToRunningInstance(args);
    return 0;
  }

  if (!tv::HookLibrary::Instance().Load(tv::ExecutableFolder())) {
    MessageBoxW(nullptr, L"Wrong Hook DLL Version!", L"Tavolix", MB_SYSTEMMODAL | MB_ICONERROR);
    return 1;
  }

  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  auto commandLine = tv::ParseCommandLine(args, tv::FileExistsW, true);
  tv::ResolveCommandLinePaths(commandLine);
  tv::TtvMain mainWindow;
  if (!mainWindow.Create(commandLine)) return 1;
  // Every start-up window exists now: show them in the chosen language.
  mainWindow.TranslateUI(mainWindow.DefaultLanguageFlag());
  mainWindow.ShowAtStart();

  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) break;
    // A message the system could not hand over (Wine fails on a huge WM_COPYDATA from another
    // program) is lost, not the program: only WM_QUIT ends the loop.
    if (got == -1) continue;
    if (mainWindow.TranslateShortcut(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
