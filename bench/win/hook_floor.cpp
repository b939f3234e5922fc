// The floor of the recording benchmark: a window program that sets the hook library on its
// (hidden) window, takes the messages it posts and does nothing with them; ends on WM_CLOSE.
// Its window's title reads "hooked" once the hook is set.
#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kFloorClass[] = L"TvBenchHookOnly";

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int HookOnly() {
  // As the program: per-monitor aware, so that the system maps no coordinates for it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  HMODULE library = LoadLibraryW((OwnFolder() + L"tvkey.dll").c_str());
  auto setHook = reinterpret_cast<int(__stdcall*)(HWND)>(
      reinterpret_cast<void*>(GetProcAddress(library, "SetHook")));
  auto removeHook = reinterpret_cast<int(__stdcall*)()>(
      reinterpret_cast<void*>(GetProcAddress(library, "RemoveHook")));
  if (!setHook || !removeHook) return 1;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kFloorClass;
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, kFloorClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
  if (!hwnd || setHook(hwnd) <= 0) return 1;
  SetWindowTextW(hwnd, L"hooked");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  removeHook();
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return HookOnly(); }
