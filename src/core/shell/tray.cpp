/*
 * Keeps the last program state and turns it into the port's state icon and tooltip, using timers
 * for what must wait. Refresh starts the Anim timer when recording begins and stops it when
 * recording ends, while AnimTimerTick flips the icon between two frames. A left mouse-up arms the
 * delay timer, and only if a double click or another button does not stop it first does
 * DelayTimerTimer open the menu. When AddIcon fails at Start or after TaskbarCreated, the Tray
 * timer removes and re-adds the icon until the shell accepts it.
 */
#include "shell/tray.h"

#include <utility>

#include "i18n/text_numbers.h"

namespace tv {

// With max 3 and a high surrogate at index 2, the cut backs off to 2 characters, so the result can
// be one shorter than max.
std::u16string CutText(const std::u16string& text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  // A lone high surrogate at the cut would make the rest of the text unreadable.
  if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return text.substr(0, end);
}

// Picks the size by comparing versions: 6.0 gives 956, 5.1 gives 936, 5.0 gives 932, and anything
// below 5 gives 152.
uint32_t NotifyIconDataSize(uint32_t major, uint32_t minor) {
  if (major > 5) return 956;
  if (major == 5) return minor > 0 ? 936 : 932;
  return 152;
}

std::vector<TrayMenuItem> BuildTrayMenu(const CommandList& commands, bool documentEmpty) {
  std::vector<TrayMenuItem> items;
  // An item counts as enabled only when its command is enabled, visible and has a handler. A
  // disabled item drops its image to -1.
  auto add = [&](CmdId id, int image = -1, bool isDefault = false) {
    const Command& c = commands[id];
    TrayMenuItem item;
    item.command = id;
    item.isDefault = isDefault;
    item.enabled = c.enabled && c.visible && static_cast<bool>(c.onExecute);
    item.image = item.enabled ? image : -1;
    item.caption = c.caption;
    items.push_back(std::move(item));
  };
  auto separator = [&] {
    TrayMenuItem item;
    item.separator = true;
    items.push_back(std::move(item));
  };
  add(CmdId::AboutAct);
  separator();
  add(CmdId::OpenMainWndAct, -1, true);
  add(CmdId::SettingsAct);
  separator();
  add(CmdId::PlayAct, kMenuImagePlay);
  add(documentEmpty ? CmdId::RecordAct : CmdId::RecAppendAct, kMenuImageRecord);
  add(CmdId::StopAct, kMenuImageStop);
  separator();
  add(CmdId::ExitAct);
  return items;
}

TrayController::TrayController(TrayPort& port, const TextSource& texts,
                               std::u16string applicationTitle)
    : port_(port), texts_(texts), title_(std::move(applicationTitle)) {}

int TrayController::StateIcon(const TrayProgramState& state, int animIndex) {
  // Recording wins over paused, and paused wins over playing. While recording, the frame the
  // animation currently shows is kept, so a refresh does not reset it; any other index falls back
  // to idle.
  if (state.recording) return animIndex == kTrayIconRecording ? kTrayIconRecording : kTrayIconIdle;
  if (state.paused) return kTrayIconPaused;
  if (state.playing) return kTrayIconPlaying;
  return kTrayIconIdle;
}

std::u16string TrayController::Tip(const TrayProgramState& state) const {
  std::u16string tip;
  if (state.recording)
    tip = texts_.Text(txt::TrayRecording);
  else if (state.paused)
    tip = texts_.Text(txt::TrayPaused);
  else if (state.playing && !state.waiting.empty())
    tip = state.waiting;
  else if (state.playing)
    tip = texts_.Text(txt::TrayPlaying);
  else
    tip = state.caption;
  // The note is added before the cut, so a long state text can push it partly or wholly past
  // kTrayTipMax (127).
  if (hotkeyNote) {
    const std::u16string note = hotkeyNote();
    if (!note.empty()) tip += u"\n" + note;
  }
  return CutText(tip, kTrayTipMax);
}

void TrayController::Start(const TrayProgramState& state) {
  // last_ is stored first so that a later TrayTimerTimer retry re-adds the icon with this state.
  last_ = state;
  AnimIndex = StateIcon(state, AnimIndex);
  if (!port_.AddIcon(AnimIndex, Tip(state))) port_.StartTimer(TrayTimer::Tray, kTrayTimerMs);
  Refresh(state);
}

void TrayController::Refresh(const TrayProgramState& state) {
  last_ = state;
  if (state.recording) {
    // animating_ keeps each refresh during recording from restarting the Anim timer.
    if (!animating_) {
      animating_ = true;
      port_.StartTimer(TrayTimer::Anim, kAnimTimerMs);
    }
  } else if (animating_) {
    animating_ = false;
    port_.StopTimer(TrayTimer::Anim);
  }
  AnimIndex = StateIcon(state, AnimIndex);
  port_.SetStateIcon(AnimIndex);
  port_.SetTip(Tip(state));
}

void TrayController::AnimTimerTick() {
  // A tick that comes after recording has ended stops its own timer.
  if (!last_.recording) {
    animating_ = false;
    port_.StopTimer(TrayTimer::Anim);
    return;
  }
  AnimIndex = AnimIndex == kTrayIconIdle ? kTrayIconRecording : kTrayIconIdle;
  port_.SetStateIcon(AnimIndex);
}

void TrayController::ShowBalloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs) {
  // Hiding ignores bubbleHints and clears BubbleType, so a later click on the balloon does
  // nothing.
  if (text.empty()) {
    BubbleType = btNone;
    port_.ShowBalloon({}, {}, timeoutMs);
    return;
  }
  // An unset bubbleHints lets every balloon through.
  if (bubbleHints && !bubbleHints()) return;
  BubbleType = type;
  port_.ShowBalloon(CutText(title_, kBalloonTitleMax), CutText(text, kBalloonTextMax), timeoutMs);
}

