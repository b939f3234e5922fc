/*
 * Builds the folder path for a downloaded setup: next to the program in portable mode, otherwise
 * under the long form of TEMP.
 */
#include "win/update/update_folders.h"

#include <windows.h>

#include <vector>

#include "update/installer_plan.h"
#include "win/app/file_version.h"
#include "win/common/wstr.h"

namespace tv {

std::u16string LongTempFolder() {
  std::vector<wchar_t> temp(32768);
  DWORD n = GetEnvironmentVariableW(L"TEMP", temp.data(), static_cast<DWORD>(temp.size()));
  // A result at least the buffer size means it did not fit, which is treated like an unset
  // variable.
  if (n == 0 || n >= temp.size()) return {};
  std::vector<wchar_t> longPath(32768);
  DWORD m = GetLongPathNameW(temp.data(), longPath.data(), static_cast<DWORD>(longPath.size()));
  // If the long form cannot be had, TEMP is used as given.
  std::wstring folder = (m > 0 && m < longPath.size()) ? longPath.data() : temp.data();
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return U(folder);
}

std::u16string UpdateTempFolder(bool portable) {
  const std::u16string name = std::u16string(kDownloadFolderName) + u"\\";
  if (portable) return U(ExecutableFolder()) + name;
  const std::u16string temp = LongTempFolder();
  return temp.empty() ? std::u16string() : temp + u"\\" + name;
}

}  // namespace tv
