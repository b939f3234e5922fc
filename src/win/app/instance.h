#pragma once
// Single instance: the second start hands its command line to the running instance.
#include <windows.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace tv {

inline constexpr wchar_t kMutexName[] = L"Tavolix";
inline constexpr wchar_t kMainWindowClass[] = L"TtvMain";

// The arguments of this process, without the program name.
std::vector<std::u16string> ProcessArguments();

bool FileExistsW(const std::u16string& path);

// A file or folder named on the command line as a full path, resolved against the current
// folder: the running instance that receives it, and this one after a file dialog, work in
// another. Empty stays empty; a name that cannot be resolved stays as typed.
std::u16string FullPathW(const std::u16string& path);

// The first instance's command line with its file and export folder as full paths.
void ResolveCommandLinePaths(CommandLine& commandLine);

// Sends one instance command record to `target` (SendMessageW, so it waits for the receiver).
LRESULT SendInstanceCommand(HWND target, const InstanceCommand& cmd);

// The whole second start: finds the running window (ends silently without one), sends what the
// arguments ask for and brings the window to the front.
void ForwardToRunningInstance(const std::vector<std::u16string>& args);

}  // namespace tv
