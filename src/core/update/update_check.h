#pragma once
// One update check, as TUpdateThread runs it: ask the server, read the answer, offer a newer
// version, download the setup program and check it against the SHA-256 of the answer. It
// reports only through messages to the main window (WM_UPDATE*, WM_NOUPDATE); the port is the
// network, the files and the windows of the platform.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "update/update_answer.h"
#include "update/update_rules.h"

namespace tv {

// lParam of WM_UPDATEERROR.
inline constexpr intptr_t kUpdateErrorRequest = 0;
inline constexpr intptr_t kUpdateErrorDownload = 1;
// The downloaded setup did not match the answer's SHA-256 (or the answer gave none): it was
// deleted and is not run.
inline constexpr intptr_t kUpdateErrorUnverified = 2;

inline constexpr char16_t kSetupFileName[] = u"TavolixSetup.exe";
// Far beyond any setup of this program; a larger download is no setup of ours.
inline constexpr uint64_t kMaxSetupBytes = 512ull * 1024 * 1024;

// TUpdateThread's fields.
struct UpdateCheckRequest {
  std::u16string fReq;   // request URL
  bool fSilent = false;  // automatic check: report less
  bool fisPortable = false;
  bool silentSwitch = false;  // -silent: no boxes at all (the question counts as No)
  int32_t Ver = 0;
  std::u16string tempFolder;  // with its trailing backslash
};

struct HttpOutcome {
  bool ok = false;  // a 2xx response was read completely
  std::string body;
};

class UpdateCheckPort {
 public:
  virtual ~UpdateCheckPort() = default;
  // The "ProxyServer" value when "ProxyEnable" is on in the user's Internet settings.
  virtual std::optional<std::u16string> ProxySetting() = 0;
  // GET, following redirects; with a proxy the request carries "Pragma: no-cache". At most
  // `maxBytes` of body are taken; a longer one fails.
  virtual HttpOutcome Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                          size_t maxBytes) = 0;
  // GET into a file, following redirects: `onStart` when the response headers arrived,
  // `onProgress` with the bytes received so far. False when it failed (the file may be partly
  // written).
  virtual bool Download(const std::u16string& url, const std::u16string& file, uint64_t maxBytes,
                        const std::function<void()>& onStart,
                        const std::function<void(uint64_t)>& onProgress) = 0;
  // The answer as a bounded tree; nullopt when it is no well-formed XML.
  virtual std::optional<XmlElement> ParseXml(const std::string& bytes) = 0;
  virtual std::optional<Sha256> HashFile(const std::u16string& file) = 0;
  virtual bool CreateFolder(const std::u16string& folder) = 0;
  virtual void RemoveFile(const std::u16string& file) = 0;
  // To the main window.
  virtual void Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  // The system-modal Yes/No box (caption UI text 21); true for Yes.
  virtual bool AskYesNo(const std::u16string& text, const std::u16string& caption) = 0;
  virtual void OpenUrl(const std::u16string& url) = 0;
  virtual std::u16string Text(int number) = 0;
};

struct UpdateCheckResult {
  bool received = false;  // an answer was read
  bool success = false;   // WM_UPDATEDONE's wParam
  int32_t interval = 0;
  bool downloaded = false;  // a verified setup waits in the temp folder
};

UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request, UpdateCheckPort& port);

}  // namespace tv
