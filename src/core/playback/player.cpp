#include "playback/player.h"

#include <algorithm>
#include <cstdio>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "input/markers.h"
#include "macro/action_kinds.h"
#include "playback/action_point.h"
#include "playback/mouse_path.h"
#include "playback/playback_wait.h"
#include "playback/wildcard.h"
#include "playback/window_text.h"
#include "util/text.h"
#include "i18n/format.h"
#include "shell/notify.h"

namespace tv {

namespace {

constexpr uint32_t kCountdownFromMs = 5000;
// The longest the run goes without looking at its messages.
constexpr uint64_t kPumpEveryMs = 10;
// What showing an action's row must leave of its pause, besides twice what showing took lately.
constexpr uint64_t kShowRowMarginMs = 5;
// The Applications key goes out as a plain key event, without the recorded scan code.
constexpr uint16_t kAppsKey = 0x5D;


}  // namespace

std::u16string ColourText(int32_t colour) {
  // A COLORREF holds blue, green, red from the high byte down; people read red first.
  const auto c = static_cast<uint32_t>(colour);
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string FormatPlayTime(uint64_t ms) {
  const uint64_t seconds = ms / 1000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60),
                static_cast<unsigned long long>(seconds % 60));
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

Player::Player(App& app, const Ports& ports)
    : app_(app),
      desktop_(ports.desktop),
      clock_(ports.clock),
      host_(ports.host),
      hook_(ports.hook),
      rows_(ports.rows),
      notifier_(ports.notifier),
      feedback_(ports.feedback),
      texts_(ports.texts),
      keys_(ports.sink, ports.desktop),
      waits_(ports.desktop, ports.clock, *this) {
  Doc().AddObserver(this);
  auto& c = app_.Commands;
  subs_ += c[CmdId::PlayAct].onExecute.Bind([this] { PlayActExecute(); });
  subs_ += c[CmdId::PlayPosAct].onExecute.Bind([this] { PlayPosActExecute(); });
  subs_ += c[CmdId::PlaySelAct].onExecute.Bind([this] { PlaySelActExecute(); });
  subs_ += c[CmdId::PlayToPosAct].onExecute.Bind([this] { PlayToPosActExecute(); });
  subs_ += c[CmdId::PauseAct].onExecute.Bind([this] { PauseActExecute(); });
  subs_ += app_.ops.play.Bind([this] { PlayActExecute(); });
  subs_ += app_.ops.isPlaying.Bind([this] { return fPlaying; });
  subs_ += app_.ops.stopPlaying.Bind([this] {
    if (fPlaying) SetPlaying(false);
  });
  subs_ += app_.ops.updateCommandStates.Connect([this](CommandList& commands) {
    UpdateCommandStates(commands);
  });
}

Player::~Player() { Doc().RemoveObserver(this); }

// --- State --------------------------------------------------------------------------------------

void Player::SetPlaying(bool value) {
  const bool wasPlaying = fPlaying;
  if (value && !wasPlaying) {
    invalidated_ = false;
    LastMousePos = desktop_.CursorPos();
    const Rect desk = desktop_.VirtualScreen();
    LastRelativePos = Doc().RelativeMouseMove ? desk.Origin() : Point{};
    held_.Clear();
    lastPoint_.reset();
  }
  fPlaying = value;
  if (value != wasPlaying) host_.SetPreciseTiming(value);
  // Not paused any more; what the paused setter would do on top is done below.
  fPaused = false;
  MouseMovesBeforePause = 0;
  if (value) {
    // Relative moves count from the desktop's corner: the pointer starts there. A resumed run
    // goes on from where its moves left the pointer.
    if (!wasPlaying && Doc().RelativeMouseMove) {
      const Point to = LastRelativePos + Point{Doc().RelativeOffset.x, Doc().RelativeOffset.y};
      keys_.MoveMouseTo(to, kPlaybackMarker);
    }
    if ((Options.BlockInput || Options.PauseOnMouse || Options.PauseOnKeys) && !hook_.HookOn()) {
      // Without the hook the user could neither be watched nor held back (and the program is
      // ending): nothing is played.
      SetPlaying(false);
      return;
    }
  } else {
    // The recorder owns the hook while it records.
    if (!app_.IsRecording()) hook_.HookOff();
    RepeatCount = 0;
    app_.ForceRepeatCount = 0;
    ReleaseHeldInput();
    due_.reset();
  }
  AfterStateChange();
}

void Player::SetPaused(bool value) {
  if (value == fPaused) return;
  fPaused = value;
  if (value) {
    ReleaseHeldInput();
    due_.reset();
  }
  MouseMovesBeforePause = 0;
  AfterStateChange();
}

void Player::AfterStateChange() {
  host_.SetPlayHotkeyRegistered(!fPlaying || fPaused);
  ApplyInputBlocking();
  app_.Refresh();
  host_.StatusChanged();
}

void Player::ApplyInputBlocking() {
  if (fPlaying && !fPaused && Options.BlockInput) {
    // A modifier the user holds when blocking starts would otherwise stay down for the whole
    // run.
    keys_.ReleaseModifiers();
    hook_.DoBlockKeys(true);
    hook_.DoBlockMouseKeys(true);
  } else {
    hook_.DoBlockKeys(false);
    hook_.DoBlockMouseKeys(false);
  }
}

void Player::ReleaseHeldInput() {
  // Mouse buttons too: a drag cut short must not leave the button down. In relative mode the
  // pointer is wherever the moves took it, so the buttons go up there.
  held_.ReleaseAll(keys_, Doc().RelativeMouseMove ? std::nullopt : lastPoint_);
}

// --- Commands -----------------------------------------------------------------------------------

void Player::StopRecordingFirst() {
  if (app_.IsRecording() && app_.ops.stopRecording) app_.ops.stopRecording();
}

int32_t Player::PassCount() const {
  if (app_.ForceRepeatCount > 1) return app_.ForceRepeatCount;
  if (Doc().DocRepeatCount() > 1) return Doc().DocRepeatCount();
  return 1;
}

void Player::StartRun(size_t first, size_t last) {
  PlayStart = static_cast<int32_t>(first);
  PlayEnd = static_cast<int32_t>(last);
  SetPlaying(true);
  if (fPlaying) PlayRange(first, last);
}

void Player::PlayActExecute() {
  StopRecordingFirst();
  if (Doc().IsEmpty()) return;
  RepeatCount = PassCount();
  RepeatEnabled = true;
  StartRun(0, Doc().Count() - 1);
}

void Player::PlayPosActExecute() {
  StopRecordingFirst();
  if (Doc().IsEmpty()) return;
  size_t first = rows_.FocusedAction().value_or(0);
  if (first >= Doc().Count()) first = 0;
  if (RepeatCount < 1) RepeatCount = 1;
  RepeatEnabled = false;
  StartRun(first, Doc().Count() - 1);
}

void Player::PlaySelActExecute() {
  StopRecordingFirst();
  const auto selected = rows_.SelectedActions();
  if (!selected || Doc().IsEmpty()) return;
  const size_t last = std::min(selected->second, Doc().Count() - 1);
  const size_t first = std::min(selected->first, last);
  if (RepeatCount < 1) RepeatCount = 1;
  RepeatEnabled = false;
  StartRun(first, last);
}

void Player::PlayToPosActExecute() {
  StopRecordingFirst();
  if (Doc().IsEmpty()) return;
  size_t last = rows_.FocusedAction().value_or(0);
  if (last >= Doc().Count()) last = Doc().Count() - 1;
  if (RepeatCount < 1) RepeatCount = 1;
  RepeatEnabled = false;
  StartRun(0, last);
}

void Player::PauseActExecute() {
  if (fPlaying && !fPaused) SetPaused(true);
}

void Player::PlayHotkeyPressed() {
  if (!fPlaying) {
    app_.Commands.Execute(CmdId::PlayAct);
  } else if (fPaused) {
    app_.Commands.Execute(CmdId::PlayPosAct);
  } else if (!Options.PauseOnKeys) {
    app_.Stop();
  }
}

void Player::UpdateCommandStates(CommandList& commands) {
  const bool canPlay = !app_.IsRecording() && !Doc().IsEmpty();
  const bool selected = rows_.SelectedActions().has_value();
  commands[CmdId::PlayAct].enabled = canPlay;
  commands[CmdId::PlayPosAct].enabled = canPlay && selected;
  commands[CmdId::PlaySelAct].enabled = canPlay && selected;
  commands[CmdId::PlayToPosAct].enabled = canPlay && selected;
  // Pausing only means something while a macro plays.
  commands[CmdId::PauseAct].enabled = fPlaying && !fPaused;
  const std::u16string caption = Text(fPaused ? txt::CmdContinue : txt::CmdPlayFromSelected);
  if (!caption.empty()) commands[CmdId::PlayPosAct].caption = caption;
}

// --- The run ------------------------------------------------------------------------------------

bool Player::PumpMessages() {
  lastPumpMs_ = clock_.NowMs();
  if (clock_.ProcessMessages()) return true;
  if (fPlaying) SetPlaying(false);
  return false;
}

uint64_t Player::PauseBefore(size_t index) {
  if (index >= Doc().Count()) return 0;
  const TMacroAction& a = Doc().At(index);
  if (a.ActionType() == atFocusWindow || a.ActionType() == atWaitPixel) return UINT64_MAX;
  if (!Doc().IsActionVisible(a) || (IsMove(a) && Doc().PathMode() != pmDirect)) return 0;
  const uint64_t ms = ScaledTime(a.fDelay, Speed());
  const uint64_t now = clock_.NowMs();
  const uint64_t late = due_ && now >= *due_ ? now - *due_ : 0;
  return late < ms ? ms - late : 0;
}

bool Player::ShowRowAndPump(size_t index) {
  // The view follows the run while it can do so within the pause before the action; where
  // selecting, scrolling and repainting would make the action late (a busy machine, short
  // pauses), the row waits for a pause with room for what showing took last time, and the run's
  // end shows where it stopped. What it takes is never guessed lower: a guess that the machine
  // calmed down, wrong on a busy one, would make an action late at every try.
  const uint64_t room = PauseBefore(index);
  if (room < 2 * showRowMs_ + kShowRowMarginMs) return PumpMessages();
  const uint64_t start = clock_.NowMs();
  rows_.SelectAction(index);
  shownRow_ = index;
  const bool running = PumpMessages();
  // The latest figure counts: it was measured where it had room.
  showRowMs_ = clock_.NowMs() - start;
  return running;
}

std::optional<size_t> Player::PreFocusAction(size_t first) const {
  for (size_t i = std::min(first, Doc().Count() - 1) + 1; i-- > 0;)
    if (Doc().At(i).ActionType() == atFocusWindow) return i;
  return std::nullopt;
}

void Player::PlayRange(size_t first, size_t last) {
  if (Doc().IsEmpty()) {
    SetPlaying(false);
    return;
  }
  last = std::min(last, Doc().Count() - 1);
  first = std::min(first, last);
  showRowMs_ = 0;
  shownRow_.reset();
  bool complete = false;
  size_t index = first;
  for (;;) {  // one pass each time round
    waits_.SetOptions({Options.FixWindowRect, Doc().ShowFocus()});
    waits_.ResetMousePosWndOffset();
    elapsed_ = 0;
    due_.reset();
    host_.StatusChanged();

    bool failed = false;
    // A window action right at the start is performed by the run itself: doing it here as
    // well would wait for the window twice.
    const auto focus = PreFocusAction(first);
    if (focus && *focus != first) {
      const TMacroAction& action = Doc().At(*focus);
      BubbleAction = &action;
      const WaitResult r = waits_.FocusWindowAction(action);
      due_.reset();
      if (r != WaitResult::kGoOn) {
        ShowFailureBalloon(r, action);
        failed = true;
      }
    }

    index = first;
    int restarts = 0;
    while (!failed && index <= last && index < Doc().Count() && Running()) {
      // The view repaints the new selection now, at the start of the pause, rather than in its
      // last millisecond where it would delay the action.
      if (!ShowRowAndPump(index)) break;
      // What the messages did may have replaced the document by a shorter one.
      if (index >= Doc().Count() || !Running()) break;
      const TMacroAction& action = Doc().At(index);
      size_t consumed = 1;
      const TActionType kind = action.ActionType();
      if (kind == atFocusWindow || kind == atWaitPixel) {
        waitingAction_ = index;
        waitingColour_ = static_cast<Color>(action.fParam3);
        const WaitResult r =
            kind == atFocusWindow ? waits_.FocusWindowAction(action) : waits_.WaitForPixel(action);
        due_.reset();
        if (r == WaitResult::kTimedOutRestart && restarts < kMaxRestarts) {
          ++restarts;
          index = first;
          continue;
        }
        if (r != WaitResult::kGoOn) {
          BubbleAction = &action;
          ShowFailureBalloon(r, action);
          failed = true;
          break;
        }
      } else if (Doc().IsActionVisible(action)) {
        if (!(kind == atMouseMove && Doc().PathMode() != pmDirect)) {
          elapsed_ += PlaybackWait(ScaledTime(action.fDelay, Speed()), true);
          // The countdown of a long pause goes away with the pause.
          if (!fPaused && countdownShowing_) HideBalloon();
          // Stopped or paused during the pause: the action is not performed now; a resume
          // starts with it.
          if (!Running() || index >= Doc().Count()) break;
        }
        consumed = ExecuteAction(index);
      }
      StatusMayHaveChanged();
      if (!PumpMessages()) break;
      index += consumed;
    }
    if (failed) break;

    if (index > last) {
      --RepeatCount;
      if (RepeatCount > 0) {
        if (Running()) continue;  // the next pass
        // Paused right at the end of a pass: the next pass resumes from its start.
        index = first;
      } else if (fPlaying) {
        complete = true;
      }
    }
    break;
  }

  // The view shows where the run ended when it could not follow to there.
  if (!invalidated_ && !Doc().IsEmpty()) {
    const size_t reached = std::min({index, last, Doc().Count() - 1});
    if (shownRow_ != reached) rows_.SelectAction(reached);
  }
  shownRow_.reset();
  // The document changed under the run (actions removed): it ends as a Stop would.
  if (invalidated_) {
    invalidated_ = false;
    complete = false;
    if (fPaused) fPaused = false;
  }
  if (complete) {
    // Held buttons go up where the run left them before the pointer goes back.
    SetPlaying(false);
    if (Options.RestoreMousePos) keys_.MoveMouseTo(LastMousePos, kPlaybackMarker);
    host_.SignalCompletionEvent();
    // The first end switch that is set wins.
    if (app_.CmdExtraData & kSwExit) {
      app_.Port().CloseMainWindow();
    } else if (app_.CmdExtraData & kSwShutdown) {
      host_.ShutdownWindows(kEwxPowerOffForce);
    } else if (app_.CmdExtraData & kSwRestart) {
      host_.ShutdownWindows(kEwxRebootForce);
    }
    return;
  }
  if (app_.CmdExtraData & kSwExit) app_.Port().CloseMainWindow();
  if (!fPaused) {
    if (fPlaying) SetPlaying(false);
  } else if (index <= last && index < Doc().Count()) {
    rows_.SelectAction(index);
  }
}

void Player::StatusMayHaveChanged() {
  // The elapsed time shows whole seconds: most actions change nothing the status bar shows.
  std::u16string panel1 = StatusPanel1(), panel2 = StatusPanel2();
  if (panel1 == shownPanel1_ && panel2 == shownPanel2_) return;
  shownPanel1_ = std::move(panel1);
  shownPanel2_ = std::move(panel2);
  host_.StatusChanged();
}

void Player::ShowFailureBalloon(WaitResult result, const TMacroAction& action) {
  const auto parts = WindowText::Parse(action.fText);
  const std::u16string name = parts ? parts->DisplayName() : std::u16string();
  switch (result) {
    case WaitResult::kCannotPlace:
      Balloon(FormatUiText(Text(txt::WindowDoesNotFit), {name}), btBadWnd, kBalloonMs);
      break;
    case WaitResult::kBadWindowText:
      Balloon(Text(txt::WindowActionIncomplete), btBadWnd, kBalloonMs);
      break;
    case WaitResult::kTimedOutStop:
      if (action.ActionType() == atWaitPixel)
        Balloon(Text(txt::PixelDidNotMatch), btBadPixel, kBalloonMs);
      else
        Balloon(FormatUiText(Text(txt::WindowDidNotAppear), {name}), btBadWnd, kBalloonMs);
      break;
    default:  // the restart limit ends the run without a word
      break;
  }
}

bool Player::ForegroundIsTextExpander() {
  const WindowHandle front = desktop_.ForegroundWindow();
  if (!front) return false;
  const std::u16string title = LowerText(desktop_.WindowTitle(front));
  for (const char16_t* name : kTextExpanderTitles)
    if (title.find(name) != std::u16string::npos) return true;
  return false;
}

void Player::MoveTo(Point recorded) {
  Point last = LastRelativePos;
  MoveToActionPoint(keys_, desktop_, recorded, waits_.MousePosWndOffset(), Doc().RelativeMouseMove,
                    last);
  LastRelativePos = last;
  if (!Doc().RelativeMouseMove) lastPoint_ = recorded + waits_.MousePosWndOffset();
}

size_t Player::ExecuteAction(size_t index) {
  const TMacroAction& a = Doc().At(index);
  // Whatever is typed or clicked would land in the text expander's window.
  if (!app_.fDoHidden && ForegroundIsTextExpander()) return 1;
  // A kind this program does not know (from a file) sends nothing.
  if (!IsKnownKind(a.ActionType())) return 1;
  const bool relative = Doc().RelativeMouseMove;
  const Point offset = waits_.MousePosWndOffset();
  size_t consumed = 1;
  for (int32_t n = 0; n < a.fCount; ++n) {
    // A count beyond a double click (from a file) must not hold the program: Stop can end it.
    if (n >= 2 && (!PumpMessages() || !Running())) break;
    switch (a.ActionType()) {
      case atMouseMove:
        consumed = PlayMouseMove(index);
        // A repeated glide can be stopped between its repetitions.
        if (!Running()) return consumed;
        break;
      case atMouseButton: {
        const auto code = static_cast<uint16_t>(a.fParam1);
        const bool press = a.fParam2 > 0;
        MoveTo({a.fParam3, a.fParam4});
        SendActionButton(keys_, code, press, {a.fParam3, a.fParam4}, offset, relative);
        held_.Note(code, press);
        break;
      }
      case atWheel:
        keys_.TurnWheel(static_cast<uint32_t>(a.fParam1), a.fParam2, kPlaybackMarker);
        break;
      case atClick: {
        const auto code = static_cast<uint16_t>(a.fParam1);
        MoveTo({a.fParam3, a.fParam4});
        SendActionButton(keys_, code, true, {a.fParam3, a.fParam4}, offset, relative);
        SendActionButton(keys_, code, false, {a.fParam3, a.fParam4}, offset, relative);
        break;
      }
      case atKey: {
        const auto vkCode = static_cast<uint16_t>(a.fParam1);
        const bool press = a.fParam3 > 0;
        held_.Note(vkCode, press);
        if (vkCode == kAppsKey)
          keys_.SendKeys({vkCode}, press, kPlaybackMarker, false);
        else
          keys_.SendKey(vkCode, static_cast<uint16_t>(a.fParam2 & 0xFFFF), press, kPlaybackMarker);
        break;
      }
      case atKeyPress: {
        const auto vkCode = static_cast<uint16_t>(a.fParam1);
        const auto scan = static_cast<uint16_t>(a.fParam2 & 0xFFFF);
        keys_.SendKey(vkCode, scan, true, kPlaybackMarker);
        keys_.SendKey(vkCode, scan, false, kPlaybackMarker);
        break;
      }
      case atChars:
        if (!a.fText.empty()) keys_.TypeChars(a.fText, kPlaybackMarker);
        break;
      case atText:
        if (!a.fText.empty()) keys_.TypeText(a.fText, kPlaybackMarker);
        break;
      // Sleeps and waits send nothing (the run loop waits for them).
      case atNone:
      case atSleep:
      case atFocusWindow:
      case atWaitPixel: return 1;
    }
  }
  return consumed;
}

size_t Player::PathEnd(size_t index) {
  size_t end = index;
  while (end + 1 < Doc().Count() && IsMove(Doc().At(end + 1)) && !rows_.HasRow(end + 1)) ++end;
  return end;
}

size_t Player::PlayMouseMove(size_t index) {
  const TMacroAction& head = Doc().At(index);
  const Point s{head.fParam1, head.fParam2};
  Point e{head.fParam3, head.fParam4};
  const TPathMode mode = Doc().PathMode();
  if (mode == pmDirect) {
    if (!Doc().SaveMousePath && s != e) MoveTo(s);
    MoveTo(e);
    return 1;
  }

  size_t consumed = 1;
  uint32_t duration = 0;
  if (Doc().SaveMousePath) {
    const size_t end = PathEnd(index);
    consumed = end - index + 1;
    const TMacroAction& last = Doc().At(end);
    e = {last.fParam3, last.fParam4};
    int64_t sum = 0;
    for (size_t i = index + 1; i <= end; ++i) sum += std::max<int32_t>(Doc().At(i).fDelay, 0);
    duration = ScaledTime(end > index ? sum : head.fDelay, Speed());
  } else {
    duration = ScaledTime(head.fDelay, Speed());
  }

  if (s == e) {
    MoveTo(s);
    PlaybackWait(duration, false);
    return consumed;
  }
  // No glide takes more steps than one across the whole desktop (a damaged or hostile file can
  // ask for billions).
  const Rect screen = desktop_.VirtualScreen();
  const int32_t n = std::min(GlideStepCount(s, e, MouseDelta(Speed())),
                             GlideStepCount(screen.Origin(), {screen.right, screen.bottom},
                                            MouseDelta(Speed())) + 1);
  const int32_t stepDelay = MouseSpeedDelay(Speed());
  const CurveControls controls = CurveControlPoints(s, e);
  int64_t left = duration;
  for (int32_t k = 0; k < n && Running(); ++k) {
    int32_t wait = stepDelay;
    if (mode == pmLinear) {
      MoveTo(LinearStepPoint(s, e, k, n));
    } else {
      MoveTo(BezierPoint(s, controls, e, static_cast<double>(k) / n));
      wait = CurveStepWait(k, n, stepDelay);
    }
    PlaybackWait(static_cast<uint32_t>(wait), false);
    left -= wait;
  }
  MoveTo(e);
  if (left > 0 && Doc().IsKindVisible(atSleep) && Running())
    PlaybackWait(static_cast<uint32_t>(left), false);
  return consumed;
}

uint64_t Player::PlaybackWait(uint32_t ms, bool countdown) {
  // A wait of no time handles no messages by itself.
  if (clock_.NowMs() - lastPumpMs_ >= kPumpEveryMs && !PumpMessages()) return 0;
  const uint64_t now = clock_.NowMs();
  // Counted from when the previous pause was due, so that the work done between two actions
  // (sending, repainting the view) does not add to the pauses. A run held up for longer than
  // this pause (a window wait, a busy system) does not rush to catch up: its schedule starts
  // again from now.
  const bool onSchedule = due_ && now >= *due_ && now - *due_ < ms;
  const uint64_t from = onSchedule ? *due_ : now;
  const uint64_t deadline = from + ms;
  if (countdown) bubbleTime_.reset();
  std::function<void(uint64_t)> onStep;
  if (countdown && ms >= kCountdownFromMs)
    onStep = [this, ms](uint64_t elapsed) { ShowCountdown(elapsed, ms); };
  const WaitOutcome out = PlaybackWaitUntil(clock_, *this, from, deadline, onStep);
  if (out.elapsedMs > 0) lastPumpMs_ = clock_.NowMs();
  if (out.closing && fPlaying) SetPlaying(false);
  if (out.reached && Running())
    due_ = deadline;
  else
    due_.reset();
  return std::min<uint64_t>(out.elapsedMs, ms);
}

void Player::ShowCountdown(uint64_t elapsed, uint32_t total) {
  if (bubbleTime_ && elapsed - *bubbleTime_ < 1000) return;
  bubbleTime_ = elapsed;
  if (elapsed + 1000 <= total) {
    Balloon(FormatUiText(Text(txt::NextActionIn), {(total - elapsed) / 1000}), btNone, kBalloonMs);
    countdownShowing_ = true;
  } else {
    HideBalloon();
  }
}

// --- The user's input ---------------------------------------------------------------------------

bool Player::HandleHookMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  (void)wParam;
  if (app_.IsRecording() || !fPlaying) return false;
  switch (msg) {
    case WM_HOOKMOVE:
      if (!Options.PauseOnMouse) return true;
      ++MouseMovesBeforePause;
      if (MouseMovesBeforePause < kMovesBeforePause) {
        host_.EnableMouseResetTimer();
      } else if (!fPaused) {
        SetPlaying(false);
        Balloon(Text(txt::PausedByMouse), btMousePaused, kBalloonMs);
      }
      return true;
    case WM_HOOKBUTTON:
      if (Options.PauseOnKeys && (lParam & 0xFFFF) != 0 && !fPaused) {
        SetPlaying(false);
        // The balloon leads to the setting that stopped the run.
        Balloon(Text(txt::PausedByMouse), btKeyPaused, kBalloonMs);
      }
      return true;
    case WM_HOOKWHEEL:
      if (Options.PauseOnKeys && !fPaused) SetPlaying(false);
      return true;
    default: return false;
  }
}

