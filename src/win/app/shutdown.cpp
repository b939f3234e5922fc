/*
 * Shuts down or restarts Windows. It first enables the shutdown privilege on the process token,
 * then calls the replaceable ExitFn, which defaults to ExitWindowsEx.
 */
#include "win/app/shutdown.h"

#include "win/common/handles.h"

namespace tv {

namespace {
ExitWindowsFn& ExitFn() {
  static ExitWindowsFn fn = [](UINT flags, DWORD reason) { return ExitWindowsEx(flags, reason); };
  return fn;
}
}  // namespace

void SetExitWindowsForTesting(ExitWindowsFn fn) { ExitFn() = std::move(fn); }

bool ShutdownWindows(UINT flags) {
  HANDLE rawToken = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) {
    UniqueKernelHandle token(rawToken);
    TOKEN_PRIVILEGES tp{};
    if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
      tp.PrivilegeCount = 1;
      tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr);
    }
  }
  // Still attempted when opening the token or enabling the privilege failed; the result of this
  // call alone decides the return value.
  return ExitFn()(flags, 0) != FALSE;
}

}  // namespace tv
