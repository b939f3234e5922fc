// TtvMain: the update check (its thread reports with messages) and the hand-over to tvinst.
#include <windows.h>
#include <shellapi.h>

#include <ctime>

#include "app/messages.h"
#include "i18n/text_numbers.h"
#include "playback/player_ports.h"
#include "update/update_controller.h"
#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/i18n/program_language.h"
#include "win/shell/main_window.h"
#include "win/update/update_folders.h"
#include "win/update/update_thread.h"

namespace tv {

namespace {

// Windows side of the update controller's port: the clock, starting the check thread and running
// the installer helper. It keeps a reference to the main window, so it must not outlive it.
class WinUpdatePort final : public UpdatePort {
 public:
  explicit WinUpdatePort(TtvMain& main) : main_(main) {}

  TDateTime Now() override { return LocalNow(); }
  void StartThread(const UpdateCheckRequest& request) override {
    // The active window owns the thread's question box only while it is visible; otherwise the box
    // gets no owner rather than a hidden one.
    HWND active = GetActiveWindow();
    HWND owner = active && IsWindowVisible(active) ? active : nullptr;
    // Both texts are read here in the current language and handed to the thread as finished
    // strings.
    UpdateThreadTexts texts{main_.Texts().Text(txt::UpdateAvailableQuestion),
                            main_.Texts().Text(txt::QuestionCaption)};
    // When the main window's startUpdateThread hook is set, it gets the request instead of a real
    // thread being started.
    if (main_.startUpdateThread)
      main_.startUpdateThread(request, texts);
    else
      StartUpdateThread(main_.hwnd(), owner, request, std::move(texts));
  }
  bool StartInstaller(const std::u16string& parameters) override {
    const std::wstring helper = ExecutableFolder() + L"tvinst.exe";
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        main_.hwnd(), L"open", helper.c_str(), W(parameters).c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success and an error code at or below 32 on
    // failure, so an error code of 2 gives false.
    return result > 32;
  }

 private:
  TtvMain& main_;
};

}  // namespace

// The port goes into updatePort_. The callbacks capture this and are evaluated only when the
// controller calls them, so they read the language and mode of that moment.
UpdateController::Environment TtvMain::CreateUpdatePorts() {
  updatePort_ = std::make_unique<WinUpdatePort>(*this);
  UpdateController::Environment env;
  env.languageNumber = [] {
    TFTLanguage& language = FTLanguage();
    // Without a loaded language a fixed number is reported instead of the current language's ID.
    return language.HasLanguage() ? language.CurLanguageID() : 9;
  };
  env.portable = [this] { return app_.AnyPortableMode(); };
  // The download folder of the settings folder's mode (the portable kinds keep theirs beside
  // their data).
  env.tempFolder = [this] { return DownloadFolder(); };
  return env;
}

// Routes the messages posted by the update thread to the controller. WM_UPDATEPROGRESS is taken
// without any action, and any other message returns false so the caller goes on handling it.
bool TtvMain::HandleUpdateMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_UPDATEERROR: updates_->OnUpdateError(wParam, lParam); return true;
    case WM_UPDATEDONE: updates_->OnUpdateDone(wParam, lParam); return true;
    case WM_UPDATEINSTALL: updates_->OnUpdateInstall(); return true;
    case WM_UPDATEPROGRESS: return true;
    case WM_UPDATESTART: updates_->OnUpdateStart(); return true;
    case WM_UPDATELOADED: updates_->OnUpdateLoaded(); return true;
    case WM_NOUPDATE: updates_->OnNoUpdate(); return true;
    default: return false;
  }
}

}  // namespace tv
