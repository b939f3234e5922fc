#pragma once
// TtvMain, the program's main window: hosts the macro view and the command UI, owns the
// application state (App) and translates Windows messages into it.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/command_line.h"
#include "app/document_commands.h"
#include "app/retranslation.h"
#include "platform/input_hook.h"
#include "platform/notifier.h"
#include "platform/text_source.h"
#include "session/session.h"
#include "win/app/hook_library.h"
#include "win/common/handles.h"
#include "win/common/window.h"
#include "win/platform/win_file_dialogs.h"

namespace tv {

class ActionRows;
class Player;
class WinFeedbackWindows;
class MacroTreeModel;
class MacroTree;
class StatusBar;
class MacroEditor;
class CheckBoxDlgPort;
class FindRepDialogPort;
class RecordingBinding;
class Transfer;
class WinCompanionPort;
class UpdateController;
class UpdatePort;
struct UpdateCheckRequest;
struct UpdateThreadTexts;
class WinActionDialogs;
class GlobalHotkeys;
struct TSettings;
class RibbonBar;
class RibbonBinding;
class WelcomeBox;
class PathAnswerer;

inline constexpr UINT_PTR kDelayTimerId = 1;
inline constexpr UINT_PTR kMouseResetTimerId = 2;
inline constexpr UINT kCommandIdBase = 1000;

class TtvMain final : public Window<TtvMain>, public MainWindowPort, public InputHook {
 public:
  TtvMain();
  ~TtvMain() override;

  // Creates the window; takes the first instance's parsed command line.
  bool Create(const CommandLine& commandLine);
  // Shows the window at run start unless it starts minimized.
  void ShowAtStart();
  // Keyboard shortcuts of the command list; true when the message was consumed.
  bool TranslateShortcut(MSG& msg);

  App& app() { return app_; }
  // The subsystems, made and connected in the core.
  Session& GetSession() { return *session_; }
  // The document's file commands (main_window_document.cpp).
  DocumentCommands& Documents() { return *documents_; }
  // The macro tree's rows and the list view that shows them.
  MacroTreeModel& TreeModel() { return *treeModel_; }
  MacroTree& Tree() { return *tree_; }
  // The editing commands (main_window_editing.cpp).
  MacroEditor& Editor() { return *editor_; }
  // UI texts in the current language (the designed English without the language library).
  const TextSource& Texts() const { return *texts_; }

  // Re-translates the running program into the current language: this window, the shared text
  // tables, the commands and menus, then every registered step (later windows add theirs).
  void TranslateUI(bool defaultLanguage);
  bool DefaultLanguageFlag() const { return fDefLang; }
  Retranslation& TranslationSteps() { return translationSteps_; }

  // The input hook (by id): on when recording or watching playback, off afterwards. When the
  // hook cannot be set, HookOn reports it (UI text 46, not with -silent), posts WM_QUIT with exit
  // code 1 and returns false: the caller abandons what it was starting, and a nested message
  // loop must hand WM_QUIT on so that the program ends.
  bool HookOn() override;
  void HookOff() override;
  void DoBlockKeys(bool block) override { hookLibrary_->BlockKeys(block); }
  void DoBlockMouseKeys(bool block) override { hookLibrary_->BlockMouseButtons(block); }
  uint32_t LostHookMessages() override;
  bool HookIsOn() const { return fHookId > 0; }
  // The program's loaded hook library unless a test gives another.
  void UseHookLibrary(const HookLibrary& library) { hookLibrary_ = &library; }

  // Receiver of the hook library's messages while no recording runs (playback); none means
  // ignored. While recording they go to the recorder.
  std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> onHookMessage;
  // The recorder with its Windows side (main_window_recording.cpp).
  RecordingBinding& Recording() { return *recording_; }

  // The player and its feedback windows (main_window_player.cpp).
  Player& GetPlayer() { return session_->GetPlayer(); }
  WinFeedbackWindows& FeedbackWindows();
  // The play hotkey is registered (true) while playback is idle or paused, unregistered while
  // a macro plays.
  std::function<void(bool registered)> onPlayHotkeyRegistration;
  // The global hotkeys (main_window_hotkeys.cpp); exist once the window does.
  GlobalHotkeys& Hotkeys() { return session_->Hotkeys(); }
  // The settings (main_window_settings.cpp): "config.xml" in the settings folder, read while
  // the window is created; the fields as they are now; writing the file (false when it could
  // not be written, which the user was told unless -silent).
  const std::u16string& SettingsFileName() const;
  // Where an update is downloaded: the temp folder of the settings folder's mode.
  std::u16string DownloadFolder() const;
  // Before Create: this file instead of the settings folder's (tests).
  void UseSettingsFile(const std::u16string& fileName);
  TSettings CurrentSettings();
  void ApplySettings(const TSettings& settings);
  bool WriteSettingsFile();
  // Opens the settings dialog at a page with a balloon (see ShowPrefsDlg), or, while it is
  // open, shows the balloon there.
  void OpenSettingsAt(int balloon, int page);
  // The player's status bar texts changed.
  std::function<void()> onPlayerStatus;
  // Balloons and the messages that may become one (main_window_notifier.cpp).
  Notifier& Notifications();
  // The tray's balloons (text, type, timeout); an empty text hides the balloon. Without a
  // receiver there is no tray to show one.
  std::function<void(const std::u16string&, TBubbleType, uint32_t)> onBalloon;
  // The last balloon asked for, shown or not.
  const std::u16string& LastBalloon() const { return lastBalloon_; }
  // The tray icon's hidden window and its tooltip (main_window_tray.cpp).
  HWND TrayWindow() const;
  std::u16string TrayTip() const;
  // Opens the settings dialog with its balloon at control n (0 pause on keys, 1 pause on mouse
  // move): a click on a pause balloon leads there. OpenSettingsAt unless a test listens.
  std::function<void(int balloon)> openSettingsAtBalloon;
  // Opens a web address (the online manual, the web links, the About box's homepage); the
  // shell's browser unless a test listens.
  std::function<void(const std::u16string& url)> onOpenUrl;
  // Always on top (setting StayOnTop of section UI), applied to the window at once.
  bool StayOnTop() const;
  void SetStayOnTop(bool on);
  // The welcome box over the empty tree (main_window_frame.cpp).
  WelcomeBox* Welcome();

