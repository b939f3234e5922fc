#pragma once
// Window classes of the program's composite controls (a window holding child controls, such as
// the spin edit or the hotkey edit). Unlike Window<T>, whose object owns its window, here the
// window owns the object: it is made at WM_NCCREATE and deleted after WM_NCDESTROY, so a control
// created from a dialog layout or by CreateWindowEx alone is complete. T befriends
// ControlClass<T> and has a default constructor, a member `HWND hwnd_` and
// `LRESULT Handle(UINT, WPARAM, LPARAM)`; no exception ever crosses the window procedure.
#include <windows.h>

namespace tv {

template <typename T>
struct ControlClass {
  static bool Register(const wchar_t* className) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ControlClass::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }

  static HWND Create(const wchar_t* className, HWND parent, int id, DWORD style, int width,
                     int height) {
    if (!Register(className)) return nullptr;
    return CreateWindowExW(WS_EX_CONTROLPARENT, className, L"", WS_CHILD | style, 0, 0, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  }

  // The control's object, or null when hwnd is not a window of this class.
  static T* From(HWND hwnd, const wchar_t* className) {
    wchar_t cls[64] = {};
    if (!hwnd || !GetClassNameW(hwnd, cls, 64) || lstrcmpiW(cls, className) != 0) return nullptr;
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
      self = new T();
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      // Dialog navigation goes into the children.
      SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    try {
      result = self->Handle(msg, wParam, lParam);
    } catch (...) {
      result = DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete self;
    }
    return result;
  }
};

}  // namespace tv