void Player::MouseResetTimerTimer() {
  host_.DisableMouseResetTimer();
  MouseMovesBeforePause = 0;
}

// --- Status bar ---------------------------------------------------------------------------------

std::u16string Player::StatusPanel1() const {
  if (!fPlaying) return {};
  if (fPaused) return Text(txt::StatusPaused);
  if (std::u16string waiting = WaitText(); !waiting.empty()) return waiting;
  const int32_t count = PassCount();
  if (RepeatEnabled && count > 1)
    return FormatUiText(Text(txt::StatusPlayingPass), {count - RepeatCount + 1, count});
  return Text(txt::StatusPlaying);
}

std::u16string Player::WaitText() const {
  if (!fPlaying || fPaused || !waitStatus_) return {};
  const WaitStatus& w = *waitStatus_;
  const uint64_t seconds = w.elapsedMs / 1000;
  std::u16string what;
  if (w.kind == WaitStatus::Kind::kWindow) {
    what = w.timeoutMs ? FormatUiText(Text(txt::StatusWaitingForWindowTimeout),
                                      {w.windowName, seconds, *w.timeoutMs / 1000})
                       : FormatUiText(Text(txt::StatusWaitingForWindow), {w.windowName, seconds});
  } else {
    const std::u16string colour = ColourText(w.colour);
    what = w.timeoutMs ? FormatUiText(Text(txt::StatusWaitingForPixelTimeout),
                                      {w.pixel.x, w.pixel.y, colour, seconds, *w.timeoutMs / 1000})
                       : FormatUiText(Text(txt::StatusWaitingForPixel),
                                      {w.pixel.x, w.pixel.y, colour, seconds});
  }
  // Enough user mouse moves stop the run when the setting watches them; Stop always does.
  return FormatUiText(
      Text(Options.PauseOnMouse ? txt::StatusMoveMouseToStop : txt::StatusClickStopToEnd), {what});
}