  // The command bar at the top (main_window_ribbon.cpp); exists once the window does.
  RibbonBar* Ribbon() { return ribbon_.get(); }
  RibbonBinding& RibbonBindings() { return *ribbonBinding_; }

  // The transfer to companion programs (main_window_transfer.cpp).
  Transfer& GetTransfer() { return *transfer_; }
  // A message box, or a tray balloon while the window lives in the tray and balloon hints are
  // on; nothing with -silent (Notifier::Notify).
  void Notify(const std::u16string& text, const std::u16string& caption, uint32_t flags);
  // Setting ShowBubbleHints of section UI.
  bool fdoBubbleHints = true;
  // The update check (main_window_update.cpp).
  UpdateController& Updates() { return *updates_; }
  // Starts the check's thread; a test may run the check another way.
  std::function<void(const UpdateCheckRequest&, const UpdateThreadTexts&)> startUpdateThread;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // MainWindowPort
  void StartDelayTimer() override;
  void StopDelayTimer() override;
  void PostForwardCommand(uint32_t code) override;
  void SetCaption(const std::u16string& caption) override;
  void CommandStatesChanged() override;
  bool IsMainWindowVisible() override;
  bool IsMainWindowMinimized() override;
  void MinimizeApplication() override;
  void ShowMainWindow() override;
  void BringToFrontAndFocusTree() override;
  void CloseMainWindow() override;
  int ShowMessage(const std::u16string& text, const std::u16string& caption,
                  uint32_t flags) override;
  void SetStatusText(int panel, const std::u16string& text) override;
  // Whether the status bar's font draws the character.
  bool StatusFontHas(char16_t c) const;

