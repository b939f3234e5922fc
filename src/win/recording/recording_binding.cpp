#include "win/recording/recording_binding.h"

#include "app/messages.h"
#include "editor/macro_tree_model.h"
#include "win/shell/main_window.h"

namespace tv {

RecordingBinding::RecordingBinding(TtvMain& main) : main_(main) {
  recorder_ = std::make_unique<Recorder>(main.app(), main.TreeModel(), desktop_, clock_, main,
                                         main.Notifications(), *this, main.Texts());
  // LastTime and the recorder's event times come from the same clock.
  main.TreeModel().hooks.nowMs = [this] { return clock_.NowMs(); };
}

RecordingBinding::~RecordingBinding() {
  if (main_.hwnd()) KillTimer(main_.hwnd(), kRecordingTimerId);
  main_.TreeModel().hooks.nowMs = nullptr;
}

void RecordingBinding::HookMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const uint64_t at = hookTime_.StampCurrentMessage(clock_.NowMs());
  HookEvent event{msg, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam), {}};
  if (msg == WM_HOOKMOVE) {
    lastReported_ =
        Point{static_cast<int32_t>(static_cast<uint32_t>(wParam)), static_cast<int32_t>(lParam)};
  } else if (msg == WM_HOOKBUTTON) {
    // Where the button went: the hook reports a move to its point first. The cursor may be far
    // away by now when the queue is behind.
    event.pointer = lastReported_;
  }
  recorder_->HookMessage(event, at);
}

void RecordingBinding::TimerTick() { recorder_->StatusTick(); }

WindowHandle RecordingBinding::MainWindowHandle() {
  return reinterpret_cast<WindowHandle>(main_.hwnd());
}

std::u16string RecordingBinding::RecordHotkeyText() {
  return recordHotkeyText ? recordHotkeyText() : std::u16string();
}

bool RecordingBinding::StatusFontHas(char16_t c) { return main_.StatusFontHas(c); }

void RecordingBinding::RecordingChanged(bool recording) {
  lastReported_.reset();
  if (recording) {
    precise_.emplace();
    if (main_.hwnd()) SetTimer(main_.hwnd(), kRecordingTimerId, 1000, nullptr);
  } else {
    precise_.reset();
    if (main_.hwnd()) KillTimer(main_.hwnd(), kRecordingTimerId);
  }
}

}  // namespace tv
