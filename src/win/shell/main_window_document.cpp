// TtvMain: the macro document's file commands with the system's dialogs and files.
#include "win/shell/main_window.h"

#include "transfer/transfer.h"

namespace tv {

DocumentEnvironment TtvMain::CreateDocumentPorts() {
  fileSystem_ = MakePlatformFileSystem();
  fileDialogs_ = std::make_unique<WinFileDialogs>([this] { return hwnd(); });
  DocumentEnvironment env;
  env.currentDesktop = [] { return CurrentVirtualDesktop(); };
  env.nowText = [] { return LocalDateTimeText(); };
  env.openUrl = [this](const std::u16string& url) { OpenUrl(hwnd(), url); };
  env.text = [this](int number) { return texts_->Text(number); };
  env.recoveryFile = [this] { return RecoveryFileName(); };
  return env;
}

bool TtvMain::CloseQuery() {
  if (ending_) return true;
  closing_ = true;
  if (app_.IsRecording() && app_.ops.stopRecording) app_.ops.stopRecording();
  if (app_.IsPlaying() && app_.ops.stopPlaying) app_.ops.stopPlaying();
  transfer_->CloseQuestion();
  // -exit ends without questions; what was changed is kept all the same.
  closing_ = documents_->KeepUnsavedWork((app_.CmdExtraData & kSwExit) == 0);
  return closing_;
}

}  // namespace tv
