// TtvMain: the player with the real input, screen, clock, hook library and feedback windows.
#include <optional>

#include "app/messages.h"
#include "playback/document_rows.h"
#include "playback/player.h"
#include "win/app/shutdown.h"
#include "win/input/send_input_sink.h"
#include "win/input/win_clock.h"
#include "win/input/win_desktop.h"
#include "win/playback/completion_event.h"
#include "win/playback/feedback_windows.h"
#include "win/shell/main_window.h"

namespace tv {

namespace {

// The rows the player works with: the macro tree's once it is connected, the document's own
// rule until then.
class RowsProxy final : public ActionRows {
 public:
  explicit RowsProxy(ActionRows& fallback) : fallback_(fallback) {}
  void Use(ActionRows* rows) { rows_ = rows; }
  ActionRows& Rows() { return rows_ ? *rows_ : fallback_; }

  bool HasRow(size_t index) override { return Rows().HasRow(index); }
  std::optional<size_t> FocusedAction() override { return Rows().FocusedAction(); }
  std::optional<std::pair<size_t, size_t>> SelectedActions() override {
    return Rows().SelectedActions();
  }
  void SelectAction(size_t index) override { Rows().SelectAction(index); }

 private:
  ActionRows& fallback_;
  ActionRows* rows_ = nullptr;
};

}  // namespace

struct TtvMain::PlayerParts final : PlayerHost {
  explicit PlayerParts(TtvMain& owner)
      : main(owner),
        clock([&owner](MSG& msg) { return owner.TranslateShortcut(msg); }),
        documentRows(owner.app_.Document),
        rows(documentRows),
        player(owner.app_, {sink, desktop, clock, *this, owner, rows, owner.Notifications(),
                            feedback, owner.Texts()}) {}

  // PlayerHost
  void SetPlayHotkeyRegistered(bool registered) override {
    main.PlayHotkeyRegistration(registered);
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
  DocumentRows documentRows;
  RowsProxy rows;
  WinFeedbackWindows feedback;
  std::optional<TimerResolution> resolution;
  bool resetTimerRunning = false;
  Player player;
};

void TtvMain::PlayerPartsDeleter::operator()(PlayerParts* parts) const { delete parts; }

void TtvMain::CreatePlayer() {
  player_.reset(new PlayerParts(*this));
  onHookMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
    player_->player.HandleHookMessage(msg, wParam, lParam);
  };
}

void TtvMain::CreatePlayerWindows() { player_->feedback.Create(); }

void TtvMain::MouseResetTimerTimer() {
  player_->resetTimerRunning = false;
  player_->player.MouseResetTimerTimer();
}

Player& TtvMain::GetPlayer() { return player_->player; }
WinFeedbackWindows& TtvMain::FeedbackWindows() { return player_->feedback; }
void TtvMain::UseActionRows(ActionRows* rows) { player_->rows.Use(rows); }

}  // namespace tv
