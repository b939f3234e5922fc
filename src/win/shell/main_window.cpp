/*
 * Builds and runs the program's main window. The constructor first has CreateSession make the
 * subsystem ports and the Session that connects them, then binds the members that point into that
 * Session. Create registers the window class, applies the command line, and creates the window and
 * its child parts in a fixed order; it then opens the start document and starts a half-second
 * delay timer. HandleMessage lets the tray, ribbon and settings handlers see each message first,
 * then handles forwarded commands, hook input, timers, command ids and closing. Requests that
 * arrive while a modal box has disabled the window are held by DeferWhileModal and reposted once
 * it is enabled again.
 */
#include "win/shell/main_window.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "win/app/file_version.h"
#include "win/app/hook_library.h"
#include "win/app/instance.h"
#include "win/app/path_answerer.h"
#include "win/playback/completion_event.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "i18n/shared_texts.h"
#include "win/i18n/program_language.h"
#include "win/i18n/translate_window.h"
#include "editor/macro_tree_model.h"
#include "win/editor/macro_tree.h"
#include "win/recording/recording_binding.h"
#include "win/shell/ribbon_bar.h"
#include "win/shell/status_bar.h"
#include "shell/ribbon_commands.h"
#include "playback/player_ports.h"
#include "editor/editing_commands.h"
#include "editor/editor_ports.h"
#include "shell/check_box_dlg.h"
#include "transfer/transfer.h"
#include "win/transfer/companion_port.h"
#include "update/update_controller.h"

namespace tv {

namespace {

// Set when the program ends, if another process created it.
constexpr wchar_t kRunEventName[] = L"Global\\TVRunEvent";

}  // namespace

// Members are initialized in declaration order, not in the order listed here. texts_ and
// hookLibrary_ are declared before session_, so CreateSession can already use them. The port
// members are declared before session_ too, so they already exist, empty, when CreateSession fills
// them. Keep that declaration order when adding members.
TtvMain::TtvMain()
    : texts_(&ProgramTexts()),
      hookLibrary_(&HookLibrary::Instance()),
      session_(CreateSession()),
      app_(session_->app()),
      documents_(&session_->Documents()),
      transfer_(&session_->GetTransfer()),
      updates_(&session_->Updates()),
      treeModel_(&session_->TreeModel()),
      editor_(&session_->Editor()) {
  // recording_ is made inside CreateSession because the Session takes it as a port. The recorder
  // lives in the Session, so the two can only be linked here, after both exist.
  recording_->Attach(session_->GetRecorder());
  // By default, hook input outside a recording goes to the player; HandleMessage calls this when
  // App is not recording.
  onHookMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
    GetPlayer().HandleHookMessage(msg, wParam, lParam);
  };
}

// Each Create* call fills the port members that SessionPorts then takes by reference, so all of
// them must run before the Session is made.
std::unique_ptr<Session> TtvMain::CreateSession() {
  CreateNotifier();
  DocumentEnvironment documents = CreateDocumentPorts();
  CreateTransferPorts();
  UpdateController::Environment updates = CreateUpdatePorts();
  CreatePlayerPorts();
  CreateRecordingPorts();
  CreateHotkeyPorts();
  // The references stay valid for the Session's whole life: the ports are declared before
  // session_, so they are destroyed after it. *this fills two slots because TtvMain is both a
  // MainWindowPort and an InputHook.
  return std::make_unique<Session>(SessionPorts{*this,
                                                *texts_,
                                                Notifications(),
                                                *this,
                                                *fileSystem_,
                                                *fileDialogs_,
                                                std::move(documents),
                                                *companion_,
                                                *updatePort_,
                                                std::move(updates),
                                                PlayerSink(),
                                                PlayerDesktop(),
                                                PlayerClock(),
                                                PlayerWindow(),
                                                FeedbackWindows(),
                                                recording_->desktop(),
                                                recording_->clock(),
                                                *recording_,
                                                HotkeyRegistrarPort(),
                                                HotkeyWindow()});
}

TtvMain::~TtvMain() {
  // HookOff only releases the hook when fHookId is positive, so calling it here after WM_DESTROY
  // has already turned the hook off just resets the id.
  HookOff();
  DisconnectTree();
}

