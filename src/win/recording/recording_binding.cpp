#include "win/recording/recording_binding.h"

#include <utility>

#include "app/messages.h"
#include "editor/macro_tree_model.h"

namespace tv {

RecordingBinding::RecordingBinding(App& app, MacroTreeModel& tree, const TextSource& texts,
                                   InputHook& hook, Notifier& notifier,
                                   std::unique_ptr<RecorderHost> window)
    : tree_(tree), window_(std::move(window)) {
  recorder_ =
      std::make_unique<Recorder>(app, tree, desktop_, clock_, hook, notifier, *this, texts);
  // LastTime and the recorder's event times come from the same clock.
  tree.hooks.nowMs = [this] { return clock_.NowMs(); };
}

RecordingBinding::~RecordingBinding() {
  if (HWND window = HostWindow()) KillTimer(window, kRecordingTimerId);
  tree_.hooks.nowMs = nullptr;
}

HWND RecordingBinding::HostWindow() { return reinterpret_cast<HWND>(window_->MainWindowHandle()); }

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

WindowHandle RecordingBinding::MainWindowHandle() { return window_->MainWindowHandle(); }

std::u16string RecordingBinding::RecordHotkeyText() { return window_->RecordHotkeyText(); }

bool RecordingBinding::StatusFontHas(char16_t c) { return window_->StatusFontHas(c); }

void RecordingBinding::RecordingChanged(bool recording) {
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
