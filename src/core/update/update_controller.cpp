#include "update/update_controller.h"

#include "app/version.h"
#include "platform/main_window_port.h"

namespace tv {

UpdateController::UpdateController(App& app, UpdatePort& port, const TextSource& texts,
                                   Environment env)
    : app_(app), port_(port), texts_(texts), env_(std::move(env)) {
  app_.Commands[CmdId::UpdateAct].onExecute = [this] { UpdateActExecute(); };
  app_.ops.checkUpdateDue = [this] { CheckUpdateDue(); };
  auto previous = std::move(app_.ops.updateCommandStates);
  app_.ops.updateCommandStates = [this, previous](CommandList& commands) {
    if (previous) previous(commands);
    commands[CmdId::UpdateAct].enabled = !userCheckRunning_;
  };
}

UpdateController::~UpdateController() {
  app_.Commands[CmdId::UpdateAct].onExecute = nullptr;
  app_.ops.checkUpdateDue = nullptr;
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
  if (!setup.empty()) port_.RemoveFile(setup);
  setupLoaded_ = false;
  Options.NextUpdate = port_.Now() + 24 * kOneHour;
  UpdateCheckRequest request;
  request.fReq = UpdateRequestUrl(Options.UpdateServer, ProgramVersionText(),
                                  env_.languageNumber ? env_.languageNumber() : 9);
  request.fSilent = silent;
  request.fisPortable = env_.portable && env_.portable();
  request.silentSwitch = app_.IsSilent();
  request.Ver = ProgramVersionNumber();
  request.tempFolder = env_.tempFolder ? env_.tempFolder() : std::u16string();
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
  int text = 51;
  if (lParam == kUpdateErrorRequest) text = 49;
  if (lParam == kUpdateErrorDownload) text = 50;
  if (lParam == kUpdateErrorUnverified) text = 74;
  app_.Port().ShowMessage(texts_.Text(text), texts_.Text(22), mb::kIconInformation);
}

void UpdateController::OnUpdateDone(uintptr_t wParam, intptr_t lParam) {
  if (checksRunning_ > 0) --checksRunning_;
  userCheckRunning_ = false;
  ApplyUpdateDone(Options, wParam == 1, static_cast<int32_t>(lParam), port_.Now());
  app_.Refresh();
}

void UpdateController::OnUpdateStart() {
  if (!app_.IsSilent()) port_.ShowBalloon(texts_.Text(53), 2000);
}

void UpdateController::OnUpdateLoaded() {
  // Only a check this program started can have loaded a setup.
  if (checksRunning_ > 0) setupLoaded_ = true;
  if (!app_.IsSilent()) port_.ShowBalloon(texts_.Text(52), 2000);
}

void UpdateController::OnNoUpdate() {
  if (app_.IsSilent()) return;
  const bool hints = !env_.bubbleHints || env_.bubbleHints();
  if (port_.BalloonTipsOn() && hints) {
    port_.ShowBalloon(texts_.Text(48), 2000);
  } else {
    app_.Port().ShowMessage(texts_.Text(48), texts_.Text(23),
                            mb::kIconInformation | mb::kTaskModal);
  }
}

void UpdateController::OnUpdateInstall() {
  if (!setupLoaded_) return;
  setupLoaded_ = false;
  const std::u16string setup = SetupFile();
  if (setup.empty() || !port_.FileExists(setup)) return;
  if (port_.StartInstaller(u"\"" + setup + u"\"")) app_.Port().CloseMainWindow();
}

}  // namespace tv