bool TtvMain::Create(const CommandLine& commandLine) {
  // The small icon is loaded at the system's small-icon size; the large one comes from LoadIconW.
  // If registration fails, Create returns false before anything else is made.
  if (!RegisterClass(kMainWindowClass, CS_HREDRAW | CS_VREDRAW,
                     LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"),
                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                     static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                   IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0)))) {
    return false;
  }
  app_.ApplyCommandLine(commandLine, FileExistsW);
  // The command line is applied before the language is loaded and before any window exists.
  LoadLanguage();
  app_.BeginUpdate();
  HWND hwnd =
      CreateWindowFor(kMainWindowClass, L"Tavolix", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
  if (!hwnd) return false;
  // The accelerator tables are built from the command list once the window exists to receive their
  // WM_COMMAND messages.
  BuildAccelerators();
  CreatePlayerWindows();
  // The client area (tree and status bar) is made before the ribbon, which goes over the tree, and
  // before CreateFrame, which parents the welcome box to the tree list's parent.
  if (!CreateClientArea()) return false;
  if (!CreateRibbon()) return false;
  CreateHelp();
  CreateFrame();
  ReadSettingsFile(commandLine.portable);
  // The tray is made last among the parts because it uses the player and the tree.
  CreateTray();
  app_.EndUpdate();
  documents_->OpenStartDocument();
  // The first tick, 500 ms later, reports damaged settings and runs App's DelayTimerTimer (see
  // WM_TIMER).
  StartDelayTimer();
  PrepareSettingsDialog();
  return true;
}

void TtvMain::ShowAtStart() {
  if (app_.StartsMinimized()) {
    // The window is not shown at all; the flag makes IsMainWindowMinimized report true until
    // ShowMainWindow clears it.
    minimizedToTray_ = true;
    return;
  }
  ShowMainWindow();
}

bool TtvMain::TranslateShortcut(MSG& msg) {
  // Alt with the application button's letter opens its menu wherever the focus is: a focused
  // child would otherwise turn it into a window command of its own.
  if (msg.message == WM_SYSCHAR && ribbon_ && hwnd() &&
      (msg.hwnd == hwnd() || IsChild(hwnd(), msg.hwnd)) &&
      static_cast<wchar_t>(towlower(static_cast<wint_t>(msg.wParam))) ==
          ribbon_->ApplicationMenuKey()) {
    ribbon_->ShowApplicationMenu();
    return true;
  }
  // Keys typed into the tree's cell editor (Del, Ctrl+C, ...) edit the text.
  if (tree_ && tree_->IsEditor(msg.hwnd)) return false;
  if (!hwnd()) return false;
  // So do the editing keys in the command bar's number boxes (Ctrl+A selects their text).
  wchar_t className[16] = {};
  // Only 16 characters of the class name are read; the comparison ignores case, so "EDIT" also
  // counts as a text box.
  const bool textBox = msg.hwnd && GetClassNameW(msg.hwnd, className, 16) > 0 &&
                       _wcsicmp(className, L"Edit") == 0;
  HACCEL table = textBox ? textBoxAccel_.get() : accel_.get();
  // A match makes TranslateAcceleratorW send WM_COMMAND with kCommandIdBase plus the command id,
  // which HandleMessage maps back to the command.
  return table && TranslateAcceleratorW(hwnd(), table, &msg);
}

