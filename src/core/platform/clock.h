#pragma once
// Time for the loops that run on the user-interface thread: playback pauses, window and pixel
// waits, recording filters. Those loops never block the thread; they sleep in small steps and
// let pending window messages through between steps, so Stop, Pause, hotkeys and hook messages
// act while they run. A fake clock in tests advances virtual time when slept, so a two-minute
// timeout runs in microseconds.
#include <cstdint>

namespace tv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; monotonic, millisecond-accurate, never wraps.
  virtual uint64_t NowMs() = 0;
  // Suspends the thread for about `ms` milliseconds (0 yields the rest of the time slice).
  virtual void Sleep(uint32_t ms) = 0;
  // Sleeps until NowMs() reaches `deadlineMs`, as precisely as the platform can: the end of a
  // playback pause, where a whole Sleep(1) could overshoot by most of a millisecond.
  virtual void SleepUntil(uint64_t deadlineMs) {
    const uint64_t now = NowMs();
    if (deadlineMs > now) Sleep(static_cast<uint32_t>(deadlineMs - now));
  }
  // Sleeps up to `maxMs` milliseconds, but returns as soon as a window message (or a hook
  // call) arrives for the thread, so that a long pause costs no processor time and still
  // answers Stop at once.
  virtual void WaitForMessages(uint32_t maxMs) { Sleep(maxMs); }
  // Dispatches the thread's pending window messages and returns. False once the application
  // has been asked to quit; the quit request stays pending for the main message loop.
  virtual bool ProcessMessages() = 0;
};

}  // namespace tv