 private:
  void BuildAccelerators();
  void LoadLanguage();
  void AnswerPathQuery(HWND asker);
  // Requests from other programs that came while one of the program's own boxes or dialogs
  // was up (the window is disabled then) run once it has closed, never inside it.
  bool DeferWhileModal(UINT msg, WPARAM wParam);
  void RunDeferredRequests();
  void OnDpiChanged(UINT dpi, const RECT* suggested);
  // The ports the subsystems use, then the Session that owns and connects the subsystems.
  std::unique_ptr<Session> CreateSession();
  DocumentEnvironment CreateDocumentPorts();
  // Closing: asks to save unsaved changes; false keeps the window open (a wanted save failed).
  bool CloseQuery();
  // "Recovered <date> <time>.tvx" in the settings folder, a name no file has yet.
  std::u16string RecoveryFileName() const;
  class WinNotifier;
  struct NotifierDeleter {
    void operator()(WinNotifier* notifier) const;
  };
  struct PlayerParts;
  struct PlayerPartsDeleter {
    void operator()(PlayerParts* parts) const;
  };
  void CreateNotifier();
  void CreatePlayerPorts();
  InputSink& PlayerSink();
  Desktop& PlayerDesktop();
  Clock& PlayerClock();
  PlayerHost& PlayerWindow();
  void CreatePlayerWindows();
  void MouseResetTimerTimer();
  // The macro tree filling the client area and the status bar (main_window_tree.cpp).
  bool CreateClientArea();
  void LayoutClient();
  void ConnectTreeStatus();
  // Before the members go: nothing refers to the tree any more.
  void DisconnectTree();
  // The editing commands over the tree, with their dialogs (main_window_editing.cpp).
  void CreateEditor();
  void CreateRecordingPorts();
  // Help by keyword opens the online manual (main_window_help.cpp).
  void CreateHelp();
  void CreateTransferPorts();
  UpdateController::Environment CreateUpdatePorts();
  // The welcome box, the About box, always on top and the web links (main_window_frame.cpp).
  void CreateFrame();
  void UpdateWelcomeBox();
  void LayoutWelcomeBox();
  void WelcomeLinkClicked(const std::u16string& href);
  void AboutActExecute();
  void OpenWebAddress(const std::u16string& url);
  bool HandleUpdateMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  struct HotkeyParts;
  struct HotkeyPartsDeleter {
    void operator()(HotkeyParts* parts) const;
  };
  void CreateHotkeyPorts();
  HotkeyRegistrar& HotkeyRegistrarPort();
  HotkeyWindowPort& HotkeyWindow();
  void HotkeyPressed(WPARAM id);
  struct SettingsParts;
  struct SettingsPartsDeleter {
    void operator()(SettingsParts* parts) const;
  };
  void ReadSettingsFile(bool portableSwitch);
  void MaximizeIfStored();
  // Once the program is up: a settings file that was damaged at start is told of once.
  void TellOfDamagedSettings();
  // At the end, unless started with -exit.
  void WriteSettingsAtEnd();
  void SettingsActExecute(int balloon, int page);
  // The settings dialog is made hidden once the program is first idle, and reused
  // (main_window_settings).
  void PrepareSettingsDialog();
  bool HandleSettingsMessage(UINT msg, WPARAM wParam);
  // The tray icon (main_window_tray.cpp); true when the message was the tray's alone.
  void CreateTray();
  bool HandleTrayMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The command bar (main_window_ribbon.cpp): created over the tree, refreshed with the
  // commands, keyboard access (F10, Alt and the application menu's letter).
  bool CreateRibbon();
  void RibbonRefresh();
  bool TreeHasFocus();
  bool HandleRibbonMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  const TextSource* texts_;
  bool fDefLang = true;  // the language follows Windows (no language chosen in the settings)
  Retranslation translationSteps_;
  UniqueAccel accel_;
  UniqueAccel textBoxAccel_;  // while a text box has the focus: without its editing keys
  int fHookId = 0;
  const HookLibrary* hookLibrary_;
  bool everShown_ = false;
  bool minimizedToTray_ = false;
  std::u16string lastBalloon_;
  std::optional<WPARAM> deferredForward_;  // the latest forwarded command; the others are moot
  bool deferredClose_ = false;
  bool closing_ = false;  // the window is closing (FormCloseQuery ran)
  bool ending_ = false;   // ends without questions: a transfer with -exportexit succeeded
  // The ports of the subsystems: they outlive the Session that uses them.
  std::unique_ptr<FileSystem> fileSystem_;
  std::unique_ptr<WinFileDialogs> fileDialogs_;
  std::unique_ptr<WinNotifier, NotifierDeleter> notifier_;
  std::unique_ptr<PlayerParts, PlayerPartsDeleter> player_;
  std::unique_ptr<CheckBoxDlgPort> checkBoxDlg_;
  std::unique_ptr<FindRepDialogPort> findRepDlg_;
  // The action dialogs (main_window_editing.cpp); outlive the editor that calls them.
  struct ActionDialogsDeleter {
    void operator()(WinActionDialogs* dialogs) const;
  };
  std::unique_ptr<WinActionDialogs, ActionDialogsDeleter> actionDialogs_;
  std::unique_ptr<WinCompanionPort> companion_;
  std::unique_ptr<UpdatePort> updatePort_;
  std::unique_ptr<RecordingBinding> recording_;
  std::unique_ptr<HotkeyParts, HotkeyPartsDeleter> hotkeys_;
  // The subsystems; everything below uses them and goes first.
  std::unique_ptr<Session> session_;
  App& app_;
  DocumentCommands* documents_;
  Transfer* transfer_;
  UpdateController* updates_;
  MacroTreeModel* treeModel_;
  MacroEditor* editor_;
  std::unique_ptr<MacroTree> tree_;
  std::unique_ptr<StatusBar> statusBar_;
  std::unique_ptr<PathAnswerer> pathAnswerer_;
  // What the macro's duration in the status bar was worked out from.
  struct DurationKey {
    uint64_t revision = 0;
    size_t count = 0;
    int32_t speed = 0;
    int pathMode = 0;
    uint16_t filter = 0;
    uint16_t forcedRepeat = 0;
    bool operator==(const DurationKey&) const = default;
  };
  DurationKey durationKey_;
  std::optional<std::u16string> durationText_;
  std::unique_ptr<SettingsParts, SettingsPartsDeleter> settings_;
  struct TrayParts;
  struct TrayPartsDeleter {
    void operator()(TrayParts* parts) const;
  };
  std::unique_ptr<TrayParts, TrayPartsDeleter> tray_;  // uses the player and the tree
  std::unique_ptr<RibbonBinding> ribbonBinding_;
  std::unique_ptr<RibbonBar> ribbon_;
  bool treeFocus_ = false;  // the tree had the keyboard focus when the window last had it
  struct WelcomeBoxDeleter {
    void operator()(WelcomeBox* box) const;
  };
  std::unique_ptr<WelcomeBox, WelcomeBoxDeleter> welcome_;  // a child of the tree
  // The tree's part of the status bar, ended when the tree is disconnected.
  Subscription treeStatus_;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
