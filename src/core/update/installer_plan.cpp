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
  auto pos = path.find_last_of(u"\\/");
  if (pos == std::u16string::npos) return {{}, path};
  return {path.substr(0, pos + 1), path.substr(pos + 1)};
}

// "C:\a\b\c\" less `levels` trailing folders.
std::u16string Up(std::u16string folder, int levels) {
  for (int i = 0; i < levels; ++i) {
    if (folder.size() < 2) return {};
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

}  // namespace

std::vector<std::u16string> DownloadFolders(const std::u16string& longTemp,
                                            const std::u16string& programFolder,
                                            const std::u16string& u3AppData) {
  std::vector<std::u16string> folders;
  const std::u16string name = std::u16string(kDownloadFolderName) + u"\\";
  if (!longTemp.empty()) folders.push_back(WithSeparator(longTemp) + name);
  if (!programFolder.empty()) {
    folders.push_back(WithSeparator(programFolder) + name);
    const std::u16string suite = Up(WithSeparator(programFolder), 2);
    if (!suite.empty()) folders.push_back(suite + u"Data\\" + name);
  }
  if (!u3AppData.empty()) folders.push_back(WithSeparator(u3AppData) + name);
  return folders;
}

InstallerPlan PlanInstaller(const std::vector<std::u16string>& args,
                            const std::u16string& programFolder,
                            const std::vector<std::u16string>& downloadFolders) {
  InstallerPlan plan;
  if (args.empty() || !PlainPath(args[0])) return plan;
  const auto [folder, name] = Split(args[0]);
  if (args.size() > 2 && args[1] == u"-restart") {
    if (SameFileName(name, kProgramFileName) &&
        SameFileName(folder, WithSeparator(programFolder))) {
      plan.mode = InstallerPlan::Mode::Restart;
      plan.file = args[0];
    }
    return plan;
  }
  if (!SameFileName(name, kSetupFileName)) return plan;
  for (const auto& allowed : downloadFolders) {
    if (SameFileName(folder, allowed)) {
      plan.mode = InstallerPlan::Mode::Update;
      plan.file = args[0];
      plan.parameters = kSetupSwitches;
      return plan;
    }
  }
  return plan;
}

}  // namespace tv
