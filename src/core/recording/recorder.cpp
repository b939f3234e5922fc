#include "recording/recorder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/messages.h"
#include "editor/optimize.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "shell/notify.h"
#include "util/text.h"

namespace tv {

namespace {

// Window classes that never count as the window the user works in: the task switcher and the
// task bar.
constexpr char16_t kTaskSwitcherClass[] = u"TaskSwitcherWnd";
constexpr char16_t kTaskBarClass[] = u"Shell_TrayWnd";
// Where the shell shows the program's tray icon: the task bar (also on other monitors) and the
// flyouts of hidden icons.
constexpr const char16_t* kTrayAreaClasses[] = {kTaskBarClass, u"Shell_SecondaryTrayWnd",
                                               u"NotifyIconOverflowWindow",
                                               u"TopLevelWindowForOverflowXamlIsland"};
// The shell: its windows count only when they are folder windows.
constexpr char16_t kShellExe[] = u"explorer.exe";
constexpr char16_t kFolderWindowClass[] = u"CabinetWClass";
constexpr size_t kMaxClassChars = 128;
constexpr size_t kMaxTitleChars = 260;
constexpr int kWindowColourCount = 5;
// The shell's word about a press on the tray icon and the hook's report of it arrive this close
// together, and the pointer is where both saw it, give or take this much.
constexpr uint64_t kTrayPressWindowMs = 2000;
constexpr int64_t kTrayPressSlackPx = 4;

int64_t Distance(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); }

// Adds without wrapping past the largest pause a field can hold.
int32_t AddMs(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

std::unique_ptr<TMacroAction> NewAction(TActionType kind) {
  return std::make_unique<TMacroAction>(kind);
}

std::u16string TwoDigits(uint64_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return ToU16(s);
}

}  // namespace

char16_t RecordingMark(const std::function<bool(char16_t)>& fontHas) {
  // The black circle, the large one, then the bullet that nearly every font has.
  for (char16_t c : {u'\u25CF', u'\u2B24', u'\u2022'})
    if (!fontHas || fontHas(c)) return c;
  return u'*';
}

std::u16string ElapsedClockText(uint64_t ms) {
  const uint64_t seconds = ms / 1000;
  return TwoDigits(seconds / 3600) + u":" + TwoDigits(seconds / 60 % 60) + u":" +
         TwoDigits(seconds % 60);
}

Recorder::Recorder(App& app, MacroTreeModel& tree, Desktop& desktop, Clock& clock, InputHook& hook,
                   Notifier& notifier, RecorderHost& host, const TextSource& texts)
    : app_(app),
      tree_(tree),
      doc_(app.Document),
      desktop_(desktop),
      clock_(clock),
      hook_(hook),
      notifier_(notifier),
      host_(host),
      texts_(texts) {
  doc_.AddObserver(this);
  ConnectCommands();
}

Recorder::~Recorder() {
  doc_.RemoveObserver(this);
}

void Recorder::ConnectCommands() {
  CommandList& c = app_.Commands;
  subs_ += c[CmdId::RecordAct].onExecute.Bind([this] { RecordActExecute(); });
  subs_ += c[CmdId::RecAppendAct].onExecute.Bind([this] { RecAppendActExecute(); });
  subs_ += c[CmdId::RecInsertAct].onExecute.Bind([this] { RecInsertActExecute(); });
  subs_ += app_.ops.isRecording.Bind([this] { return fRecording; });
  subs_ += app_.ops.stopRecording.Bind([this] { SetRecording(false); });
  subs_ += app_.ops.newRecording.Bind([this] { RecordActExecute(); });

  subs_ += app_.ops.updateCommandStates.Connect(
      [this](CommandList& commands) { UpdateCommandStates(commands); });
  // Panels 1 and 3 belong to whoever runs: cleared once when recording ends, before the others
  // write theirs.
  subs_ += app_.ops.updateStatusBar.Connect(
      [this] {
        if (!fRecording && statusShown_) {
          app_.Port().SetStatusText(1, {});
          app_.Port().SetStatusText(3, {});
          statusShown_ = false;
        }
      },
      true);
  subs_ += app_.ops.updateStatusBar.Connect([this] { UpdateStatusBar(); });
}

void Recorder::UpdateCommandStates(CommandList& c) {
  const bool idle = !app_.IsBusy();
  c[CmdId::RecordAct].enabled = idle;
  c[CmdId::RecAppendAct].enabled = idle;
  // Its caption stays "Insert recording" on the last row too, where inserting after the row
  // is appending: Append recording beside it already says that, and two buttons with one
  // caption leave the user guessing which is which.
  c[CmdId::RecInsertAct].enabled = idle && tree_.SelectedCount() > 0;
  std::u16string caption = texts_.Text(txt::CmdInsertRecording);
  if (!caption.empty()) c[CmdId::RecInsertAct].caption = std::move(caption);
}

std::u16string Recorder::StatusText() const {
  const char16_t mark = RecordingMark([this](char16_t c) { return host_.StatusFontHas(c); });
  return FormatUiText(texts_.Text(txt::StatusRecording), {std::u16string(1, mark)});
}

std::u16string Recorder::ElapsedText(uint64_t nowMs) const {
  return ElapsedClockText(nowMs > RecStartTime ? nowMs - RecStartTime : 0);
}

void Recorder::UpdateStatusBar() {
  if (!fRecording) return;
  app_.Port().SetStatusText(1, StatusText());
  app_.Port().SetStatusText(3, ElapsedText(clock_.NowMs()));
  statusShown_ = true;
}

void Recorder::StatusTick() {
  if (fRecording) app_.Port().SetStatusText(3, ElapsedText(clock_.NowMs()));
}

void Recorder::StopPlayback() {
  if (app_.IsPlaying() && app_.ops.stopPlaying) app_.ops.stopPlaying();
}

// --- commands -------------------------------------------------------------------------------

void Recorder::RecordActExecute() {
  StopPlayback();
  Inserting = false;
  // New stops a recording that runs, asks to save and empties the document.
  if (auto newDocument = app_.Commands[CmdId::NewAct].onExecute.Get()) newDocument();
  // The user wanted the old macro saved first and that did not happen: keep it as it is
  // rather than record into it.
  if (!doc_.IsEmpty()) return;
  RecordStart = static_cast<std::ptrdiff_t>(doc_.Count());
  SetRecording(true);
}

void Recorder::RecAppendActExecute() {
  StopPlayback();
  if (fRecording) return;
  Inserting = false;
  RecordStart = static_cast<std::ptrdiff_t>(doc_.Count());
  tree_.LastAction = doc_.IsEmpty() ? nullptr : &doc_.At(doc_.Count() - 1);
  if (tree_.LastAction) tree_.MovesOnly = IsMouseMove(tree_.LastAction);
  SetRecording(true);
}

void Recorder::RecInsertActExecute() {
  StopPlayback();
  if (fRecording) return;
  const auto focusedRow = tree_.FocusedRow();
  TMacroAction* anchor = tree_.FocusedAction();
  std::optional<size_t> index = anchor ? tree_.IndexOf(*anchor) : std::nullopt;
  if (!focusedRow || !index || *focusedRow + 1 >= tree_.RowCount()) {
    RecAppendActExecute();
    return;
  }
  // After a mouse path, not inside it.
  if (anchor->ActionType() == atMouseMove) {
    index = tree_.PathEndIndex(*index);
    anchor = &doc_.At(*index);
  }
  tree_.LastAction = anchor;
  tree_.MovesOnly = IsMouseMove(anchor);
  Inserting = true;
  RecordStart = static_cast<std::ptrdiff_t>(*index + 1);
  SetRecording(true);
}

void Recorder::SetRecording(bool on) {
  if (on == fRecording) return;
  if (on) {
    fRecording = true;
    if (Options.MinimizeOnRecord) app_.Port().MinimizeApplication();
    if (!app_.Port().IsMainWindowVisible() || app_.Port().IsMainWindowMinimized()) {
      const std::u16string hotkey = host_.RecordHotkeyText();
      if (!hotkey.empty() && Options.ShowBubbleHints)
        notifier_.ShowBalloon(FormatUiText(texts_.Text(txt::PressToStopRecording), {hotkey}), btNone, kBalloonMs);
    }
    now_ = clock_.NowMs();
    reachedForProgram_ = false;
    onTaskBar_.clear();
    trayPress_.reset();
    tree_.NewRecording = doc_.IsEmpty();
    fLastWndColorInd = -1;
    LastWindow = kNoWindow;
    // The selection is cleared first, so that the block ends up selected as a whole (the
    // window in front at the start included).
    tree_.ClearSelection();
    FocusWindowCheck(desktop_.ForegroundWindow());
    tree_.LastTime = RecStartTime = now_;
    LastMousePos = desktop_.CursorPos();
    if (!hook_.HookOn()) {
      // The main window has told the user and is ending the program.
      fRecording = false;
      return;
    }
    host_.RecordingChanged(true);
    app_.Refresh();
    return;
  }

  fRecording = false;
  notifier_.HideBalloon();
  // Read before the hook goes: what the system could not deliver is said, never hidden.
  const uint32_t lost = hook_.LostHookMessages();
  hook_.HookOff();
  if (lost > 0) notifier_.ShowBalloon(FormatUiText(texts_.Text(txt::MouseEventsLost), {lost}), btNone, kBalloonMs);
  host_.RecordingChanged(false);
  if (doc_.Modified()) {
    if (reachedForProgram_) TrimStopGesture();
    CleanUpBlock();
  }
  reachedForProgram_ = false;
  onTaskBar_.clear();
  Inserting = false;
  if (doc_.Modified() && (app_.CmdExtraData & kSwExport)) {
    app_.Refresh();
    app_.Commands.Execute(CmdId::ExportAct);
  }
  if (Options.MinimizeOnRecord) {
    app_.Port().ShowMainWindow();
    app_.Port().BringToFrontAndFocusTree();
  }
  if (app_.CmdExtraData & kSwExit) {
    app_.Port().CloseMainWindow();
    return;
  }
  app_.Refresh();
}

// --- the steps ------------------------------------------------------------------------------

int32_t Recorder::MsSinceLast() const {
  const int64_t ms = static_cast<int64_t>(now_) - static_cast<int64_t>(tree_.LastTime);
  return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

std::optional<size_t> Recorder::SearchStart() const {
  if (Inserting) {
    if (!tree_.LastAction) return std::nullopt;
    return tree_.IndexOf(*tree_.LastAction);
  }
  if (doc_.IsEmpty()) return std::nullopt;
  return doc_.Count() - 1;
}

TMacroAction& Recorder::RecordAction(std::unique_ptr<TMacroAction> action) {
  TMacroAction& added = Inserting ? tree_.InsertAction(tree_.LastAction, std::move(action))
                                  : tree_.AppendAction(std::move(action));
  // The row model stamped its own clock; the event's time is the one that counts.
  tree_.LastTime = now_;
  return added;
}

void Recorder::SleepStep(int32_t ms) {
  TMacroAction* last = tree_.LastAction;
  if (last && last->ActionType() == atSleep) {
    last->fParam1 = AddMs(last->fParam1, ms);
    last->fDelay = AddMs(last->fDelay, ms);
    tree_.RefreshActionRow(*last);
    return;
  }
  auto sleep = NewAction(atSleep);
  sleep->fParam1 = ms;
  sleep->fDelay = ms;
  RecordAction(std::move(sleep));
}

void Recorder::MoveStep(Point from, Point to, int32_t ms) {
  TMacroAction* last = tree_.LastAction;
  if (!doc_.SaveMousePath && IsMouseMove(last)) {
    // One move stands for the whole movement: it ends later and takes longer.
    last->fParam3 = to.x;
    last->fParam4 = to.y;
    last->fDelay = AddMs(last->fDelay, ms);
    tree_.LastTime = now_;
    tree_.RefreshActionRow(*last);
    return;
  }
  auto move = NewAction(atMouseMove);
  move->fParam1 = from.x;
  move->fParam2 = from.y;
  move->fParam3 = to.x;
  move->fParam4 = to.y;
  move->fDelay = IsMouseMove(last) ? ms : 50;
  RecordAction(std::move(move));
}

void Recorder::FocusWindowUnderPointer() { FocusWindowCheck(desktop_.RootWindowAt(LastMousePos)); }

void Recorder::FocusWindowCheck(WindowHandle window) {
  if (window == LastWindow) return;
  const WindowHandle main = host_.MainWindowHandle();
  if (window != kNoWindow && main != kNoWindow &&
      desktop_.WindowThreadId(window) == desktop_.WindowThreadId(main))
    return;
  LastWindow = window;
  if (window == kNoWindow) return;
  std::u16string className = desktop_.WindowClass(window);
  if (className.size() > kMaxClassChars) className.resize(kMaxClassChars);
  if (className == kTaskSwitcherClass || className == kTaskBarClass) return;
  std::u16string title = desktop_.WindowTitle(window);
  if (title.size() > kMaxTitleChars) title.resize(kMaxTitleChars);
  std::u16string exe = desktop_.WindowExeName(window);
  if (exe.empty()) exe = kShellExe;
  if (EqualsIgnoreAsciiCase(exe, kShellExe) && className != kFolderWindowClass) return;
  const auto rect = desktop_.WindowRect(window);
  if (!rect) return;  // gone meanwhile

  auto focus = NewAction(atFocusWindow);
  focus->fText = exe + u"|" + title + u"|" + className;
  focus->fParam1 = rect->left;
  focus->fParam2 = rect->top;
  focus->fParam3 = rect->Width();
  focus->fParam4 = rect->Height();
  focus->fCount = desktop_.IsMaximized(window) ? 2 : 1;
  focus->fDelay = 0;  // no timeout
  auto known = WndColorList.find(focus->fText);
  if (known != WndColorList.end()) {
    focus->fParam5 = known->second;
  } else {
    fLastWndColorInd = fLastWndColorInd + 1 >= kWindowColourCount ? 0 : fLastWndColorInd + 1;
    focus->fParam5 = fLastWndColorInd;
    WndColorList.emplace(focus->fText, fLastWndColorInd);
  }
  RecordAction(std::move(focus));
}

bool Recorder::OwnWindowAt(Point p) {
  const WindowHandle main = host_.MainWindowHandle();
  if (main == kNoWindow) return false;
  const WindowHandle root = desktop_.RootWindowAt(p);
  if (root == kNoWindow) return false;
  // The main window, the pop-up menus of the bar and the tray, the drop-down list, dialogs
  // and balloons, and the question a background check may ask from its own thread.
  if (root == main) return true;
  const uint32_t process = desktop_.WindowProcessId(main);
  return process != 0 && desktop_.WindowProcessId(root) == process;
}

bool Recorder::TaskBarAt(Point p) {
  const WindowHandle root = desktop_.RootWindowAt(p);
  if (root == kNoWindow) return false;
  const std::u16string className = desktop_.WindowClass(root);
  for (const char16_t* tray : kTrayAreaClasses)
    if (className == tray) return true;
  return false;
}

bool Recorder::ProgramIsActive() {
  const WindowHandle main = host_.MainWindowHandle();
  const WindowHandle front = desktop_.ForegroundWindow();
  if (main == kNoWindow || front == kNoWindow) return false;
  return front == main || desktop_.WindowThreadId(front) == desktop_.WindowThreadId(main);
}

void Recorder::CombineStep(TMacroAction& click) {
  // The press became a click: its row shows the new kind whether or not it merges.
  tree_.RefreshActionRow(click);
  const auto index = tree_.IndexOf(click);
  if (!index || *index == 0) return;
  // The merge pass on the pair (the action before, the click): two equal clicks on one spot
  // become one click that counts both (a double click); the click stays LastAction.
  OptimizeOptions options;
  options.CountSameActions = Options.CountSameActions;
  const size_t merges = OptimizeRange(tree_, static_cast<std::ptrdiff_t>(*index), -1, options);
  // RecordStart stays the index of the block's first action.
  if (merges > 0 && static_cast<std::ptrdiff_t>(*index - 1) < RecordStart) --RecordStart;
}

// --- hook messages --------------------------------------------------------------------------

void Recorder::HookMessage(const HookEvent& event, uint64_t atMs) {
  // Any program can post these messages: what the hook library never reports (a point off
  // every monitor, a button or wheel that does not exist) is not taken.
  switch (event.message) {
    case WM_HOOKMOVE: {
      const Point p{static_cast<int32_t>(static_cast<uint32_t>(event.wParam)),
                    static_cast<int32_t>(event.lParam)};
      if (desktop_.VirtualScreen().Contains(p)) MouseMoved(p, atMs);
      break;
    }
    case WM_HOOKBUTTON: {
      const uintptr_t button = event.wParam;
      const uint32_t state = static_cast<uint32_t>(event.lParam) & 0xFFFF;
      const bool known = button == kButtonLeft || button == kButtonRight ||
                         button == kButtonMiddle || button == kButtonX1 || button == kButtonX2;
      if (known && state <= 1)
        MouseButton(static_cast<int32_t>(button), static_cast<int32_t>(state), atMs,
                    event.pointer);
      break;
    }
    case WM_HOOKWHEEL:
      if (event.wParam == kWheelVertical || event.wParam == kWheelHorizontal)
        MouseWheel(static_cast<int32_t>(event.wParam), static_cast<int32_t>(event.lParam), atMs);
      break;
    default: break;
  }
}

void Recorder::MouseMoved(Point p, uint64_t atMs) {
  if (!fRecording || p == LastMousePos) return;
  now_ = atMs;
  int32_t ms = MsSinceLast();
  const int64_t delta = Options.MouseMoveDelta;
  // Too soon and too close: dropped without a trace, so the distance builds up against the
  // last point that was kept.
  if (tree_.LastAction && ms <= Options.MouseMoveInterval &&
      Distance(LastMousePos.x, p.x) <= delta && Distance(LastMousePos.y, p.y) <= delta)
    return;
  const Point from = LastMousePos;
  LastMousePos = p;
  if (OwnWindowAt(p)) return;
  if (tree_.LastAction && ms > Options.MinSleepInterval) {
    SleepStep(ms);
    ms = 1;
  }
  MoveStep(from, p, ms);
}

void Recorder::MouseButton(int32_t button, int32_t state, uint64_t atMs,
                           std::optional<Point> pointer) {
  if (!fRecording) return;
  now_ = atMs;
  const bool pressed = state != 0;
  if (pressed) {
    // Where the press happened: the move filter may have dropped the last few moves.
    const Point at =
        Options.MouseMoveDelta > 1 ? pointer.value_or(desktop_.CursorPos()) : LastMousePos;
    if (OwnWindowAt(at) || NearTrayPress(at, atMs)) {
      trayPress_.reset();
      reachedForProgram_ = true;
      return;
    }
  }

  const auto start = SearchStart();
  if (!pressed) {
    // Only the release of a press that was recorded: the latest action of this button.
    bool pressRecorded = false;
    for (size_t i = start ? *start + 1 : 0; i-- > 0;) {
      const TMacroAction& a = doc_.At(i);
      if (a.ActionType() == atMouseButton && a.fParam1 == button) {
        pressRecorded = a.fParam2 != 0;
        break;
      }
    }
    if (!pressRecorded) return;
  }

  int32_t ms = MsSinceLast();
  TMacroAction* last = tree_.LastAction;
  const bool oppositeOfLast = last && last->ActionType() == atMouseButton &&
                              last->fParam1 == button && last->fParam2 != state;
  const bool sleepNeeded =
      last && ms > Options.MinSleepInterval && !(!Options.MouseUpDownSleep && oppositeOfLast);
  // Button messages carry no position, and the move filter may have dropped the last moves.
  if (Options.MouseMoveDelta > 1) LastMousePos = pointer.value_or(desktop_.CursorPos());

  std::optional<Point> previous;
  for (size_t i = start ? *start + 1 : 0; i-- > 0;) {
    const TMacroAction& a = doc_.At(i);
    if (a.ActionType() == atMouseMove || a.ActionType() == atMouseButton) {
      previous = Point{a.fParam3, a.fParam4};  // a move's end point, a button's position
      break;
    }
  }
  const int64_t delta = Options.MouseMoveDelta;
  const bool moved = !previous || Distance(previous->x, LastMousePos.x) >= delta ||
                     Distance(previous->y, LastMousePos.y) >= delta;

  if (sleepNeeded) {
    SleepStep(ms);
    ms = 1;
  } else if (!moved && !pressed && last && last->ActionType() == atMouseButton &&
             last->fParam2 > 0 && last->fParam1 == button) {
    // The press and its release on one spot: a click.
    last->SetActionType(atClick);
    tree_.LastTime = now_;
    CombineStep(*last);
    FocusWindowUnderPointer();
    return;
  }
  if (pressed) {
    windowBeforePress_ = LastWindow;
    FocusWindowUnderPointer();
  }
  // Without an earlier position the move starts where it ends.
  if (moved) MoveStep(previous.value_or(LastMousePos), LastMousePos, ms);
  auto action = NewAction(atMouseButton);
  action->fParam1 = button;
  action->fParam2 = state;
  action->fParam3 = LastMousePos.x;
  action->fParam4 = LastMousePos.y;
  const TMacroAction& recorded = RecordAction(std::move(action));
  if (TaskBarAt(LastMousePos))
    onTaskBar_.insert(&recorded);
  else if (pressed)
    reachedForProgram_ = false;
  if (!pressed) FocusWindowUnderPointer();
}

bool Recorder::NearTrayPress(Point p, uint64_t atMs) const {
  if (!trayPress_) return false;
  const uint64_t apart = atMs > trayPress_->atMs ? atMs - trayPress_->atMs : trayPress_->atMs - atMs;
  return apart <= kTrayPressWindowMs && Distance(p.x, trayPress_->at.x) <= kTrayPressSlackPx &&
         Distance(p.y, trayPress_->at.y) <= kTrayPressSlackPx;
}

void Recorder::TrayIconPressed(Point at, uint64_t atMs) {
  if (!fRecording) return;
  reachedForProgram_ = true;
  trayPress_ = TrayPress{at, atMs};
  // The hook's report came first: the press (or the click it became) is the block's last
  // action. Take it back; its release then finds no press and is dropped as well.
  TMacroAction* last = tree_.LastAction;
  if (!last || (last->ActionType() != atMouseButton && last->ActionType() != atClick) ||
      last->fParam2 == 0 || !NearTrayPress({last->fParam3, last->fParam4}, tree_.LastTime))
    return;
  const auto index = tree_.IndexOf(*last);
  if (!index || static_cast<std::ptrdiff_t>(*index) < RecordStart) return;
  trayPress_.reset();
  doc_.DeleteActionAt(*index);
  tree_.LastAction = *index > 0 ? &doc_.At(*index - 1) : nullptr;
  // Nor did the user leave the window they work in.
  LastWindow = windowBeforePress_;
  app_.Refresh();
}

void Recorder::MouseWheel(int32_t axis, int32_t distance, uint64_t atMs) {
  if (!fRecording || ProgramIsActive() || OwnWindowAt(LastMousePos)) return;
  now_ = atMs;
  reachedForProgram_ = false;
  const int32_t ms = MsSinceLast();
  TMacroAction* last = tree_.LastAction;
  if (last && ms > Options.MinSleepInterval) {
    SleepStep(ms);
  } else if (Options.CountSameActions && last && last->ActionType() == atWheel &&
             last->fParam1 == axis && last->fParam2 == distance) {
    last->fCount = AddMs(last->fCount, 1);
    tree_.LastTime = now_;
    tree_.RefreshActionRow(*last);
    return;
  }
  auto wheel = NewAction(atWheel);
  wheel->fParam1 = axis;
  wheel->fParam2 = distance;
  wheel->fCount = 1;
  RecordAction(std::move(wheel));
  FocusWindowUnderPointer();
}

// --- clean-up and mouse paths ---------------------------------------------------------------

void Recorder::CleanUpBlock() {
  const size_t count = doc_.Count();
  if (!Options.CleanUp || count < 2 || RecordStart < 0 || static_cast<size_t>(RecordStart) >= count)
    return;
  const size_t start = static_cast<size_t>(RecordStart);
  tree_.SkipNodeVis = true;
  tree_.BeginUpdate();

  // 1. The movement that led to the first event: one move, and only where the next event
  //    has no position of its own (a wheel turn).
  if (doc_.SaveMousePath && !tree_.MovesOnly && IsMouseMove(&doc_.At(start))) {
    TMacroAction& head = doc_.At(start);
    size_t runEnd = start;
    while (runEnd + 1 < doc_.Count() && IsMouseMove(&doc_.At(runEnd + 1))) ++runEnd;
    if (runEnd > start) {
      const TMacroAction& lastMove = doc_.At(runEnd);
      head.fParam1 = lastMove.fParam1;
      head.fParam2 = lastMove.fParam2;
      head.fParam3 = lastMove.fParam3;
      head.fParam4 = lastMove.fParam4;
      doc_.DeleteActionRange(start + 1, runEnd - start);
    }
    bool drop = false;
    for (size_t i = start + 1; i < doc_.Count(); ++i) {
      const TActionType kind = doc_.At(i).ActionType();
      if (kind == atMouseMove || kind == atMouseButton || kind == atClick) {
        drop = true;
        break;
      }
      if (kind == atKey || kind == atKeyPress || kind == atWheel) break;
    }
    if (drop) {
      doc_.DeleteActionAt(start);
    } else {
      tree_.RefreshActionRow(head);
    }
  }

  // 2., 3. Moves, then sleeps at the end of the block: nothing follows them. One action at a
  //    time, so that nothing after the block goes with them.
  std::optional<size_t> end;
  if (tree_.LastAction) end = tree_.IndexOf(*tree_.LastAction);
  if (!end && !doc_.IsEmpty()) end = doc_.Count() - 1;
  auto trim = [&](TActionType kind) {
    while (end && *end > start && *end < doc_.Count() && doc_.At(*end).ActionType() == kind) {
      doc_.DeleteActionAt(*end);
      --*end;
    }
  };
  if (!tree_.MovesOnly) trim(atMouseMove);
  trim(atSleep);

  // 4. The block stays selected; its last selected row is the focused one.
  SelectBlockEnd(end);

  tree_.EndUpdate();
  tree_.SkipNodeVis = false;
}

void Recorder::SelectBlockEnd(std::optional<size_t> end) {
  if (tree_.SelectedCount() == 0 && end)
    tree_.SelectActionAt(static_cast<std::ptrdiff_t>(std::min(*end, doc_.Count())));
  std::optional<size_t> lastSelected;
  tree_.ForEachSelectedRow([&](size_t row, TMacroAction&) {
    lastSelected = row;
    return true;
  });
  if (lastSelected) tree_.SetFocusedRow(lastSelected);
}

void Recorder::TrimStopGesture() {
  const size_t count = doc_.Count();
  if (count == 0 || RecordStart < 0 || static_cast<size_t>(RecordStart) >= count) return;
  const size_t start = static_cast<size_t>(RecordStart);
  std::optional<size_t> last;
  if (tree_.LastAction) last = tree_.IndexOf(*tree_.LastAction);
  if (!last) last = count - 1;
  if (*last < start) return;
  // The way to the stop: the moves and pauses after the last thing the user did, and a click
  // on the tray icon, which the hook sees on the shell's task bar.
  auto partOfTheWay = [this](const TMacroAction& a) {
    switch (a.ActionType()) {
      case atMouseMove: return !tree_.MovesOnly;
      case atSleep: return true;
      case atMouseButton:
      case atClick: return onTaskBar_.count(&a) != 0;
      case atNone:
      case atWheel:
      case atKey:
      case atKeyPress:
      case atChars:
      case atFocusWindow:
      case atWaitPixel:
      case atText: return false;
    }
    return false;  // a kind this program does not know
  };
  size_t end = *last + 1;  // one past the block's last action
  if (end <= start || !partOfTheWay(doc_.At(end - 1))) return;
  tree_.SkipNodeVis = true;
  tree_.BeginUpdate();
  // One action at a time, so that nothing after the block goes with them.
  while (end > start && partOfTheWay(doc_.At(end - 1))) {
    doc_.DeleteActionAt(end - 1);
    --end;
  }
  // What the block now ends with (the anchor before it, when nothing of it is left).
  tree_.LastAction = end > 0 ? &doc_.At(end - 1) : nullptr;
  SelectBlockEnd(end > 0 ? std::optional<size_t>(end - 1) : std::nullopt);
  tree_.EndUpdate();
  tree_.SkipNodeVis = false;
}

void Recorder::SetSaveMousePath(bool on) {
  doc_.SaveMousePath = on;
  if (on) return;
  bool changed = false;
  tree_.BeginUpdate();
  for (size_t i = 0; i + 1 < doc_.Count(); ++i) {
    TMacroAction& head = doc_.At(i);
    if (head.ActionType() != atMouseMove || !MacroTreeModel::HasRow(head)) continue;
    const size_t end = tree_.PathEndIndex(i);
    if (end == i) continue;
    // As editing a path does: the head ends where the path's last move starts.
    head.fParam3 = doc_.At(end).fParam1;
    head.fParam4 = doc_.At(end).fParam2;
    doc_.DeleteActionRange(i + 1, end - i);
    tree_.RefreshActionRow(head);
    changed = true;
  }
  tree_.EndUpdate();
  if (changed) doc_.SetModified(true);
  app_.Refresh();
}

void Recorder::OnActionRemoving(TMacroAction& action) { onTaskBar_.erase(&action); }

void Recorder::OnDocumentClearing() {
  WndColorList.clear();
  onTaskBar_.clear();
}

void Recorder::OnActionsReplaced() { onTaskBar_.clear(); }

}  // namespace tv
