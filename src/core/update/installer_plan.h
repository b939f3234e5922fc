#pragma once
// What the update-installer helper (tvinst) may start. Its command line can come from any
// program, so it starts nothing but what the main program hands over: the downloaded setup in
// one of the program's own download folders with the SHA-256 and size the program verified, or
// the program itself in restart mode.
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "update/update_answer.h"

namespace tv {

// The switches the setup program is run with.
inline constexpr char16_t kSetupSwitches[] = u"/QLTUPDATE /NORESTART /VERYSILENT /SP- /NOICONS";
inline constexpr char16_t kProgramFileName[] = u"tavolix.exe";
inline constexpr char16_t kDownloadFolderName[] = u"TavolixTemp";

struct InstallerPlan {
  enum class Mode { Update, Restart, Refuse } mode = Mode::Refuse;
  std::u16string file;        // what to start
  std::u16string parameters;  // its parameter text
  // Update mode: what the setup must be, checked before it is started.
  Sha256 hash{};
  uint64_t size = 0;
};

// The folders a download of the main program can be in, each with its trailing backslash:
// the temp folder of the normal mode ("<TEMP>\TavolixTemp\"), of the portable mode ("<program
// folder>TavolixTemp\"), of the PortableApps mode (two folder levels up, "Data\TavolixTemp\")
// and of a U3 device. `longTemp` is the long form of TEMP, `programFolder` ends with a
// backslash; empty values give no folder.
std::vector<std::u16string> DownloadFolders(const std::u16string& longTemp,
                                            const std::u16string& programFolder,
                                            const std::u16string& u3AppData);

// The plan for the arguments (without the program name), argument 1 a full path already (the
// caller resolves it with GetFullPathName): restart mode (more than two arguments, the second
// exactly "-restart") when argument 1 is tavolix.exe in `programFolder`; otherwise update mode
// when argument 1 is TavolixSetup.exe in one of `downloadFolders`, argument 2 its SHA-256 (64
// hexadecimal digits) and argument 3 its size in bytes; otherwise nothing is started.
InstallerPlan PlanInstaller(const std::vector<std::u16string>& args,
                            const std::u16string& programFolder,
                            const std::vector<std::u16string>& downloadFolders);

// Whether `file` (a full path) is TavolixSetup.exe directly in one of `downloadFolders`.
bool IsDownloadedSetupPath(const std::u16string& file,
                           const std::vector<std::u16string>& downloadFolders);

// A path as GetFinalPathNameByHandle gives it ("\\?\C:\..." or "\\?\UNC\server\...") in
// the usual form; other paths unchanged.
std::u16string WithoutLongPathPrefix(const std::u16string& path);

}  // namespace tv