void TrayController::BalloonClick() {
  switch (BubbleType) {
    case btBadWnd:
    case btBadPixel:
      // A failure balloon leads nowhere once its action no longer has a row in the tree.
      if (!port_.BubbleActionInTree()) return;
      if (!port_.MainWindowVisible()) port_.OpenMainWindow();
      port_.ShowBalloonAtBubbleAction(BubbleType == btBadWnd ? txt::StoppedAtWindowAction
                                                             : txt::StoppedAtPixelAction);
      return;
    case btMainWnd:
      if (!port_.MainWindowVisible()) port_.OpenMainWindow();
      return;
    case btKeyPaused: port_.OpenSettingsAtBalloon(0); return;
    case btMousePaused: port_.OpenSettingsAtBalloon(1); return;
    case btNone: return;
  }
}

void TrayController::MouseUp(TrayButton button, Point at) {
  if (button == TrayButton::Left) {
    // The point is kept for the menu; the 200 ms delay lets a double click cancel it.
    TrayPt = at;
    port_.StartTimer(TrayTimer::TrayDelay, kTrayDelayTimerMs);
  } else {
    port_.StopTimer(TrayTimer::TrayDelay);
  }
}

void TrayController::MouseDown(TrayButton button) {
  if (button != TrayButton::Left) port_.StopTimer(TrayTimer::TrayDelay);
}

void TrayController::DoubleClick() {
  port_.StopTimer(TrayTimer::TrayDelay);
  port_.OpenMainWindow();
}

void TrayController::DelayTimerTimer() {
  port_.StopTimer(TrayTimer::TrayDelay);
  // The menu opens only while the main window is hidden.
  if (!port_.MainWindowVisible()) port_.PopupMenu(TrayPt);
}

void TrayController::TaskbarCreated() { port_.StartTimer(TrayTimer::Tray, kTrayTimerMs); }

void TrayController::TrayTimerTimer() {
  port_.StopTimer(TrayTimer::Tray);
  // The old icon is removed first, so a retry never adds a second icon next to one that survived.
  port_.RemoveIcon();
  AnimIndex = StateIcon(last_, AnimIndex);
  if (!port_.AddIcon(AnimIndex, Tip(last_))) port_.StartTimer(TrayTimer::Tray, kTrayTimerMs);
}

}  // namespace tv
