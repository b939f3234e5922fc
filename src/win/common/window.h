/*
 * Ties a C++ object deriving from Window<T> to its HWND. CreateWindowFor passes the object as
 * lpCreateParams, StaticWndProc stores it in GWLP_USERDATA at WM_NCCREATE, and later messages are
 * routed to T::HandleMessage. The object owns the window and destroys it from its destructor.
 * WM_NCDESTROY detaches the object, so a window destroyed first leaves hwnd_ null.
 */
#pragma once
// A small window base: the C++ object is attached at WM_NCCREATE from lpCreateParams, later
// messages reach T::HandleMessage, and no exception ever crosses the window procedure.
#include <windows.h>

namespace tv {

template <typename T>
class Window {
 public:
  HWND hwnd() const { return hwnd_; }

 protected:
  Window() = default;
  ~Window() {
    if (hwnd_) {
      // Detached before DestroyWindow because, by the time this base destructor runs, the T part
      // is gone; the messages sent during destruction must reach DefWindowProcW instead of
      // HandleMessage.
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      DestroyWindow(hwnd_);
    }
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static bool RegisterClass(const wchar_t* className, UINT style = CS_HREDRAW | CS_VREDRAW,
                            HICON icon = nullptr, HBRUSH background = nullptr,
                            HICON smallIcon = nullptr) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = &Window::StaticWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    // A class that is already registered counts as success, so each instance may call this before
    // creating its window.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }

  HWND CreateWindowFor(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle,
                       int x, int y, int w, int h, HWND parent, HMENU menu) {
    return CreateWindowExW(exStyle, className, title, style, x, y, w, h, parent, menu,
                           GetModuleHandleW(nullptr), static_cast<T*>(this));
  }

  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    T* self = nullptr;
    if (msg == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      self = static_cast<T*>(cs->lpCreateParams);
      if (self) {
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      }
    } else {
      self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Messages that arrive before WM_NCCREATE, or after the object is detached, find no object and
    // get default handling.
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    try {
      result = self->HandleMessage(msg, wParam, lParam);
    } catch (...) {
      result = DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
    }
    return result;
  }

  HWND hwnd_ = nullptr;
};

}  // namespace tv
