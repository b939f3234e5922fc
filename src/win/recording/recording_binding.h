#pragma once
// The recorder's Windows side: the user's mouse from the hook library, the desktop and the
// high-resolution clock of Windows, precise timing and the status timer while a recording runs.
// The window that hosts it (the main window) is reached only through its RecorderHost; the
// recorder itself belongs to the core's Session, which makes it with these ports.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "recording/recorder.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"
#include "win/recording/hook_time.h"

namespace tv {

// The timer that keeps the recording time in the status bar going (once a second).
inline constexpr UINT_PTR kRecordingTimerId = 0x5201;

class RecordingBinding final : public RecorderHost {
 public:
  // `window` is the host window's side of the recorder: its handle (which also receives the
  // status timer), the recording hotkey's text, the status bar's font.
  explicit RecordingBinding(std::unique_ptr<RecorderHost> window);
  ~RecordingBinding() override;
  RecordingBinding(const RecordingBinding&) = delete;
  RecordingBinding& operator=(const RecordingBinding&) = delete;

  // The recorder that takes the hook messages and the timer's ticks.
  void Attach(Recorder& recorder) { recorder_ = &recorder; }
  Recorder& recorder() { return *recorder_; }
  Clock& clock() { return clock_; }
  Desktop& desktop() { return desktop_; }

  // A hook message for the recorder, stamped with the time it was posted. A button message
  // that waited in the queue takes the position of the move messages before it: the cursor
  // has moved on meanwhile.
  void HookMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void TimerTick();

  // RecorderHost
  WindowHandle MainWindowHandle() override;
  std::u16string RecordHotkeyText() override;
  void RecordingChanged(bool recording) override;
  bool StatusFontHas(char16_t c) override;

 private:
  HWND HostWindow();

  std::unique_ptr<RecorderHost> window_;
  WinDesktop desktop_;
  WinClock clock_;
  HookTime hookTime_;
  std::optional<Point> lastReported_;  // the pointer as the last move message had it
  std::optional<TimerResolution> precise_;
  Recorder* recorder_ = nullptr;
};

}  // namespace tv
