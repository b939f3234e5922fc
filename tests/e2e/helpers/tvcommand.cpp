// Test helper: runs commands of the running program as its menus would, and presses keys in its
// macro tree.
//   tvcommand.exe [--wait SECONDS] [--hidden] STEP...
// Steps, in order:
//   NAME        a command of the main window by its name (DelAct, FindRepAct, OptimizeAct,
//               EditSelectAllAct, SaveAct, Insert...Act, EditDlgAct, EditSelDlgAct, AboutAct,
//               PinAct, PlayAct, PlayPosAct, PauseAct, StopAct, RecAppendAct):
//               WM_COMMAND to the main window
//   key:VK      a key (hex or decimal virtual-key code) pressed in the macro tree's list
//   dlgkey:VK   a key pressed in the focused control of the program's dialog (waits for one)
//   sleep:MS    pause
//   msg:M:W     window message M (hex or decimal) with wParam W posted to the main window
//   tray:EVENT  a notification of the tray icon (0x205 right button up, 0x203 double click,
//               0x405 balloon click), posted to its hidden window
//   tab:N       the command bar's tab N (0 the first), by turning the wheel over the tabs
//   appmenu     opens the command bar's application menu (a press on its button)
//   hover:ID    the pointer onto the command bar's button of command ID (CmdId, decimal), where
//               its tooltip shows
//   width:PX    the main window PX pixels wide
// Waits for the main window (class TtvMain) first; a hidden one (in the tray) counts with
// --hidden. Exit code 0 when every step was sent, 1 when no main window came, 2 for a step it does
// not understand.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "app/commands.h"
#include "shell/ribbon_commands.h"

