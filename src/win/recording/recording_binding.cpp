/*
 * Stamps each hook message as it is taken from the queue, remembers the point of the last move
 * message and hands both to the attached recorder; without an attached recorder the messages are
 * dropped. While a recording runs it holds a TimerResolution and a once-a-second status timer on
 * the host window, both started and stopped by RecordingChanged. Questions about the hotkey text,
 * the font and the window handle go to the wrapped host.
 */
#include "win/recording/recording_binding.h"

#include <utility>

#include "app/messages.h"

namespace tv {

RecordingBinding::RecordingBinding(std::unique_ptr<RecorderHost> window)
    : window_(std::move(window)) {}

RecordingBinding::~RecordingBinding() {
  // The timer ticks go to the host window, which may outlive this binding.
  if (HWND window = HostWindow()) KillTimer(window, kRecordingTimerId);
}

HWND RecordingBinding::HostWindow() { return reinterpret_cast<HWND>(window_->MainWindowHandle()); }

void RecordingBinding::HookMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const uint64_t at = hookTime_.StampCurrentMessage(clock_.NowMs());
  HookEvent event{msg, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam), {}};
  if (msg == WM_HOOKMOVE) {
    // x travels in the low 32 bits of wParam; going through uint32_t first keeps a negative
    // coordinate, so 0xFFFFFFFB comes out as -5.
    lastReported_ =
        Point{static_cast<int32_t>(static_cast<uint32_t>(wParam)), static_cast<int32_t>(lParam)};
  } else if (msg == WM_HOOKBUTTON) {
    // Where the button went: the hook reports a move to its point first. The cursor may be far
    // away by now when the queue is behind.
    event.pointer = lastReported_;
  }
  if (recorder_) recorder_->HookMessage(event, at);
}

void RecordingBinding::TimerTick() {
  if (recorder_) recorder_->StatusTick();
}

WindowHandle RecordingBinding::MainWindowHandle() { return window_->MainWindowHandle(); }

std::u16string RecordingBinding::RecordHotkeyText() { return window_->RecordHotkeyText(); }

bool RecordingBinding::StatusFontHas(char16_t c) { return window_->StatusFontHas(c); }

void RecordingBinding::RecordingChanged(bool recording) {
  // A new recording, or the end of one, never lends a button the point of an earlier move.
  lastReported_.reset();
  if (recording) {
    precise_.emplace();
    if (HWND window = HostWindow()) SetTimer(window, kRecordingTimerId, 1000, nullptr);
  } else {
    precise_.reset();
    if (HWND window = HostWindow()) KillTimer(window, kRecordingTimerId);
  }
  window_->RecordingChanged(recording);
}

}  // namespace tv
