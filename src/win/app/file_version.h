#pragma once
#include <string>

namespace tv {

// The file version of a module on disk as "major.minor.release"; "0.0.0" without version data.
std::string ReadFileVersionText(const std::wstring& path);

// Full path of this process's executable, and its folder with a trailing backslash.
std::wstring ExecutablePath();
std::wstring ExecutableFolder();

}  // namespace tv
