/*
 * Holds the main window's state and reacts to the command line, to records sent by a second
 * instance and to a delay timer, reaching the window only through MainWindowPort. A record
 * accepted by OnCopyData is stored and its code posted back, so the work runs later in
 * OnForwardCmd; codes it has no case for start the delay timer, whose tick acts on one pending
 * switch. Work owned by other subsystems goes through the optional callbacks in ops, each checked
 * before use. Refresh rebuilds caption and command states unless BeginUpdate/EndUpdate batching
 * holds it off.
 */
#include "app/app.h"

#include "app/version.h"
#include "util/text.h"

namespace tv {

// The bindings live in subs_, so they end together with the App.
App::App(MainWindowPort& port) : port_(port) {
  subs_ += Commands[CmdId::StopAct].onExecute.Bind([this] { Stop(); });
  subs_ += Commands[CmdId::ExitAct].onExecute.Bind([this] { port_.CloseMainWindow(); });
}

void App::ApplyCommandLine(const CommandLine& cl, const FileExistsFn& fileExists) {
  CmdExtraData = cl.switches;
  ForceRepeatCount = cl.repeatCount;
  fDoHidden = cl.hidden;
  doPortable = cl.portable;
  if (cl.exportPathGiven) ExportPath = cl.exportPath;
  CommandLineFile = cl.file;
  // A missing fileExists counts as a missing file; clearing the file and power bits means the
  // first delay tick has nothing to play or load.
  if (cl.file.empty() || !fileExists || !fileExists(cl.file)) {
    // -run, -shutdown and -restart without a file do nothing at start.
    CmdExtraData &= static_cast<uint16_t>(~(kSwLoad | kSwRun | kSwShutdown | kSwRestart));
  }
}

bool App::OnCopyData(uint32_t code, const void* data, uint32_t byteCount, uintptr_t wParam) {
  // A rejected record returns before any member is written.
  auto rc = DecodeInstanceCommand(code, data, byteCount, wParam);
  if (!rc) return false;
  // An export-path answer to a pending folder question keeps the switches and repeat count; every
  // other record replaces both.
  if (!(code == kCmdExportPath && fPathQueryPending)) {
    CmdExtraData = rc->switches;
    ForceRepeatCount = rc->repeatCount;
  }
  // Every accepted record replaces PostPonedData; for the open codes it is the file name that
  // OnForwardCmd opens.
  PostPonedData = rc->text;
  if (code == kCmdExportPath) {
    ExportPath = PostPonedData;
  } else {
    // The work is done later so that the sending process is released first.
    port_.PostForwardCommand(code);
  }
  Refresh();
  return true;
}

void App::OnForwardCmd(uint32_t code) {
  switch (code) {
    case kCmdOpen:
      if (ops.openDocument) ops.openDocument(PostPonedData);
      port_.ShowMainWindow();
      break;
    // Unlike kCmdOpen, this does not show the main window before playing.
    case kCmdOpenAndPlay:
      if (ops.openDocument) ops.openDocument(PostPonedData);
      Commands.Execute(CmdId::PlayAct);
      break;
    case kCmdClose: port_.CloseMainWindow(); break;
    case kCmdExportPath: break;
    // Any other code, such as a switches-only record, is left to the delay tick, which reads
    // CmdExtraData.
    default: port_.StartDelayTimer(); break;
  }
}

bool App::StartsMinimized() const {
  return (CmdExtraData & kSwMinimized) != 0 ||
         (ops.startMinimizedSetting && ops.startMinimizedSetting());
}

// One tick acts on at most one of run, record, stop, minimize and update check, in that order,
// clearing only the switch it used: with both kSwRun and kSwRecord set it plays and leaves
// kSwRecord set.
void App::DelayTimerTimer() {
  const bool startTick = !startTickDone_;
  startTickDone_ = true;
  // Stopped at once, so the timer fires a single time until something starts it again.
  port_.StopDelayTimer();
  if (ops.refreshStartTip) ops.refreshStartTip();
  if (CmdExtraData & kSwRun) {
    CmdExtraData &= static_cast<uint16_t>(~kSwRun);
    Commands.Execute(CmdId::PlayAct);
  } else if (CmdExtraData & kSwRecord) {
    CmdExtraData &= static_cast<uint16_t>(~kSwRecord);
    Commands.Execute(CmdId::RecordAct);
  } else if (CmdExtraData & kSwStop) {
    CmdExtraData &= static_cast<uint16_t>(~kSwStop);
    Stop();
  } else if (StartsMinimized()) {
    CmdExtraData &= static_cast<uint16_t>(~kSwMinimized);
    if (port_.IsMainWindowVisible()) port_.MinimizeApplication();
  } else if (startTick && ops.checkUpdateDue) {
    ops.checkUpdateDue();
  }
  Refresh();
}

void App::Stop() {
  bool stopped = false;
  if (IsRecording()) {
    if (ops.stopRecording) ops.stopRecording();
    stopped = true;
  } else if (IsPlaying()) {
    if (ops.stopPlaying) ops.stopPlaying();
    stopped = true;
  }
  // With nothing running, Stop leaves the switches and repeat count untouched.
  if (!stopped) return;
  // Keeps only the exit bits: kSwRun | kSwExit becomes kSwExit, so a stop cancels pending run or
  // record work but keeps the requested exit.
  CmdExtraData &= (kSwExit | kSwExportExit);
  ForceRepeatCount = 0;
  if (!port_.IsMainWindowMinimized() && port_.IsMainWindowVisible())
    port_.BringToFrontAndFocusTree();
  Refresh();
}

void App::EndUpdate() {
  // The count never goes below zero, so an unmatched EndUpdate still refreshes.
  if (UpdateCount > 0) --UpdateCount;
  if (UpdateCount == 0) Refresh();
}

std::u16string App::Caption() const {
  // Built as title, version, then " - Portable", " - name" and "*" when each applies, e.g.
  // "Tavolix 1.0 - Portable - demo*" for a version text of 1.0.
  std::u16string caption = ApplicationTitle() + u" " + ToU16(ProgramVersionText());
  if (AnyPortableMode()) caption += u" - Portable";
  if (ops.captionFileName) {
    std::u16string name = ops.captionFileName();
    if (!name.empty()) caption += u" - " + name;
  }
  if (ops.documentModified && ops.documentModified()) caption += u"*";
  return caption;
}

void App::Refresh() {
  if (UpdateCount > 0) return;
  port_.SetCaption(Caption());
  if (ops.updateStatusBar) ops.updateStatusBar();
  bool busy = IsBusy();
  Commands[CmdId::StopAct].enabled = busy;
  // Settings change what a recording or playback runs with: only between them.
  Commands[CmdId::SettingsAct].enabled = !busy;
  // Subsystem handlers run after these defaults, and the tray is updated last so it sees the final
  // states.
  for (auto& c : Commands.All()) {
    // A command nobody has connected yet cannot run; show it disabled rather than dead.
    if (!c.onExecute) c.enabled = false;
  }
  if (ops.updateCommandStates) ops.updateCommandStates(Commands);
  port_.CommandStatesChanged();
  if (ops.updateTray) ops.updateTray();
}

}  // namespace tv
