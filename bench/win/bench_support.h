#pragma once
// What the Windows benchmarks share: a millisecond clock, medians, finding a program's window,
// and little-endian numbers for the macro files they write.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace tvbench {

// Milliseconds from the performance counter, with its fractions.
inline double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The median; `empty` when there is nothing to take it of.
inline double Median(std::vector<double> v, double empty = -1) {
  if (v.empty()) return empty;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A top-level window of the process with this class (visible ones only when asked).
inline HWND WindowOf(DWORD pid, const wchar_t* cls, bool visibleOnly = true) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    bool visibleOnly;
    HWND found;
  } s{pid, cls, visibleOnly, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[128];
        if (owner == s->pid && (!s->visibleOnly || IsWindowVisible(hwnd)) &&
            GetClassNameW(hwnd, name, 128) && wcscmp(name, s->cls) == 0) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

inline void Put32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 255);
}

}  // namespace tvbench
