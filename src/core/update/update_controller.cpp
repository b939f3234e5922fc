#include "update/update_controller.h"

#include "app/version.h"
#include "i18n/text_numbers.h"
#include "platform/main_window_port.h"
#include "shell/notify.h"

namespace tv {

UpdateController::UpdateController(App& app, UpdatePort& port, Notifier& notifier,
                                   FileSystem& files, const TextSource& texts, Environment env)
    : app_(app),
      port_(port),
      notifier_(notifier),
      files_(files),
      texts_(texts),
      env_(std::move(env)) {
  // The start value, which the settings keep when they hold none (or none that reads): a new
  // user's first check is due a day after the first start.
  Options.NextUpdate = port_.Now() + 24 * kOneHour;
  subs_ += app_.Commands[CmdId::UpdateAct].onExecute.Bind([this] { UpdateActExecute(); });
  subs_ += app_.ops.checkUpdateDue.Bind([this] { CheckUpdateDue(); });
  subs_ += app_.ops.updateCommandStates.Connect([this](CommandList& commands) {
    commands[CmdId::UpdateAct].enabled = !userCheckRunning_;
  });
}

UpdateController::~UpdateController() {
}

std::u16string UpdateController::SetupFile() const {
  const std::u16string folder = env_.tempFolder ? env_.tempFolder() : std::u16string();
  return folder.empty() ? std::u16string() : folder + kSetupFileName;
}

void UpdateController::CheckUpdateDue() {
  if (IsUpdateDue(Options, port_.Now())) StartCheck(true);
}

void UpdateController::StartCheck(bool silent) {
  const std::u16string setup = SetupFile();
  if (!setup.empty()) {
    try {
      files_.RemoveFile(setup);
    } catch (const FileError&) {
      // A setup that cannot go is overwritten by the download, or the download reports it.
    }
  }
  // A slot of its own for each check: what an earlier check still running verifies is not
  // installed in its place.
  handOver_ = std::make_shared<VerifiedSetupSlot>();
  Options.NextUpdate = port_.Now() + 24 * kOneHour;
  UpdateCheckRequest request;
  request.fReq = UpdateRequestUrl(Options.UpdateServer, ProgramVersionText(),
                                  env_.languageNumber ? env_.languageNumber() : 9);
  request.fSilent = silent;
  request.fisPortable = env_.portable && env_.portable();
  request.silentSwitch = app_.IsSilent();
  request.Ver = ProgramVersionNumber();
  request.tempFolder = env_.tempFolder ? env_.tempFolder() : std::u16string();
  request.handOver = handOver_;
  ++checksRunning_;
  port_.StartThread(request);
}

void UpdateController::UpdateActExecute() {
  userCheckRunning_ = true;
  app_.Refresh();
  StartCheck(false);
}

void UpdateController::OnUpdateError(uintptr_t wParam, intptr_t lParam) {
  if (wParam == 1 || app_.IsSilent()) return;
  int text = txt::UpdateCheckFailed;
  if (lParam == kUpdateErrorRequest) text = txt::UpdateServerUnreachable;
  if (lParam == kUpdateErrorDownload) text = txt::UpdateDownloadFailed;
  if (lParam == kUpdateErrorUnverified) text = txt::UpdateNotVerified;
  if (lParam == kUpdateErrorRequestTimeout) text = txt::UpdateServerTimeout;
  if (lParam == kUpdateErrorDownloadTimeout) text = txt::UpdateDownloadTimeout;
  app_.Port().ShowMessage(texts_.Text(text), texts_.Text(txt::ErrorCaption), mb::kIconInformation);
}

void UpdateController::OnUpdateDone(uintptr_t wParam, intptr_t lParam) {
  if (checksRunning_ > 0) --checksRunning_;
  userCheckRunning_ = false;
  ApplyUpdateDone(Options, wParam == 1, static_cast<int32_t>(lParam), port_.Now());
  app_.Refresh();
}

void UpdateController::OnUpdateStart() {
  if (!app_.IsSilent()) notifier_.ShowBalloon(texts_.Text(txt::UpdateDownloading), btNone, kBalloonMs);
}

void UpdateController::OnUpdateLoaded() {
  // Only a check this program started can have loaded a setup.
  if (checksRunning_ > 0 && !app_.IsSilent())
    notifier_.ShowBalloon(texts_.Text(txt::UpdateDownloaded), btNone, kBalloonMs);
}

void UpdateController::OnNoUpdate() {
  // The user asked: the answer comes even while the window is in sight.
  notifier_.NotifyAnywhere(texts_.Text(txt::LatestVersion), texts_.Text(txt::InformationCaption), mb::kIconInformation | mb::kTaskModal,
                           kBalloonMs);
}

void UpdateController::OnUpdateInstall() {
  const auto setup = handOver_->Take();
  if (!setup || !files_.FileExists(setup->file)) return;
  // tvinst checks the setup again against the hash and size it is given, through a handle that
  // keeps the file from being changed until the setup has started.
  if (port_.StartInstaller(InstallerParameters(*setup))) app_.Port().CloseMainWindow();
}

}  // namespace tv
