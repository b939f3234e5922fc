#pragma once
// One update check, as TUpdateThread runs it: ask the server, read the answer, offer a newer
// version, download the setup program and check it against the SHA-256 of the answer. It
// reports only through messages to the main window (WM_UPDATE*, WM_NOUPDATE); the port is the
// network, the files and the windows of the platform.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "update/update_answer.h"
#include "update/update_rules.h"

namespace tv {

// lParam of WM_UPDATEERROR.
inline constexpr intptr_t kUpdateErrorRequest = 0;
inline constexpr intptr_t kUpdateErrorDownload = 1;
// The downloaded setup did not match the answer's SHA-256 (or the answer gave none): it was
// deleted and is not run.
inline constexpr intptr_t kUpdateErrorUnverified = 2;
// The server did not answer within the check's deadline; the download did not end within its
// own. A server that sends a byte now and then would otherwise hold a check for hours.
inline constexpr intptr_t kUpdateErrorRequestTimeout = 3;
inline constexpr intptr_t kUpdateErrorDownloadTimeout = 4;

// The whole request (through the proxy and then directly) and the whole download each end by
// their deadline. A setup of this program arrives well within it on a slow line.
inline constexpr uint32_t kAnswerDeadlineMs = 60 * 1000;
inline constexpr uint32_t kDownloadDeadlineMs = 15 * 60 * 1000;

inline constexpr char16_t kSetupFileName[] = u"TavolixSetup.exe";
// Far beyond any setup of this program; a larger download is no setup of ours.
inline constexpr uint64_t kMaxSetupBytes = 512ull * 1024 * 1024;

// A setup as the check verified it: the file in the download folder, its SHA-256 and its size.
struct VerifiedSetup {
  std::u16string file;
  Sha256 hash{};
  uint64_t size = 0;
  bool operator==(const VerifiedSetup&) const = default;
};

// Hands a verified setup from the check's thread to the main window through this process's own
// memory: the thread puts it, the main window takes it. A window message from another program
// can ask the main window to install, but it cannot put anything here.
class VerifiedSetupSlot {
 public:
  void Put(VerifiedSetup setup) {
    std::lock_guard lock(mutex_);
    setup_ = std::move(setup);
  }
  std::optional<VerifiedSetup> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(setup_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<VerifiedSetup> setup_;
};

// The parameters tvinst gets for a verified setup: the full path in double quotes, the SHA-256
// in hexadecimal and the size in bytes.
std::u16string InstallerParameters(const VerifiedSetup& setup);

// TUpdateThread's fields.
struct UpdateCheckRequest {
  std::u16string fReq;   // request URL
  bool fSilent = false;  // automatic check: report less
  bool fisPortable = false;
  bool silentSwitch = false;  // -silent: no boxes at all (the question counts as No)
  int32_t Ver = 0;
  std::u16string tempFolder;  // with its trailing backslash
  uint32_t answerDeadlineMs = kAnswerDeadlineMs;
  uint32_t downloadDeadlineMs = kDownloadDeadlineMs;
  // Where a verified setup is handed over; none: nothing downloaded can be installed.
  std::shared_ptr<VerifiedSetupSlot> handOver;
};

struct HttpOutcome {
  bool ok = false;  // a 2xx response was read completely
  std::string body;
  bool timedOut = false;
};

enum class DownloadOutcome { Done, Failed, TimedOut };

struct FileDigest {
  Sha256 hash{};
  uint64_t size = 0;
};

class UpdateCheckPort {
 public:
  virtual ~UpdateCheckPort() = default;
  // The "ProxyServer" value when "ProxyEnable" is on in the user's Internet settings.
  virtual std::optional<std::u16string> ProxySetting() = 0;
  // Milliseconds from any fixed point; the deadlines are reckoned with it.
  virtual uint64_t TickMs() = 0;
  // GET, following redirects; with a proxy the request carries "Pragma: no-cache". At most
  // `maxBytes` of body are taken; a longer one fails. Ends after `timeoutMs` at the latest.
  virtual HttpOutcome Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                          size_t maxBytes, uint32_t timeoutMs) = 0;
  // GET into a file (created anew), following redirects: `onStart` when the response headers
  // arrived, `onProgress` with the bytes received so far. Ends after `timeoutMs` at the latest;
  // the file may then be partly written.
  virtual DownloadOutcome Download(const std::u16string& url, const std::u16string& file,
                                   const std::optional<ProxyServer>& proxy, uint64_t maxBytes,
                                   uint32_t timeoutMs, const std::function<void()>& onStart,
                                   const std::function<void(uint64_t)>& onProgress) = 0;
  // The answer as a bounded tree; nullopt when it is no well-formed XML.
  virtual std::optional<XmlElement> ParseXml(const std::string& bytes) = 0;
  // SHA-256 and size of the file as one read gives them.
  virtual std::optional<FileDigest> HashFile(const std::u16string& file) = 0;
  // To the main window.
  virtual void Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  // The system-modal Yes/No box (caption txt::QuestionCaption); true for Yes.
  virtual bool AskYesNo(const std::u16string& text, const std::u16string& caption) = 0;
  virtual void OpenUrl(const std::u16string& url) = 0;
  virtual std::u16string Text(int number) = 0;
};

struct UpdateCheckResult {
  bool received = false;  // an answer was read
  bool success = false;   // WM_UPDATEDONE's wParam
  int32_t interval = 0;
  bool downloaded = false;  // a verified setup waits in the temp folder (and in the slot)
};

// The temp folder is made and a failed download removed through `files`.
UpdateCheckResult RunUpdateCheck(const UpdateCheckRequest& request, UpdateCheckPort& port,
                                 FileSystem& files);

}  // namespace tv
