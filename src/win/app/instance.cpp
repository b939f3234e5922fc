#include "win/app/instance.h"

#include <shellapi.h>

#include "win/common/wstr.h"

namespace tv {

std::vector<std::u16string> ProcessArguments() {
  std::vector<std::u16string> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(U(argv[i]));
  LocalFree(argv);
  return args;
}

bool FileExistsW(const std::u16string& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(W(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string FullPathW(const std::u16string& path) {
  if (path.empty()) return path;
  const std::wstring in = W(path);
  DWORD n = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  n = GetFullPathNameW(in.c_str(), n, out.data(), nullptr);
  if (n == 0 || n >= out.size()) return path;
  out.resize(n);
  return U(out);
}

void ResolveCommandLinePaths(CommandLine& commandLine) {
  commandLine.file = FullPathW(commandLine.file);
  commandLine.exportPath = FullPathW(commandLine.exportPath);
}

LRESULT SendInstanceCommand(HWND target, const InstanceCommand& cmd) {
  std::wstring text = W(cmd.text);
  COPYDATASTRUCT cds{};
  cds.dwData = cmd.code;
  if (!cmd.text.empty()) {
    cds.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    cds.lpData = text.data();
  }
  return SendMessageW(target, WM_COPYDATA, static_cast<WPARAM>(cmd.wParam),
                      reinterpret_cast<LPARAM>(&cds));
}

void ForwardToRunningInstance(const std::vector<std::u16string>& args) {
  HWND target = FindWindowW(kMainWindowClass, nullptr);
  if (!target) return;
  for (auto cmd : PlanForwarding(args, FileExistsW)) {
    if (cmd.code == kCmdOpen || cmd.code == kCmdOpenAndPlay || cmd.code == kCmdExportPath) {
      cmd.text = FullPathW(cmd.text);
    }
    SendInstanceCommand(target, cmd);
  }
  SetForegroundWindow(target);
}

}  // namespace tv
