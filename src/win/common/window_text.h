#pragma once
// A window's text as the core's UTF-16 string.
#include <windows.h>

#include <algorithm>
#include <string>

#include "win/common/wstr.h"

namespace tv {

inline std::u16string WindowTextOf(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return U(text);
}

}  // namespace tv
