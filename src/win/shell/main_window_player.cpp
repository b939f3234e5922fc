// TtvMain: the player's ports — the real input, screen, clock, timers and feedback windows.
#include <optional>

#include "app/messages.h"
#include "playback/player.h"
#include "win/app/shutdown.h"
#include "win/input/send_input_sink.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"
#include "win/playback/completion_event.h"
#include "win/playback/feedback_windows.h"
#include "win/shell/main_window.h"

namespace tv {

struct TtvMain::PlayerParts final : PlayerHost {
  explicit PlayerParts(TtvMain& owner)
      : main(owner), clock([&owner](MSG& msg) { return owner.TranslateShortcut(msg); }) {}

  // PlayerHost; the hotkeys learn of the play hotkey's registration in the core.
  void SetPlayHotkeyRegistered(bool registered) override {
    if (main.onPlayHotkeyRegistration) main.onPlayHotkeyRegistration(registered);
  }
  void EnableMouseResetTimer() override {
    // A timer that already runs keeps its schedule.
    if (resetTimerRunning || !main.hwnd()) return;
    resetTimerRunning = SetTimer(main.hwnd(), kMouseResetTimerId, kMouseResetMs, nullptr) != 0;
  }
  void DisableMouseResetTimer() override {
    if (main.hwnd()) KillTimer(main.hwnd(), kMouseResetTimerId);
    resetTimerRunning = false;
  }
  void SetPreciseTiming(bool on) override {
    if (on)
      resolution.emplace();
    else
      resolution.reset();
  }
  void SignalCompletionEvent() override { tv::SignalCompletionEvent(); }
  bool ShutdownWindows(uint32_t flags) override {
    // Windows goes down without asking: unsaved changes go to the recovery file first.
    main.documents_->KeepUnsavedWork(false);
    return tv::ShutdownWindows(flags);
  }
  void StatusChanged() override {
    if (main.onPlayerStatus) main.onPlayerStatus();
  }

  TtvMain& main;
  WinDesktop desktop;
  SendInputSink sink;
  WinClock clock;
  WinFeedbackWindows feedback;
  std::optional<TimerResolution> resolution;
  bool resetTimerRunning = false;
};

void TtvMain::PlayerPartsDeleter::operator()(PlayerParts* parts) const { delete parts; }

void TtvMain::CreatePlayerPorts() { player_.reset(new PlayerParts(*this)); }

InputSink& TtvMain::PlayerSink() { return player_->sink; }
Desktop& TtvMain::PlayerDesktop() { return player_->desktop; }
Clock& TtvMain::PlayerClock() { return player_->clock; }
PlayerHost& TtvMain::PlayerWindow() { return *player_; }

void TtvMain::CreatePlayerWindows() { player_->feedback.Create(); }

void TtvMain::MouseResetTimerTimer() {
  player_->resetTimerRunning = false;
  GetPlayer().MouseResetTimerTimer();
}

WinFeedbackWindows& TtvMain::FeedbackWindows() { return player_->feedback; }

}  // namespace tv