std::u16string Player::StatusPanel2() const {
  return fPlaying ? FormatPlayTime(elapsed_) : std::u16string();
}

std::u16string Player::StatusPanel3() const { return FormatPlayTime(EstimatedDuration()); }

uint64_t Player::EstimatedDuration() const {
  const MacroDocument& doc = Doc();
  const bool sleeps = doc.IsKindVisible(atSleep);
  const bool gliding = doc.PathMode() != pmDirect;
  const int32_t speed = Speed();
  uint64_t total = 0;
  for (const auto& p : doc.MacroList()) {
    const TMacroAction& a = *p;
    if (!doc.IsActionVisible(a)) continue;
    const TActionType kind = a.ActionType();
    // A window or pixel wait's Delay is its timeout, not a pause.
    const bool waits = kind == atFocusWindow || kind == atWaitPixel;
    const bool timed = !waits && (sleeps || (kind == atMouseMove && gliding));
    total += (timed ? ScaledTime(a.fDelay, speed) : 1) + 7;
  }
  return total;
}

// --- Feedback -----------------------------------------------------------------------------------

Point Player::PreviewOffset(size_t index) {
  if (!Doc().ShowFocus() || index == 0) return {};
  for (size_t i = index + 1; i-- > 0;) {
    const TMacroAction& a = Doc().At(i);
    if (a.ActionType() != atFocusWindow) continue;
    const auto parts = WindowText::Parse(a.fText);
    if (!parts) return {};
    const WindowHandle w = waits_.FindTargetWindow(parts->exe, parts->title, parts->className);
    if (!w) return {};
    const auto rect = desktop_.WindowRect(w);
    if (!rect) return {};
    return rect->Origin() - Point{a.fParam1, a.fParam2};
  }
  return {};
}

