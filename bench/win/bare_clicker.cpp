// The floor for playback timing: a bare program that clicks on the same schedule as the timing
// macro (click i due i * GAP ms after the first, at the same points), with the 1 ms timer
// resolution and a final spin to the due time, and nothing else to do.
//   tvbench_clicker.exe CLICKS GAP_MS
#include <windows.h>
#include <mmsystem.h>

#include <cwchar>

namespace {

constexpr ULONG_PTR kPlaybackMarker = 0x54764D50;

LONG Normalise(LONG value, LONG origin, LONG extent) {
  return static_cast<LONG>((static_cast<long long>(value - origin) * 65536 + extent - 1) / extent);
}

void ClickAt(LONG x, LONG y) {
  INPUT in[3] = {};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dwExtraInfo = kPlaybackMarker;
  }
  in[0].mi.dx =
      Normalise(x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  in[0].mi.dy =
      Normalise(y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const int clicks = _wtoi(argv[1]);
  const int gapMs = _wtoi(argv[2]);
  SetProcessDPIAware();
  timeBeginPeriod(1);
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 0; i < clicks; ++i) {
    const long long due = start.QuadPart + frequency.QuadPart * gapMs * (i + 1) / 1000;
    for (;;) {
      QueryPerformanceCounter(&now);
      const long long leftMs = (due - now.QuadPart) * 1000 / frequency.QuadPart;
      if (leftMs <= 0 && now.QuadPart >= due) break;
      if (leftMs > 2) Sleep(static_cast<DWORD>(leftMs - 2));
    }
    ClickAt(100 + (i % 20) * 40, 100 + (i / 20) * 40);
  }
  timeEndPeriod(1);
  return 0;
}
