#pragma once
// A clock in virtual time: sleeping advances it at once, so waits of minutes run in
// microseconds. Things that happen in the world meanwhile are scheduled at virtual times and run
// as soon as the clock reaches them (during a sleep or a message pump).
#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/clock.h"

namespace tv::testing {

class FakeClock : public Clock {
 public:
  uint64_t now = 1000;  // an arbitrary start, so that no code can rely on starting at 0
  int sleepCalls = 0;
  uint64_t sleptMs = 0;
  uint64_t messagePumps = 0;
  uint64_t messageWaits = 0;
  bool quitRequested = false;
  // Runs on every message pump, after the scheduled events that are due.
  std::function<void()> onProcessMessages;
  // A loop that never sleeps or never ends fails the test instead of hanging it.
  uint64_t maxPumps = 20'000'000;
  uint64_t maxVirtualMs = 100'000'000;

  // Runs `what` once the clock has reached `atMs` (absolute virtual time).
  void At(uint64_t atMs, std::function<void()> what) { events_.emplace(atMs, std::move(what)); }
  void After(uint64_t delayMs, std::function<void()> what) { At(now + delayMs, std::move(what)); }

  uint64_t NowMs() override { return now; }
  void Sleep(uint32_t ms) override {
    ++sleepCalls;
    sleptMs += ms;
    now += ms;
    if (now > maxVirtualMs) throw std::runtime_error("FakeClock: virtual time limit passed");
    RunDue();
  }
  // Wakes at the next scheduled event (something that would arrive as a message), or after
  // `maxMs`.
  void WaitForMessages(uint32_t maxMs) override {
    uint64_t until = now + maxMs;
    if (!events_.empty() && events_.begin()->first < until)
      until = std::max(now, events_.begin()->first);
    ++messageWaits;
    Sleep(static_cast<uint32_t>(until - now));
  }
  bool ProcessMessages() override {
    if (++messagePumps > maxPumps)
      throw std::runtime_error("FakeClock: message pump limit passed (a loop that never sleeps?)");
    RunDue();
    if (onProcessMessages) onProcessMessages();
    return !quitRequested;
  }

 private:
  void RunDue() {
    while (!events_.empty() && events_.begin()->first <= now) {
      auto what = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      what();
    }
  }
  std::multimap<uint64_t, std::function<void()>> events_;
};

}  // namespace tv::testing