void Player::ShowActionPreview(size_t index) {
  if (app_.IsRecording() || fPlaying || index >= Doc().Count()) return;
  feedback_.HideAll();
  const TMacroAction& a = Doc().At(index);
  switch (a.ActionType()) {
    case atMouseMove: {
      const Point offset = PreviewOffset(index);
      const size_t end = PathEnd(index);
      const Point start{a.fParam1, a.fParam2};
      const TMacroAction& last = Doc().At(end);
      if (start == Point{last.fParam3, last.fParam4}) {
        feedback_.ShowCross(index, Point{a.fParam3, a.fParam4} + offset, kDefaultFeedbackColor);
        break;
      }
      std::vector<Point> points{start};
      for (size_t i = index; i <= end; ++i)
        points.push_back({Doc().At(i).fParam3, Doc().At(i).fParam4});
      // A move that follows a button press is a drag: drawn in that button's colour.
      int32_t button = -1;
      for (size_t i = index; i-- > 0;) {
        const TMacroAction& b = Doc().At(i);
        if (b.ActionType() != atMouseButton) continue;
        if (b.fParam2 != 0) button = b.fParam1;
        break;
      }
      feedback_.ShowPath(index, static_cast<PathShape>(Doc().PathMode()), points, offset,
                         ButtonColor(button));
      break;
    }
    case atMouseButton:
    case atClick:
      feedback_.ShowCross(index, Point{a.fParam3, a.fParam4} + PreviewOffset(index),
                          ButtonColor(a.fParam1));
      break;
    case atWaitPixel:
      feedback_.ShowPixelMark(index, Point{a.fParam1, a.fParam2} + PreviewOffset(index), true,
                              static_cast<Color>(a.fParam3));
      break;
    // Nothing on the screen to point at.
    case atNone:
    case atWheel:
    case atKey:
    case atKeyPress:
    case atChars:
    case atSleep:
    case atFocusWindow:
    case atText: break;
  }
}

