#pragma once
// The companion programs through Windows: found by window class, asked with window messages,
// the macro file written into a folder they name.
#include <windows.h>

#include <functional>

#include "transfer/transfer.h"

namespace tv {

// How long a companion may take to answer a query before it counts as not answering, and to
// take a macro. A hung companion must not hang the program.
inline constexpr UINT kCompanionQueryTimeoutMs = 10000;
inline constexpr UINT kCompanionTransferTimeoutMs = 60000;

// The text expander's uninstall key under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kCompanionUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillet_is1";

// The parts of the port that belong to the main window.
struct CompanionWindowHooks {
  std::function<HWND()> mainWindow;
  std::function<std::optional<std::u16string>(
      const std::u16string& caption, const std::u16string& prompt, const std::u16string& proposed)>
      askName;
  std::function<void(const std::u16string& text, const std::u16string& caption, uint32_t flags)>
      notify;
  std::function<bool()> isClosing;
  std::function<void()> endProgram;
};

class WinCompanionPort final : public CompanionPort {
 public:
  explicit WinCompanionPort(CompanionWindowHooks hooks) : hooks_(std::move(hooks)) {}

  WindowHandle FindCompanion(std::u16string_view className) override;
  int64_t QueryVersion(WindowHandle companion, int32_t ownVersion) override;
  void QueryExportPath(WindowHandle companion) override;
  int64_t SendTransferRecord(WindowHandle companion, const std::u16string& file) override;
  void SetForegroundWindow(WindowHandle window) override;
  bool IsCompanionInstalled() override;
  bool FolderExists(const std::u16string& folder) override;
  bool CreateFolders(const std::u16string& folder) override;
  std::optional<std::u16string> AskMacroName(const std::u16string& caption,
                                             const std::u16string& prompt,
                                             const std::u16string& proposed) override;
  void OpenUrl(const std::u16string& url) override;
  void Notify(const std::u16string& text, const std::u16string& caption, uint32_t flags) override;
  bool IsClosing() override;
  void EndProgram() override;

 private:
  CompanionWindowHooks hooks_;
};

// A file "quillet.exe" in `programFolder` (with its trailing backslash) or the uninstall key.
bool CompanionInstalledIn(const std::wstring& programFolder);

}  // namespace tv
