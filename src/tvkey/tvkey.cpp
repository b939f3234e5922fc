// The hook library: watches the user's mouse system-wide with low-level hooks and posts one
// message per event to the target window, and can hold back the user's keyboard and mouse
// buttons. The hooks live on a thread of the library's own that does nothing but pump messages,
// so a busy program thread can never make Windows time out and drop them. Input that carries
// one of the program's markers in dwExtraInfo is neither reported nor blocked.
#include <windows.h>

#include <atomic>

#include "app/messages.h"
#include "input/input_codes.h"
#include "input/markers.h"

namespace {

HMODULE g_module = nullptr;
std::atomic<HWND> g_target{nullptr};
std::atomic<bool> g_blockKeys{false};
std::atomic<bool> g_blockMouse{false};
std::atomic<LONG> g_lastId{0};
// Messages that could not be posted (the target's queue was full) since the hooks were set.
std::atomic<LONG> g_lost{0};

CRITICAL_SECTION g_lock;  // serialises starting and stopping the hook thread
HANDLE g_thread = nullptr;
DWORD g_threadId = 0;
HHOOK g_mouseHook = nullptr;
HHOOK g_keyHook = nullptr;
HANDLE g_ready = nullptr;
std::atomic<bool> g_hooksOk{false};
// The last point reported in a move message (hook thread only): a button message carries no
// point, so the receiver takes the last reported one, which must be where the button went.
POINT g_reported{};
bool g_anyReported = false;

void Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND target = g_target.load();
  if (target && !PostMessageW(target, msg, wParam, lParam)) g_lost.fetch_add(1);
}

// x as its 32 bits in the unsigned wParam, y sign-extended in the signed lParam: the numbers a
// 32-bit build posts, also for a position left of or above the primary monitor.
void PostMove(POINT pt) {
  Post(tv::WM_HOOKMOVE, static_cast<WPARAM>(static_cast<DWORD>(pt.x)), static_cast<LPARAM>(pt.y));
  g_reported = pt;
  g_anyReported = true;
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    if (!tv::IsOwnInputMarker(info->dwExtraInfo)) {
      int button = 0;
      bool pressed = false;
      switch (wParam) {
        case WM_MOUSEMOVE:
          PostMove(info->pt);
          break;
        case WM_LBUTTONDOWN:
          button = VK_LBUTTON;
          pressed = true;
          break;
        case WM_LBUTTONUP: button = VK_LBUTTON; break;
        case WM_RBUTTONDOWN:
          button = VK_RBUTTON;
          pressed = true;
          break;
        case WM_RBUTTONUP: button = VK_RBUTTON; break;
        case WM_MBUTTONDOWN:
          button = VK_MBUTTON;
          pressed = true;
          break;
        case WM_MBUTTONUP: button = VK_MBUTTON; break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
          button = HIWORD(info->mouseData) == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1;
          pressed = wParam == WM_XBUTTONDOWN;
          break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
          auto distance = static_cast<short>(HIWORD(info->mouseData));
          Post(tv::WM_HOOKWHEEL,
               wParam == WM_MOUSEWHEEL ? tv::kWheelVertical : tv::kWheelHorizontal,
               static_cast<LPARAM>(distance));
          break;
        }
        default: break;
      }
      if (button != 0) {
        if (!g_anyReported || g_reported.x != info->pt.x || g_reported.y != info->pt.y)
          PostMove(info->pt);
        Post(tv::WM_HOOKBUTTON, static_cast<WPARAM>(button), pressed ? 1 : 0);
        if (g_blockMouse.load()) return 1;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_blockKeys.load()) {
    const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (!tv::IsOwnInputMarker(info->dwExtraInfo)) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI HookThread(LPVOID) {
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // create the message queue
  g_anyReported = false;
  g_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, g_module, 0);
  g_keyHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, g_module, 0);
  g_hooksOk = g_mouseHook != nullptr && g_keyHook != nullptr;
  SetEvent(g_ready);
  if (g_hooksOk) {
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (g_mouseHook) UnhookWindowsHookEx(g_mouseHook);
  if (g_keyHook) UnhookWindowsHookEx(g_keyHook);
  g_mouseHook = g_keyHook = nullptr;
  return 0;
}

// Both called with g_lock held.
bool EnsureThread() {
  if (g_thread) return g_hooksOk.load();
  ResetEvent(g_ready);
  g_thread = CreateThread(nullptr, 0, HookThread, nullptr, 0, &g_threadId);
  if (!g_thread) return false;
  HANDLE waits[2] = {g_ready, g_thread};
  WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  if (!g_hooksOk.load()) {
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    g_thread = nullptr;
    return false;
  }
  return true;
}

void StopThreadIfIdle() {
  if (!g_thread || g_target.load() || g_blockKeys.load() || g_blockMouse.load()) return;
  PostThreadMessageW(g_threadId, WM_QUIT, 0, 0);
  WaitForSingleObject(g_thread, INFINITE);
  CloseHandle(g_thread);
  g_thread = nullptr;
  g_threadId = 0;
}

int SetBlocking(std::atomic<bool>& flag, int on) {
  EnterCriticalSection(&g_lock);
  int result = 1;
  if (on) {
    flag = true;
    if (!EnsureThread()) {
      flag = false;
      result = 0;
    }
  } else {
    flag = false;
    StopThreadIfIdle();
  }
  LeaveCriticalSection(&g_lock);
  return result;
}

}  // namespace