namespace {

// TtvMain's command ids start here (win/shell/main_window.h).
constexpr UINT kCommandIdBase = 1000;

struct Named {
  const wchar_t* name;
  tv::CmdId id;
};
const Named kCommands[] = {
    {L"DelAct", tv::CmdId::DelAct},
    {L"FindRepAct", tv::CmdId::FindRepAct},
    {L"OptimizeAct", tv::CmdId::OptimizeAct},
    {L"EditSelectAllAct", tv::CmdId::EditSelectAllAct},
    {L"SaveAct", tv::CmdId::SaveAct},
    {L"EditCopyAct", tv::CmdId::EditCopyAct},
    {L"NewAct", tv::CmdId::NewAct},
    {L"EditPasteAct", tv::CmdId::EditPasteAct},
    {L"ExportAct", tv::CmdId::ExportAct},
    {L"InsertClickAct", tv::CmdId::InsertClickAct},
    {L"InsertWheelAct", tv::CmdId::InsertWheelAct},
    {L"InsertMoveAct", tv::CmdId::InsertMoveAct},
    {L"InsertKeyAct", tv::CmdId::InsertKeyAct},
    {L"InsertCharsAct", tv::CmdId::InsertCharsAct},
    {L"InsertSleepAct", tv::CmdId::InsertSleepAct},
    {L"InsertPixelAct", tv::CmdId::InsertPixelAct},
    {L"EditDlgAct", tv::CmdId::EditDlgAct},
    {L"EditSelDlgAct", tv::CmdId::EditSelDlgAct},
    {L"StopAct", tv::CmdId::StopAct},
    {L"PlayAct", tv::CmdId::PlayAct},
    {L"PauseAct", tv::CmdId::PauseAct},
    {L"PlayPosAct", tv::CmdId::PlayPosAct},
    {L"RecAppendAct", tv::CmdId::RecAppendAct},
    {L"SettingsAct", tv::CmdId::SettingsAct},
    {L"AboutAct", tv::CmdId::AboutAct},
    {L"PinAct", tv::CmdId::PinAct},
};

HWND TreeList(HWND main) {
  HWND host = FindWindowExW(main, nullptr, L"TvMacroTree", nullptr);
  return host ? FindWindowExW(host, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int waitSeconds = 30;
  int first = 1;
  if (argc > 2 && std::wstring(argv[1]) == L"--wait") {
    waitSeconds = _wtoi(argv[2]);
    first = 3;
  }
  bool hidden = false;
  if (argc > first && std::wstring(argv[first]) == L"--hidden") {
    hidden = true;
    ++first;
  }
  HWND main = nullptr;
  for (int i = 0; i < waitSeconds * 10 && !main; ++i) {
    main = FindWindowW(L"TtvMain", nullptr);
    if (!main || (!hidden && !IsWindowVisible(main))) {
      main = nullptr;
      Sleep(100);
    }
  }
  if (!main) return 1;
  for (int i = first; i < argc; ++i) {
    std::wstring step = argv[i];
    if (step.rfind(L"key:", 0) == 0) {
      UINT vk = static_cast<UINT>(wcstoul(step.c_str() + 4, nullptr, 0));
      HWND list = TreeList(main);
      PostMessageW(list ? list : main, WM_KEYDOWN, vk, 1);
      PostMessageW(list ? list : main, WM_KEYUP, vk, 0xC0000001);
    } else if (step.rfind(L"dlgkey:", 0) == 0) {
      UINT vk = static_cast<UINT>(wcstoul(step.c_str() + 7, nullptr, 0));
      const DWORD thread = GetWindowThreadProcessId(main, nullptr);
      HWND focus = nullptr;
      for (int t = 0; t < 100 && !focus; ++t) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        HWND active = GetGUIThreadInfo(thread, &info) ? info.hwndActive : nullptr;
        // A control of the dialog, once the dialog has given it the focus.
        if (active && active != main && info.hwndFocus != active) focus = info.hwndFocus;
        if (!focus) Sleep(100);
      }
      if (!focus) return 1;
      PostMessageW(focus, WM_KEYDOWN, vk, 1);
      PostMessageW(focus, WM_KEYUP, vk, 0xC0000001);
    } else if (step.rfind(L"tray:", 0) == 0) {
      HWND tray = nullptr;
      DWORD mainPid = 0;
      GetWindowThreadProcessId(main, &mainPid);
      while ((tray = FindWindowExW(nullptr, tray, L"TTrayIconEx", nullptr)) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(tray, &pid);
        if (pid == mainPid) break;
      }
      if (!tray) return 2;
      PostMessageW(tray, WM_USER + 1, 0,
                   static_cast<LPARAM>(wcstoul(step.c_str() + 5, nullptr, 0)));
    } else if (step.rfind(L"msg:", 0) == 0) {
      wchar_t* end = nullptr;
      const UINT msg = static_cast<UINT>(wcstoul(step.c_str() + 4, &end, 0));
      const WPARAM wParam = end && *end == L':' ? wcstoul(end + 1, nullptr, 0) : 0;
      PostMessageW(main, msg, wParam, 0);
    } else if (step.rfind(L"tab:", 0) == 0 || step == L"appmenu") {
      HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
      if (!bar) return 2;
      if (step == L"appmenu") {
        PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        continue;
      }
      RECT r{};
      GetWindowRect(bar, &r);
      // Back to the first tab, then N steps on.
      const LPARAM at = MAKELPARAM(r.left + 3, r.top + 3);
      for (int t = 0; t < 5; ++t) PostMessageW(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at);
      for (int t = _wtoi(step.c_str() + 4); t > 0; --t)
        PostMessageW(bar, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    } else if (step.rfind(L"hover:", 0) == 0) {
      HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
      DWORD_PTR answer = 0;
      if (!bar || !SendMessageTimeoutW(bar, tv::kRibbonCommandPoint,
                                       static_cast<WPARAM>(_wtoi(step.c_str() + 6)), 0,
                                       SMTO_ABORTIFHUNG, 5000, &answer) ||
          static_cast<LONG_PTR>(answer) == -1)
        return 2;
      POINT p{static_cast<SHORT>(LOWORD(answer)), static_cast<SHORT>(HIWORD(answer))};
      ClientToScreen(bar, &p);
      // Onto the button from beside it, as a hand moves.
      SetCursorPos(p.x - 4, p.y - 4);
      Sleep(100);
      SetCursorPos(p.x, p.y);
    } else if (step.rfind(L"width:", 0) == 0) {
      RECT r{};
      GetWindowRect(main, &r);
      SetWindowPos(main, nullptr, 0, 0, _wtoi(step.c_str() + 6), r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (step.rfind(L"sleep:", 0) == 0) {
      Sleep(static_cast<DWORD>(_wtoi(step.c_str() + 6)));
    } else {
      bool found = false;
      for (const auto& c : kCommands) {
        if (step != c.name) continue;
        PostMessageW(main, WM_COMMAND, kCommandIdBase + static_cast<UINT>(c.id), 0);
        found = true;
      }
      if (!found) return 2;
    }
  }
  return 0;
}
