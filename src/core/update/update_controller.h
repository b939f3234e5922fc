#pragma once
// The update check on the main window: the automatic check at start, the user's check
// (UpdateAct), the reactions to the thread's messages and the hand-over to the installer
// helper. Everything here runs on the user-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/file_system.h"
#include "platform/notifier.h"
#include "platform/text_source.h"
#include "update/update_check.h"
#include "update/update_rules.h"

namespace tv {

// What the main window's side needs from the platform.
class UpdatePort {
 public:
  virtual ~UpdatePort() = default;
  virtual TDateTime Now() = 0;
  // Starts TUpdateThread with the request; it reports through messages to the main window.
  virtual void StartThread(const UpdateCheckRequest& request) = 0;
  // Starts "tvinst.exe" of the program's folder with the text as its parameters; false when
  // it could not be started.
  virtual bool StartInstaller(const std::u16string& parameters) = 0;
};

class UpdateController {
 public:
  struct Environment {
    std::function<int()> languageNumber;         // the current language's number
    std::function<bool()> portable;              // a portable mode
    std::function<std::u16string()> tempFolder;  // with its trailing backslash
  };

  UpdateController(App& app, UpdatePort& port, Notifier& notifier, FileSystem& files,
                   const TextSource& texts, Environment env);
  ~UpdateController();
  UpdateController(const UpdateController&) = delete;
  UpdateController& operator=(const UpdateController&) = delete;

  UpdateOptions Options;

  // The due rule at start (DelayTimer's last branch).
  void CheckUpdateDue();
  // Starts a check: silent for the automatic one.
  void StartCheck(bool silent);
  void UpdateActExecute();

  // The thread's messages; `wParam`/`lParam` as sent.
  void OnUpdateError(uintptr_t wParam, intptr_t lParam);
  void OnUpdateDone(uintptr_t wParam, intptr_t lParam);
  void OnUpdateStart();
  void OnUpdateLoaded();
  void OnNoUpdate();
  void OnUpdateInstall();

  bool UserCheckRunning() const { return userCheckRunning_; }
  std::u16string SetupFile() const;
  // Where the running check hands over a setup it verified.
  const std::shared_ptr<VerifiedSetupSlot>& HandOver() const { return handOver_; }

 private:
  App& app_;
  UpdatePort& port_;
  Notifier& notifier_;
  FileSystem& files_;
  const TextSource& texts_;
  Environment env_;
  bool userCheckRunning_ = false;
  int checksRunning_ = 0;
  // Filled only by a check of this program, and only with a setup it verified: WM_UPDATEINSTALL
  // starts the helper for nothing else, whoever posts it.
  std::shared_ptr<VerifiedSetupSlot> handOver_ = std::make_shared<VerifiedSetupSlot>();
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
