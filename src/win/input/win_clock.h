#pragma once
// Time on the user-interface thread: a millisecond clock from the performance counter, sleeps,
// and a message pump for the loops that wait between playback steps.
#include <windows.h>

#include <functional>

#include "platform/clock.h"

namespace tv {

class WinClock : public Clock {
 public:
  // `preTranslate` sees every message first (accelerators, dialog navigation); true means it
  // handled the message.
  explicit WinClock(std::function<bool(MSG&)> preTranslate = {});

  uint64_t NowMs() override;
  void Sleep(uint32_t ms) override;
  // Sleeps whole milliseconds while more than one is left, then yields until the counter
  // reaches the deadline: precise to a small fraction of a millisecond.
  void SleepUntil(uint64_t deadlineMs) override;
  void WaitForMessages(uint32_t maxMs) override;
  bool ProcessMessages() override;

  bool QuitRequested() const { return quit_; }

 private:
  std::function<bool(MSG&)> preTranslate_;
  int64_t frequency_ = 1;
  bool quit_ = false;
};

// Raises the system timer resolution to 1 ms while it lives, so that Sleep(1) sleeps about a
// millisecond instead of a 15.6 ms tick. Playback and recording hold one.
class TimerResolution {
 public:
  TimerResolution();
  ~TimerResolution();
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;
  bool Raised() const { return raised_; }

 private:
  bool raised_ = false;
};

}  // namespace tv
