/*
 * Decides what the update helper may start from a command line. DownloadFolders lists the folders
 * that may hold a downloaded setup. PlanInstaller first requires argument 1 to be a plain full
 * path, then picks restart mode for the program file in programFolder. Otherwise it picks update
 * mode for a setup in a listed folder with a 64-character hash and a non-zero decimal size. Any
 * other case leaves Mode::Refuse with an empty file. WithoutLongPathPrefix removes the "\\?\"
 * forms from a path.
 */
#include "update/installer_plan.h"

#include "update/update_check.h"
#include "util/text.h"

namespace tv {

namespace {

std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

// The folder part with its trailing backslash, and the name.
std::pair<std::u16string, std::u16string> Split(const std::u16string& path) {
  // Either kind of separator splits the path. A path with no separator gives an empty folder and
  // the whole text as the name.
  auto pos = path.find_last_of(u"\\/");
  if (pos == std::u16string::npos) return {{}, path};
  return {path.substr(0, pos + 1), path.substr(pos + 1)};
}

// "C:\a\b\c\" less `levels` trailing folders.
std::u16string Up(std::u16string folder, int levels) {
  for (int i = 0; i < levels; ++i) {
    if (folder.size() < 2) return {};
    // The search starts before the trailing backslash. With levels 2, "C:\a\b\c\" becomes
    // "C:\a\b\" and then "C:\a\". Running out of folders gives an empty result.
    auto pos = folder.find_last_of(u'\\', folder.size() - 2);
    if (pos == std::u16string::npos) return {};
    folder.resize(pos + 1);
  }
  return folder;
}

bool PlainPath(const std::u16string& path) {
  // Full paths as GetFullPathName gives them: no "." or ".." steps, no device forms.
  if (path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\")) return false;
  return path.find(u"\\.\\") == std::u16string::npos &&
         path.find(u"\\..\\") == std::u16string::npos && path.find(u'/') == std::u16string::npos;
}

// Decimal digits only, within 64 bits, not 0.
std::optional<uint64_t> ParseDecimalSize(const std::u16string& text) {
  // Nineteen digits stay below 2^64, so the loop cannot overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - u'0');
  }
  // A size of zero is refused, as is any non-digit.
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::u16string> DownloadFolders(const std::u16string& longTemp,
                                            const std::u16string& programFolder,
                                            const std::u16string& u3AppData) {
  std::vector<std::u16string> folders;
  const std::u16string name = std::u16string(kDownloadFolderName) + u"\\";
  if (!longTemp.empty()) folders.push_back(WithSeparator(longTemp) + name);
  if (!programFolder.empty()) {
    folders.push_back(WithSeparator(programFolder) + name);
    // For "X:\P\N\App\N\", two levels up is "X:\P\N\", which gives "X:\P\N\Data\" plus the folder
    // name.
    const std::u16string suite = Up(WithSeparator(programFolder), 2);
    if (!suite.empty()) folders.push_back(suite + u"Data\\" + name);
  }
  if (!u3AppData.empty()) folders.push_back(WithSeparator(u3AppData) + name);
  return folders;
}

bool IsDownloadedSetupPath(const std::u16string& file,
                           const std::vector<std::u16string>& downloadFolders) {
  if (!PlainPath(file)) return false;
  const auto [folder, name] = Split(file);
  if (!SameFileName(name, kSetupFileName)) return false;
  for (const auto& allowed : downloadFolders)
    if (SameFileName(folder, allowed)) return true;
  return false;
}

std::u16string WithoutLongPathPrefix(const std::u16string& path) {
  // "\\?\UNC\srv\sh" loses its first 8 characters and becomes "\\srv\sh".
  if (path.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + path.substr(8);
  // "\\?\C:\x" has ':' at index 5 and becomes "C:\x"; other "\\?\" forms are returned unchanged.
  if (path.starts_with(u"\\\\?\\") && path.size() > 6 && path[5] == u':') return path.substr(4);
  return path;
}

InstallerPlan PlanInstaller(const std::vector<std::u16string>& args,
                            const std::u16string& programFolder,
                            const std::vector<std::u16string>& downloadFolders) {
  InstallerPlan plan;
  if (args.empty() || !PlainPath(args[0])) return plan;
  // Restart mode needs at least three arguments, and "-restart" must match exactly, including
  // case.
  if (args.size() > 2 && args[1] == u"-restart") {
    const auto [folder, name] = Split(args[0]);
    if (SameFileName(name, kProgramFileName) &&
        SameFileName(folder, WithSeparator(programFolder))) {
      plan.mode = InstallerPlan::Mode::Restart;
      plan.file = args[0];
    }
    // A "-restart" command line that does not match the program's own file is refused here and
    // never reaches update mode.
    return plan;
  }
  // Update mode only for a setup the program verified and described.
  if (args.size() < 3 || !IsDownloadedSetupPath(args[0], downloadFolders)) return plan;
  // The length is checked first, so only 64-character text is given to ParseSha256.
  const auto hash = args[1].size() == 64 ? ParseSha256(args[1]) : std::nullopt;
  const auto size = ParseDecimalSize(args[2]);
  if (!hash || !size) return plan;
  plan.mode = InstallerPlan::Mode::Update;
  plan.file = args[0];
  plan.parameters = kSetupSwitches;
  plan.hash = *hash;
  plan.size = *size;
  return plan;
}

}  // namespace tv
