#include "win/input/win_clock.h"

#include <mmsystem.h>

namespace tv {

WinClock::WinClock(std::function<bool(MSG&)> preTranslate)
    : preTranslate_(std::move(preTranslate)) {
  LARGE_INTEGER f;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
}

uint64_t WinClock::NowMs() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const uint64_t counter = static_cast<uint64_t>(c.QuadPart);
  const uint64_t f = static_cast<uint64_t>(frequency_);
  // Split so that counter * 1000 cannot overflow.
  return counter / f * 1000 + counter % f * 1000 / f;
}

void WinClock::Sleep(uint32_t ms) { ::Sleep(ms); }

void WinClock::SleepUntil(uint64_t deadlineMs) {
  for (;;) {
    const uint64_t now = NowMs();
    if (now >= deadlineMs) return;
    if (deadlineMs - now > 1)
      ::Sleep(static_cast<DWORD>(deadlineMs - now - 1));
    else
      SwitchToThread();
  }
}

void WinClock::WaitForMessages(uint32_t maxMs) {
  // Input-available: messages already in the queue (not yet read) end the wait at once too.
  MsgWaitForMultipleObjectsEx(0, nullptr, maxMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool WinClock::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the request for the main message loop, which ends the program.
      quit_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (preTranslate_ && preTranslate_(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return !quit_;
}

TimerResolution::TimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

TimerResolution::~TimerResolution() {
  if (raised_) timeEndPeriod(1);
}

}  // namespace tv
