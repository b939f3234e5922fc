#pragma once
// Shared by the test helper programs: the event log they write, timestamps, small parsing aids.
//
// A GUI program's stdout goes nowhere under Wine, so every helper reports through a log file: one
// event per line, "TYPE key=value key=value ...". A "text=" field is always last and runs to the
// end of the line (it may hold blanks); control characters in it are written as \xNN. Lines are
// written with one WriteFile each, so a reader never sees half an event from an earlier line.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace tvtest {

// Microseconds on the QueryPerformanceCounter clock. The counter is system-wide, so times logged
// by different processes compare directly.
inline int64_t NowMicroseconds() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const int64_t ticks = c.QuadPart;
  return (ticks / frequency) * 1000000 + (ticks % frequency) * 1000000 / frequency;
}

inline std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// The value of a "text=" field: UTF-8, control characters and backslash-x escaped so that the
// line stays one line.
inline std::string EscapeText(const std::wstring& text) {
  std::string out;
  for (char c : Utf8(text)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

class EventLog {
 public:
  EventLog() = default;
  explicit EventLog(const std::wstring& path) { Open(path); }
  ~EventLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  bool Open(const std::wstring& path) {
    file_ = CreateFileW(path.c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file_ != INVALID_HANDLE_VALUE;
  }
  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

  // printf-style; the newline is added.
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, sizeof buf - 1, format, args);
    va_end(args);
    if (n < 0) return;
    std::string line(
        buf, static_cast<size_t>(n) < sizeof buf - 1 ? static_cast<size_t>(n) : sizeof buf - 2);
    Write(line);
  }

  // A line that ends with a text field of any length.
  void LineWithText(const std::string& head, const std::wstring& text) {
    Write(head + " text=" + EscapeText(text));
  }

 private:
  void Write(std::string line) {
    if (file_ == INVALID_HANDLE_VALUE) return;
    line += '\n';
    DWORD written = 0;
    WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Handles and other pointer-sized values in log lines, written with "0x%llX": all of their
// bits, so that a handle a 64-bit helper logs is the same handle when a test reads it back
// (LogEvent::Bits), and a value that carries more than its low 32 bits shows.
inline unsigned long long LogBits(uintptr_t value) { return value; }
inline unsigned long long LogBits(const void* handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

// Numbers on helper command lines: decimal or 0x-hex, with an optional sign.
inline bool ParseNumber(const wchar_t* text, long long& value) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  value = wcstoll(text, &end, 0);
  return end && *end == 0;
}

// Coordinates in physical pixels, as the program sees them (it is per-monitor DPI aware).
inline void MakeDpiAware() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  auto fn = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (!fn || !fn(reinterpret_cast<HANDLE>(-4))) SetProcessDPIAware();  // -4: per monitor v2
}

// The first top-level window of `className`, waiting up to `timeoutMs` for it to appear.
inline HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    HWND hwnd = FindWindowW(className, nullptr);
    if (hwnd || GetTickCount64() >= deadline) return hwnd;
    Sleep(20);
  }
}

}  // namespace tvtest
