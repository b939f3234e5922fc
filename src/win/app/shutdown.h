#pragma once
// Powers the computer off or restarts it after a completed playback.
#include <windows.h>

#include <functional>

namespace tv {

// Enables the shutdown privilege and calls ExitWindowsEx with `flags`; true when it succeeded.
bool ShutdownWindows(UINT flags);

// Tests replace the final call so that nothing is ever powered off.
using ExitWindowsFn = std::function<BOOL(UINT flags, DWORD reason)>;
void SetExitWindowsForTesting(ExitWindowsFn fn);

inline constexpr UINT kPowerOffFlags = EWX_POWEROFF | EWX_FORCE;
inline constexpr UINT kRestartFlags = EWX_REBOOT | EWX_FORCE;

}  // namespace tv