// --- WaitHost -----------------------------------------------------------------------------------

void Player::ShowWindowWaitBalloon(std::u16string_view windowName) {
  Balloon(FormatUiText(Text(txt::WaitingForWindowBalloon), {windowName}), btNone, kBalloonMs);
}

void Player::ShowPixelWaitBalloon() {
  Balloon(Text(txt::WaitingForPixelBalloon), btNone, kBalloonMs);
}

void Player::HideBalloon() {
  countdownShowing_ = false;
  notifier_.HideBalloon();
}

void Player::Balloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs) {
  countdownShowing_ = false;
  notifier_.ShowBalloon(text, type, timeoutMs);
}

void Player::ShowPixelIndicator(Point screen) {
  feedback_.ShowPixelMark(waitingAction_, screen, false, waitingColour_);
}

void Player::HidePixelIndicator() { feedback_.HidePixelMark(); }

void Player::WaitProgress(const WaitStatus* status) {
  if (status)
    waitStatus_ = *status;
  else
    waitStatus_.reset();
  StatusMayHaveChanged();
}

// --- Document -----------------------------------------------------------------------------------

// Actions leaving the document while a macro plays would leave the run with actions that are
// gone: the run ends at its next check, before it touches one of them again.
void Player::OnActionRemoving(TMacroAction& action) {
  if (BubbleAction == &action) BubbleAction = nullptr;
  if (fPlaying) invalidated_ = true;
}

void Player::OnDocumentClearing() {
  BubbleAction = nullptr;
  if (fPlaying) invalidated_ = true;
}

void Player::OnActionsReplaced() {
  BubbleAction = nullptr;
  if (fPlaying) invalidated_ = true;
}

}  // namespace tv
