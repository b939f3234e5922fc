#include "win/transfer/companion_port.h"

#include <shellapi.h>

#include "app/command_line.h"
#include "app/messages.h"
#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/platform/win_file_dialogs.h"

namespace tv {

namespace {

HWND H(WindowHandle w) { return reinterpret_cast<HWND>(w); }

// SendMessage that gives up on a companion that hangs or takes too long: 0 then. While it
// waits, messages sent to this thread are handled, so an answer sent back re-entrantly (the
// folder record during the path query) reaches the main window. The answer counts with its low
// 32 bits, sign-extended, as a 32-bit build receives it: a 64-bit companion's wider answer
// means the same to either build.
int64_t SendWithTimeout(HWND target, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(target, msg, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs,
                           &result))
    return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(result));
}

}  // namespace

WindowHandle WinCompanionPort::FindCompanion(std::u16string_view className) {
  return reinterpret_cast<WindowHandle>(FindWindowW(W(className).c_str(), nullptr));
}

int64_t WinCompanionPort::QueryVersion(WindowHandle companion, int32_t ownVersion) {
  return SendWithTimeout(H(companion), WM_VERSIONQUERY, static_cast<WPARAM>(ownVersion), 0,
                         kCompanionQueryTimeoutMs);
}

void WinCompanionPort::QueryExportPath(WindowHandle companion) {
  HWND main = hooks_.mainWindow ? hooks_.mainWindow() : nullptr;
  SendWithTimeout(H(companion), WM_PATHQUERY, reinterpret_cast<WPARAM>(main), 0,
                  kCompanionQueryTimeoutMs);
}

int64_t WinCompanionPort::SendTransferRecord(WindowHandle companion, const std::u16string& file) {
  std::wstring text = W(file);
  COPYDATASTRUCT cds{};
  cds.dwData = kCmdTransfer;
  cds.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  cds.lpData = text.data();
  return SendWithTimeout(H(companion), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                         kCompanionTransferTimeoutMs);
}

void WinCompanionPort::SetForegroundWindow(WindowHandle window) {
  ::SetForegroundWindow(H(window));
}

bool CompanionInstalledIn(const std::wstring& programFolder) {
  const std::wstring exe = programFolder + L"quillet.exe";
  const DWORD attributes = GetFileAttributesW(exe.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return true;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCompanionUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

bool WinCompanionPort::IsCompanionInstalled() { return CompanionInstalledIn(ExecutableFolder()); }

bool WinCompanionPort::FolderExists(const std::u16string& folder) {
  const DWORD attributes = GetFileAttributesW(W(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinCompanionPort::CreateFolders(const std::u16string& folder) {
  // The folder is a checked absolute one ending with a backslash: create each missing step.
  std::wstring path = W(folder);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != L'\\' || i < 3) continue;
    const std::wstring step = path.substr(0, i);
    if (GetFileAttributesW(step.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(step.c_str(), nullptr);
  }
  return FolderExists(folder);
}

std::optional<std::u16string> WinCompanionPort::AskMacroName(const std::u16string& caption,
                                                             const std::u16string& prompt,
                                                             const std::u16string& proposed) {
  if (!hooks_.askName) return std::nullopt;
  return hooks_.askName(caption, prompt, proposed);
}

void WinCompanionPort::OpenUrl(const std::u16string& url) {
  tv::OpenUrl(hooks_.mainWindow ? hooks_.mainWindow() : nullptr, url);
}

void WinCompanionPort::Notify(const std::u16string& text, const std::u16string& caption,
                              uint32_t flags) {
  if (hooks_.notify) hooks_.notify(text, caption, flags);
}

bool WinCompanionPort::IsClosing() { return hooks_.isClosing && hooks_.isClosing(); }

void WinCompanionPort::EndProgram() {
  if (hooks_.endProgram) hooks_.endProgram();
}

}  // namespace tv
