/*
 * Gathers the Windows facts that decide where settings are kept (the U3 environment variables, a
 * "-PortableApps" argument, the program's folder and whether it sits on a removable or CD drive,
 * the roaming application-data folder and a long temp folder) into a SettingsFacts, and lets
 * ChooseSettingsFolders pick from them. The helpers do not depend on each other;
 * DecideSettingsFolders calls each once and, when the PortableApps mode is chosen, makes the
 * chosen folder afterwards.
 */
#include "win/settings/settings_folder.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/update/update_folders.h"

namespace tv {

namespace {

// A variable counts as set when expanding "%NAME%" gives something else than that text.
std::optional<std::u16string> Variable(const wchar_t* name) {
  const std::wstring pattern = std::wstring(L"%") + name + L"%";
  // 32768 characters is the largest size an environment value can have, so a set variable always
  // fits.
  std::vector<wchar_t> buffer(32768);
  const DWORD n =
      ExpandEnvironmentStringsW(pattern.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result above the buffer size means the buffer was too small; the count includes the
  // terminating null.
  if (n == 0 || n > buffer.size()) return std::nullopt;
  std::wstring value(buffer.data());
  if (value == pattern) return std::nullopt;
  return U(value);
}

// Index 0 is the program's own path, so the search starts at 1; the case of the argument is
// ignored.
bool HasArgument(const wchar_t* wanted) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return false;
  bool found = false;
  for (int i = 1; i < count && !found; ++i) found = lstrcmpiW(args[i], wanted) == 0;
  LocalFree(args);
  return found;
}

bool OnRemovableDrive(const std::wstring& folder) {
  // Only drive-letter paths such as "E:\Apps\" are tested, by their root "E:\"; network paths
  // count as not removable.
  if (folder.size() < 3 || folder[1] != L':') return false;
  const std::wstring root = folder.substr(0, 3);
  const UINT type = GetDriveTypeW(root.c_str());
  return type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
}

std::u16string ApplicationDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE)) return {};
  std::wstring folder = std::wstring(path) + L"\\Tavolix";
  const int rc = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  // A folder that already exists counts as success.
  if (rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS && rc != ERROR_FILE_EXISTS) return {};
  if (!(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return U(folder) + u"\\";
}

}  // namespace

SettingsFolders DecideSettingsFolders(bool portableSwitch) {
  SettingsFacts facts;
  facts.u3DeviceSerial = Variable(L"U3_DEVICE_SERIAL");
  facts.u3AppDataPath = Variable(L"U3_APP_DATA_PATH").value_or(u"");
  facts.portableAppsArgument = HasArgument(L"-PortableApps");
  facts.portableSwitch = portableSwitch;
  const std::wstring program = ExecutableFolder();
  facts.programFolder = U(program);
  // The trailing backslash lets file names be appended directly.
  if (!facts.programFolder.empty() && facts.programFolder.back() != u'\\')
    facts.programFolder += u'\\';
  facts.removableDrive = OnRemovableDrive(program);
  // The function itself is stored, not its result, so the folder is only created when the chooser
  // calls it.
  facts.applicationDataFolder = ApplicationDataFolder;
  facts.longTempFolder = LongTempFolder();
  SettingsFolders folders = ChooseSettingsFolders(facts);
  // The suite's Data folder may not exist yet; the settings are kept there all the same.
  if (folders.mode == SettingsMode::PortableApps) {
    std::wstring data = W(folders.settingsFolder);
    // The trailing separator is dropped before creating the folder; a failure here is ignored.
    if (!data.empty() && data.back() == L'\\') data.pop_back();
    SHCreateDirectoryExW(nullptr, data.c_str(), nullptr);
  }
  return folders;
}

}  // namespace tv
