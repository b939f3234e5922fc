#pragma once
// TUpdateThread: one check on a thread of its own, with WinHTTP for the requests, MSXML for the
// answer and the system's SHA-256 for the download. It reports to the main window only through
// its messages and frees itself when it ends.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "update/update_check.h"

namespace tv {

// The texts the thread shows, looked up on the user-interface thread before it starts.
struct UpdateThreadTexts {
  std::u16string question;  // UI text 55
  std::u16string caption;   // UI text 21
};

// Starts the thread. `owner` owns the question box (the active window if it is visible).
void StartUpdateThread(HWND mainWnd, HWND owner, const UpdateCheckRequest& request,
                       UpdateThreadTexts texts);

// Runs one check on the calling thread (COM initialised here); used by the thread and by
// tests. `ask` overrides the question box when set.
UpdateCheckResult RunUpdateCheckOnThisThread(HWND mainWnd, HWND owner,
                                             const UpdateCheckRequest& request,
                                             UpdateThreadTexts texts,
                                             std::function<bool(const std::u16string&)> ask = {});

// The system's pieces, usable on their own. Each ends after `timeoutMs` at the latest, however
// slowly the server sends.
HttpOutcome HttpGet(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                    size_t maxBytes, uint32_t timeoutMs);
DownloadOutcome HttpDownload(const std::u16string& url, const std::u16string& file,
                             const std::optional<ProxyServer>& proxy, uint64_t maxBytes,
                             uint32_t timeoutMs, const std::function<void()>& onStart,
                             const std::function<void(uint64_t)>& onProgress);
std::optional<Sha256> FileSha256(const std::u16string& file);
// Local time now as days since 30 December 1899, as the settings store it.
TDateTime LocalNow();
// "ProxyServer" of the user's Internet settings when "ProxyEnable" is on.
std::optional<std::u16string> InternetSettingsProxy();

}  // namespace tv
