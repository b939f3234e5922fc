#pragma once
// Ports for subsystems a test does not look at: they answer as a world in which nothing
// happens (no dialog is answered, no companion program runs, no update check starts).
#include <optional>
#include <string>

#include "platform/file_dialogs.h"
#include "transfer/transfer.h"
#include "update/update_controller.h"

namespace tv::testing {

struct NoDialogs : FileDialogs {
  std::optional<std::u16string> ShowFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
};

class QuietUpdatePort final : public UpdatePort {
 public:
  TDateTime Now() override { return 46000.5; }
  void StartThread(const UpdateCheckRequest&) override {}
  bool StartInstaller(const std::u16string&) override { return false; }
};

class NoCompanion final : public CompanionPort {
 public:
  WindowHandle FindCompanion(std::u16string_view) override { return kNoWindow; }
  int64_t QueryVersion(WindowHandle, int32_t) override { return 0; }
  void QueryExportPath(WindowHandle) override {}
  int64_t SendTransferRecord(WindowHandle, const std::u16string&) override { return 0; }
  void SetForegroundWindow(WindowHandle) override {}
  bool IsCompanionInstalled() override { return false; }
  bool FolderExists(const std::u16string&) override { return false; }
  bool CreateFolders(const std::u16string&) override { return false; }
  std::optional<std::u16string> AskMacroName(const std::u16string&, const std::u16string&,
                                             const std::u16string&) override {
    return std::nullopt;
  }
  void OpenUrl(const std::u16string&) override {}
  void Notify(const std::u16string&, const std::u16string&, uint32_t) override {}
  bool IsClosing() override { return false; }
  void EndProgram() override {}
};

}  // namespace tv::testing
