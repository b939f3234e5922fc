/*
 * The constructor registers the named class with the static Proc and passes the object itself as
 * the creation parameter. Proc files that pointer in the window's user data at WM_NCCREATE and
 * reads it back for each later message, so the erase, character and destroy handling reach the
 * object's fields. Messages that come before WM_NCCREATE find no pointer and go straight to
 * DefWindowProcW. PumpUntil drains the calling thread's queue between polls of its condition, so
 * windows of that thread keep painting and taking input while a test waits.
 */
#pragma once
// A plain top-level window for Win32 tests: a class and title of the test's choosing, filled
// with one colour, logging the characters it receives.
#include <windows.h>

#include <string>

namespace tv::testing {

class TestWindow {
 public:
  TestWindow(const wchar_t* className, const wchar_t* title, RECT rect, COLORREF colour,
             DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
      : colour_(colour) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &TestWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    hwnd_ =
        CreateWindowExW(0, className, title, style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_) UpdateWindow(hwnd_);
  }
  ~TestWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::wstring& typed() const { return typed_; }
  void SetColour(COLORREF colour) {
    colour_ = colour;
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(
          h, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self) {
      switch (msg) {
        // Fills the whole client area with colour_ and returns 1 so the default erase does not
        // paint over it; SetColour depends on this, since it invalidates with erasing on.
        case WM_ERASEBKGND: {
          RECT r;
          GetClientRect(h, &r);
          HBRUSH brush = CreateSolidBrush(self->colour_);
          FillRect(reinterpret_cast<HDC>(wp), &r, brush);
          DeleteObject(brush);
          return 1;
        }
        case WM_PAINT: {
          PAINTSTRUCT ps;
          BeginPaint(h, &ps);
          EndPaint(h, &ps);
          return 0;
        }
        case WM_CHAR: self->typed_.push_back(static_cast<wchar_t>(wp)); return 0;
        // Clearing the handle when the window goes away, by whatever route, leaves the destructor
        // nothing to destroy a second time.
        case WM_NCDESTROY: self->hwnd_ = nullptr; break;
      }
    }
    return DefWindowProcW(h, msg, wp, lp);
  }

  HWND hwnd_ = nullptr;
  COLORREF colour_;
  std::wstring typed_;
};

// Pumps messages until `done` holds or the deadline passes; true when it held.
template <typename F>
bool PumpUntil(F done, DWORD timeoutMs = 15000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    // The deadline is checked only after done(), so a condition that holds just as time runs out
    // still counts; Sleep(5) keeps the loop from spinning.
    if (GetTickCount64() > end) return false;
    Sleep(5);
  }
}

}  // namespace tv::testing