void TtvMain::BuildAccelerators() {
  std::vector<ACCEL> table, textBoxTable;
  for (const auto& c : app_.Commands.All()) {
    // Commands without a key get no accelerator.
    if (c.shortcut.key == 0) continue;
    ACCEL a{};
    a.fVirt = FVIRTKEY;
    if (c.shortcut.ctrl) a.fVirt |= FCONTROL;
    if (c.shortcut.shift) a.fVirt |= FSHIFT;
    if (c.shortcut.alt) a.fVirt |= FALT;
    a.key = c.shortcut.key;
    // Example: command id 5 becomes 1005; WM_COMMAND subtracts kCommandIdBase to get 5 back.
    a.cmd = static_cast<WORD>(kCommandIdBase + static_cast<UINT>(c.id));
    table.push_back(a);
    if (!IsTextEditingKey(c.shortcut)) textBoxTable.push_back(a);
  }
  // An empty list leaves the handle as it was (null at start); TranslateShortcut then translates
  // nothing.
  if (!table.empty())
    accel_.reset(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
  if (!textBoxTable.empty())
    textBoxAccel_.reset(
        CreateAcceleratorTableW(textBoxTable.data(), static_cast<int>(textBoxTable.size())));
}

void TtvMain::CommandStatesChanged() { RibbonRefresh(); }

bool TtvMain::HookOn() {
  // An id of 1 or more means the hook is already on, so a repeated call sets no second hook.
  if (fHookId >= 1) return true;
  fHookId = hookLibrary_->SetHook(hwnd());
  if (fHookId > 0) return true;
  // Any non-positive result from SetHook is stored as 0, so HookIsOn stays false.
  fHookId = 0;
  // Without the hook nothing can be recorded or watched: say so (unless -silent) and end.
  if (!app_.IsSilent()) {
    MessageBoxW(hwnd(), W(texts_->Text(txt::MouseHookFailed)).c_str(),
                W(app_.ApplicationTitle()).c_str(), MB_ICONERROR | MB_SETFOREGROUND);
  }
  // Nothing the user changed goes with the program; a save the user wanted that failed keeps
  // the program open instead.
  if (documents_->KeepUnsavedWork(true)) PostQuitMessage(1);
  return false;
}

void TtvMain::HookOff() {
  if (fHookId > 0) hookLibrary_->RemoveHook();
  fHookId = 0;
}

uint32_t TtvMain::LostHookMessages() {
  // The result is 0 while the hook is off, and a negative count from the library is clamped to 0.
  return fHookId > 0 ? static_cast<uint32_t>(std::max(hookLibrary_->LostMessages(), 0)) : 0;
}

void TtvMain::StartDelayTimer() {
  if (hwnd()) SetTimer(hwnd(), kDelayTimerId, 500, nullptr);
}

void TtvMain::StopDelayTimer() {
  if (hwnd()) KillTimer(hwnd(), kDelayTimerId);
}

void TtvMain::PostForwardCommand(uint32_t code) {
  PostMessageW(hwnd(), WM_FORWARDCMD, static_cast<WPARAM>(code), 0);
}

void TtvMain::SetCaption(const std::u16string& caption) {
  if (hwnd()) SetWindowTextW(hwnd(), W(caption).c_str());
}

bool TtvMain::IsMainWindowVisible() { return hwnd() && IsWindowVisible(hwnd()); }

bool TtvMain::IsMainWindowMinimized() {
  return minimizedToTray_ || !hwnd() || IsIconic(hwnd()) || !IsWindowVisible(hwnd());
}

void TtvMain::MinimizeApplication() {
  if (hwnd()) ShowWindow(hwnd(), SW_MINIMIZE);
}

void TtvMain::ShowMainWindow() {
  if (!hwnd()) return;
  minimizedToTray_ = false;
  // The first showing uses SW_SHOWNORMAL and then MaximizeIfStored. Later calls restore only a
  // minimized or hidden window; a visible one is just repainted.
  if (!everShown_) {
    everShown_ = true;
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    MaximizeIfStored();
  } else if (IsIconic(hwnd()) || !IsWindowVisible(hwnd())) {
    ShowWindow(hwnd(), SW_RESTORE);
  }
  UpdateWindow(hwnd());
}

void TtvMain::BringToFrontAndFocusTree() {
  if (!hwnd()) return;
  if (GetForegroundWindow() != hwnd()) SetForegroundWindow(hwnd());
  // Focus goes to the tree's list when there is one, otherwise to the window itself.
  SetFocus(tree_ && tree_->List() ? tree_->List() : hwnd());
}

void TtvMain::CloseMainWindow() {
  if (hwnd()) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
}

int TtvMain::ShowMessage(const std::u16string& text, const std::u16string& caption,
                         uint32_t flags) {
  return MessageBoxW(hwnd(), W(text).c_str(), W(caption).c_str(), flags);
}

void TtvMain::AnswerPathQuery(HWND asker) {
  if (!pathAnswerer_) pathAnswerer_ = std::make_unique<PathAnswerer>(ExecutablePath());
  pathAnswerer_->Answer(asker);
}

bool TtvMain::DeferWhileModal(UINT msg, WPARAM wParam) {
  // A disabled main window means one of the program's own boxes is up. While the window is
  // enabled, this returns false and the caller handles the request at once.
  if (!hwnd() || IsWindowEnabled(hwnd())) return false;
  if (msg == WM_CLOSE) {
    deferredClose_ = true;
  } else {
    deferredForward_ = wParam;
  }
  return true;
}

void TtvMain::RunDeferredRequests() {
  // Posted, so that they run once the box's own closing is over.
  if (deferredForward_) PostMessageW(hwnd(), WM_FORWARDCMD, *deferredForward_, 0);
  if (deferredClose_) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  deferredForward_.reset();
  deferredClose_ = false;
}

// The tree and the ribbon are rescaled before the window is moved to the suggested rectangle. A
// null rectangle leaves the window where it is.
void TtvMain::OnDpiChanged(UINT dpi, const RECT* suggested) {
  if (tree_) tree_->OnDpiChanged(dpi);
  if (ribbon_) ribbon_->OnDpiChanged(dpi);
  if (suggested) {
    SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT TtvMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HandleTrayMessage(msg, wParam, lParam)) return 0;
  if (HandleRibbonMessage(msg, wParam, lParam)) return 0;
  if (HandleSettingsMessage(msg, wParam)) return 0;
  switch (msg) {
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // A null payload is refused with FALSE. Otherwise App's answer becomes TRUE or FALSE, and
      // wParam is passed along as the sending window.
      if (!cds) return FALSE;
      return app_.OnCopyData(static_cast<uint32_t>(cds->dwData), cds->lpData, cds->cbData, wParam)
                 ? TRUE
                 : FALSE;
    }
    case WM_FORWARDCMD:
      if (!DeferWhileModal(msg, wParam)) app_.OnForwardCmd(static_cast<uint32_t>(wParam));
      return 0;
    case WM_ENABLE:
      // A nonzero wParam means the window was just enabled again. The break still lets DefaultProc
      // see the message.
      if (wParam) RunDeferredRequests();
      break;
    case WM_UPDATEERROR:
    case WM_UPDATEDONE:
    case WM_UPDATEINSTALL:
    case WM_UPDATEPROGRESS:
    case WM_UPDATESTART:
    case WM_UPDATELOADED:
    // HandleUpdateMessage's result is ignored; each of these messages returns 0.
    case WM_NOUPDATE: HandleUpdateMessage(msg, wParam, lParam); return 0;
    case WM_HOTKEY: HotkeyPressed(wParam); return 0;
    case WM_OPENSETTINGSHINT: OpenSettingsAt(static_cast<int>(wParam), -1); return 0;
    // The asking window's handle arrives in wParam. The PathAnswerer is made on the first query
    // and reused after that.
    case WM_PATHQUERY: AnswerPathQuery(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_HOOKBUTTON:
    case WM_HOOKMOVE:
    case WM_HOOKWHEEL:
      // While recording, hook input goes to the recorder; otherwise it goes to onHookMessage. With
      // neither, the input is dropped.
      if (app_.IsRecording() && recording_) {
        recording_->HookMessage(msg, wParam, lParam);
      } else if (onHookMessage) {
        onHookMessage(msg, wParam, lParam);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kDelayTimerId) {
        TellOfDamagedSettings();
        app_.DelayTimerTimer();
        return 0;
      }
      if (wParam == kMouseResetTimerId) {
        MouseResetTimerTimer();
        return 0;
      }
      if (wParam == kRecordingTimerId && recording_) {
        recording_->TimerTick();
        return 0;
      }
      // Unknown timer ids, and the recording timer when there is no recording_, go on to
      // DefaultProc.
      break;
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      // Example: id 1003 runs command 3 if 3 is below CmdId::Count. Control notifications and ids
      // outside the range go to DefaultProc.
      if (id >= kCommandIdBase && id < kCommandIdBase + static_cast<UINT>(CmdId::Count)) {
        app_.Commands.Execute(static_cast<CmdId>(id - kCommandIdBase));
        app_.Refresh();
        return 0;
      }
      break;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SIZE: LayoutClient(); return 0;
    case WM_SETFOCUS:
      // Focus given to the main window is handed on to the tree's list.
      if (tree_ && tree_->List()) SetFocus(tree_->List());
      return 0;
    case WM_CLOSE:
      // A close is put off while a modal box is up, and cancelled when CloseQuery returns false.
      if (DeferWhileModal(msg, wParam) || !CloseQuery()) return 0;
      DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      // The teardown order matters: the waiting process is signalled first, the hook goes off
      // before the settings are written, and exit code 0 ends the loop (HookOn's failure uses 1).
      KillTimer(hwnd(), kDelayTimerId);
      // Whoever waits for the program's end is told first.
      SignalCompletionEvent(kRunEventName);
      app_.BeginUpdate();
      documents_->ClearDocument();
      HookOff();
      WriteSettingsAtEnd();
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
