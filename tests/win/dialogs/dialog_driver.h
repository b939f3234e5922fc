#pragma once
// Drives a modal dialog of this thread from inside its own message loop: a thread timer looks
// for the dialog window and, once it is there, runs the test's action on it once.
#include <windows.h>

#include <functional>

namespace tv::testing {

class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(HWND dialog)> action) : action_(std::move(action)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &DialogDriver::Tick);
  }
  ~DialogDriver() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;
  bool Ran() const { return ran_; }

 private:
  static BOOL CALLBACK Find(HWND hwnd, LPARAM lp) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
      *reinterpret_cast<HWND*>(lp) = hwnd;
      return FALSE;
    }
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* self = current_;
    if (!self || self->ran_) return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &DialogDriver::Find, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    self->ran_ = true;
    self->action_(dialog);
  }

  static inline DialogDriver* current_ = nullptr;
  std::function<void(HWND)> action_;
  UINT_PTR timer_ = 0;
  bool ran_ = false;
};

inline RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  HWND child = GetDlgItem(dialog, id);
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

}  // namespace tv::testing