// The exports carry their plain names in both builds: the compiler decorates __stdcall names
// only for 32-bit x86 (SetHook@4), and the library is linked with --kill-at, which takes that
// decoration off the export names.
extern "C" {

// Starts reporting input to `target`. Returns a positive id, or 0 when the hooks could not be
// installed.
__declspec(dllexport) int __stdcall SetHook(HWND target) {
  EnterCriticalSection(&g_lock);
  g_target = target;
  int id = 0;
  g_lost = 0;
#ifdef TVKEY_REFUSE_HOOKS
  const bool refused = true;
#else
  const bool refused = false;
#endif
  if (target && !refused && EnsureThread()) {
    id = static_cast<int>(++g_lastId & 0x7FFFFFFF);
    if (id == 0) id = static_cast<int>(++g_lastId & 0x7FFFFFFF);
  } else {
    g_target = nullptr;
  }
  LeaveCriticalSection(&g_lock);
  return id;
}

// How many reports could not be posted since SetHook: the receiver did not keep up and its
// queue was full.
__declspec(dllexport) int __stdcall LostMessages() { return static_cast<int>(g_lost.load()); }

__declspec(dllexport) int __stdcall RemoveHook() {
  EnterCriticalSection(&g_lock);
  g_target = nullptr;
  StopThreadIfIdle();
  LeaveCriticalSection(&g_lock);
  return 1;
}

__declspec(dllexport) int __stdcall DoBlockKeys(int on) { return SetBlocking(g_blockKeys, on); }

__declspec(dllexport) int __stdcall DoBlockMouseKeys(int on) {
  return SetBlocking(g_blockMouse, on);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      DisableThreadLibraryCalls(instance);
      InitializeCriticalSection(&g_lock);
      g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      break;
    case DLL_PROCESS_DETACH:
      // Unloaded while hooks run: release every block at once and take the hooks down; the
      // thread cannot be waited for under the loader lock, and its code is about to go away.
      g_target = nullptr;
      g_blockKeys = false;
      g_blockMouse = false;
      if (reserved == nullptr && g_thread) {
        if (g_mouseHook) UnhookWindowsHookEx(g_mouseHook);
        if (g_keyHook) UnhookWindowsHookEx(g_keyHook);
        TerminateThread(g_thread, 0);
        CloseHandle(g_thread);
        g_thread = nullptr;
      }
      if (reserved == nullptr) {
        if (g_ready) CloseHandle(g_ready);
        DeleteCriticalSection(&g_lock);
      }
      break;
    default: break;
  }
  return TRUE;
}
