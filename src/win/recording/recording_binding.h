#pragma once
// The recorder in the real main window: the user's mouse from the hook library (through the
// main window's hook), the desktop and the high-resolution clock of Windows, precise timing and
// the status timer while a recording runs.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recording/recorder.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"
#include "win/recording/hook_time.h"

namespace tv {

class TtvMain;

// The timer that keeps the recording time in the status bar going (once a second).
inline constexpr UINT_PTR kRecordingTimerId = 0x5201;

class RecordingBinding final : public RecorderHost {
 public:
  explicit RecordingBinding(TtvMain& main);
  ~RecordingBinding() override;
  RecordingBinding(const RecordingBinding&) = delete;
  RecordingBinding& operator=(const RecordingBinding&) = delete;

  Recorder& recorder() { return *recorder_; }
  Clock& clock() { return clock_; }

  // A hook message for the recorder, stamped with the time it was posted. A button message
  // that waited in the queue takes the position of the move messages before it: the cursor
  // has moved on meanwhile.
  void HookMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void TimerTick();

  // The start/stop recording hotkey's text (hotkeys come with their own settings).
  std::function<std::u16string()> recordHotkeyText;

  // RecorderHost
  WindowHandle MainWindowHandle() override;
  std::u16string RecordHotkeyText() override;
  void RecordingChanged(bool recording) override;
  bool StatusFontHas(char16_t c) override;

 private:
  TtvMain& main_;
  WinDesktop desktop_;
  WinClock clock_;
  HookTime hookTime_;
  std::optional<Point> lastReported_;  // the pointer as the last move message had it
  std::optional<TimerResolution> precise_;
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace tv
