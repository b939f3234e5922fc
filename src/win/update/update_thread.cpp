#include "win/update/update_thread.h"

#include <shellapi.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "app/version.h"
#include "i18n/text_numbers.h"
#include "util/text.h"
#include "win/common/com.h"
#include "win/common/wstr.h"
#include "win/update/answer_xml.h"
#include "win/update/file_digest.h"

namespace tv {

namespace {

struct Internet {
  HINTERNET h = nullptr;
  explicit Internet(HINTERNET handle) : h(handle) {}
  Internet(const Internet&) = delete;
  Internet& operator=(const Internet&) = delete;
  ~Internet() {
    if (h) WinHttpCloseHandle(h);
  }
};

// What a transfer on its worker thread shares with the thread that waits for it.
struct HttpTransfer {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool ok = false;
  bool abandoned = false;  // the waiter gave up: the worker stops at its next piece
  bool headers = false;    // the response headers arrived
  uint64_t received = 0;   // bytes of the body so far

  void Headers() {
    std::lock_guard lock(mutex);
    headers = true;
    changed.notify_all();
  }
  // False once the waiter has given up.
  bool Received(uint64_t total) {
    std::lock_guard lock(mutex);
    received = total;
    changed.notify_all();
    return !abandoned;
  }
  bool Abandoned() {
    std::lock_guard lock(mutex);
    return abandoned;
  }
};

// Runs `work` on a thread of its own and waits at most `timeoutMs` for it, telling `onHeaders`
// and `onProgress` on the waiting thread (where the caller's windows are). A server that sends a
// byte now and then holds neither the waiting thread nor anything of the caller's: once the time
// is up the worker is left to end by itself, at the next piece of the body or at WinHTTP's own
// time-out. (Closing its request handle from here could end it sooner, but the handle's value
// may by then name a request of the next check.) Nullopt: the time ran out.
std::optional<bool> RunWithin(uint32_t timeoutMs, std::function<bool(HttpTransfer&)> work,
                              const std::function<void()>& onHeaders = {},
                              const std::function<void(uint64_t)>& onProgress = {}) {
  auto transfer = std::make_shared<HttpTransfer>();
  try {
    std::thread([transfer, work = std::move(work)] {
      const bool ok = work(*transfer);
      std::lock_guard lock(transfer->mutex);
      transfer->done = true;
      transfer->ok = ok;
      transfer->changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool headersTold = false;
  uint64_t told = 0;
  std::unique_lock lock(transfer->mutex);
  for (;;) {
    const bool news = transfer->changed.wait_until(lock, deadline, [&] {
      return transfer->done || (transfer->headers && !headersTold) || transfer->received != told;
    });
    const bool headers = transfer->headers && !headersTold;
    const uint64_t received = transfer->received;
    if (headers || received != told) {
      lock.unlock();
      if (headers && onHeaders) onHeaders();
      if (received != told && onProgress) onProgress(received);
      headersTold = headersTold || headers;
      told = received;
      lock.lock();
      continue;
    }
    if (transfer->done) return transfer->ok;
    if (!news) {
      transfer->abandoned = true;
      return std::nullopt;
    }
  }
}

// One GET with WinHTTP, redirects followed (never from HTTPS to HTTP). `sink` takes the body
// in pieces and returns false to give up. No single wait of WinHTTP lasts longer than
// `timeoutMs`.
bool Get(const std::u16string& url, const std::optional<ProxyServer>& proxy, uint32_t timeoutMs,
         const std::function<void()>& onHeaders,
         const std::function<bool(const char*, size_t)>& sink) {
  auto parts = ParseHttpUrl(url);
  if (!parts) return false;
  std::wstring proxyName;
  if (proxy) {
    proxyName = W(proxy->host);
    if (proxy->port) proxyName += L":" + std::to_wstring(proxy->port);
  }
  const std::wstring agent = L"Tavolix/" + W(ToU16(ProgramVersionText()));
  Internet session(WinHttpOpen(
      agent.c_str(), proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY,
      proxy ? proxyName.c_str() : WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h) return false;
  const int wait = static_cast<int>(std::min<uint32_t>(timeoutMs, 30000));
  WinHttpSetTimeouts(session.h, wait, wait, wait, wait);
  std::wstring host = W(parts->host);
  if (host.size() > 2 && host.front() == L'[' && host.back() == L']')
    host = host.substr(1, host.size() - 2);
  Internet connection(WinHttpConnect(session.h, host.c_str(), parts->port, 0));
  if (!connection.h) return false;
  const std::wstring path = W(parts->pathAndQuery);
  Internet request(WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts->https ? WINHTTP_FLAG_SECURE : 0));
  if (!request.h) return false;
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  const wchar_t* headers = proxy ? L"Pragma: no-cache\r\n" : WINHTTP_NO_ADDITIONAL_HEADERS;
  if (!WinHttpSendRequest(request.h, headers, proxy ? static_cast<DWORD>(-1L) : 0,
                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr))
    return false;
  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status < 200 || status > 299)
    return false;
  // A body that ends before the length the server announced was cut short (the connection
  // closed early): not every stack reports that as a read error.
  DWORD announced = 0;
  size = sizeof announced;
  const bool hasLength =
      WinHttpQueryHeaders(request.h, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size,
                          WINHTTP_NO_HEADER_INDEX) != FALSE;
  if (onHeaders) onHeaders();
  std::vector<char> buffer(64 * 1024);
  uint64_t total = 0;
  for (;;) {
    // Only what has arrived: a read of a whole buffer would wait for a slow server to fill it.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.h, &available)) return false;
    DWORD read = 0;
    if (available > 0 &&
        !WinHttpReadData(request.h, buffer.data(),
                         std::min(available, static_cast<DWORD>(buffer.size())), &read))
      return false;
    if (read == 0) return !hasLength || total == announced;
    total += read;
    if (!sink(buffer.data(), read)) return false;
  }
}

// The port of one check: the network, the files and the main window.
class WinUpdateNet final : public UpdateCheckPort {
 public:
  WinUpdateNet(HWND mainWnd, HWND owner, UpdateThreadTexts texts,
               std::function<bool(const std::u16string&)> ask)
      : mainWnd_(mainWnd), owner_(owner), texts_(std::move(texts)), ask_(std::move(ask)) {}

  std::optional<std::u16string> ProxySetting() override { return InternetSettingsProxy(); }
  uint64_t TickMs() override { return GetTickCount64(); }
  HttpOutcome Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                  size_t maxBytes, uint32_t timeoutMs) override {
    return HttpGet(url, proxy, maxBytes, timeoutMs);
  }
  DownloadOutcome Download(const std::u16string& url, const std::u16string& file,
                           const std::optional<ProxyServer>& proxy, uint64_t maxBytes,
                           uint32_t timeoutMs, const std::function<void()>& onStart,
                           const std::function<void(uint64_t)>& onProgress) override {
    return HttpDownload(url, file, proxy, maxBytes, timeoutMs, onStart, onProgress);
  }
  std::optional<XmlElement> ParseXml(const std::string& bytes) override {
    return ParseAnswerXml(bytes);
  }
  std::optional<FileDigest> HashFile(const std::u16string& file) override {
    return FileDigestOf(file);
  }
  void Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    DWORD_PTR result = 0;
    // A main window that is gone or hangs does not keep the thread.
    SendMessageTimeoutW(mainWnd_, msg, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, 30000,
                        &result);
  }
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    PostMessageW(mainWnd_, msg, wParam, lParam);
  }
  bool AskYesNo(const std::u16string& text, const std::u16string& caption) override {
    if (ask_) return ask_(text);
    return MessageBoxW(owner_, W(text).c_str(), W(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) == IDYES;
  }
  void OpenUrl(const std::u16string& url) override {
    ShellExecuteW(nullptr, L"open", W(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  std::u16string Text(int number) override {
    if (number == txt::UpdateAvailableQuestion) return texts_.question;
    if (number == txt::QuestionCaption) return texts_.caption;
    return {};
  }

 private:
  HWND mainWnd_;
  HWND owner_;
  UpdateThreadTexts texts_;
  std::function<bool(const std::u16string&)> ask_;
};

}  // namespace

HttpOutcome HttpGet(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                    size_t maxBytes, uint32_t timeoutMs) {
  auto body = std::make_shared<std::string>();
  const auto ok = RunWithin(timeoutMs, [=](HttpTransfer& transfer) {
    return Get(url, proxy, timeoutMs, {}, [&](const char* data, size_t n) {
      if (body->size() + n > maxBytes || transfer.Abandoned()) return false;
      body->append(data, n);
      return true;
    });
  });
  HttpOutcome out;
  out.timedOut = !ok.has_value();
  out.ok = ok.value_or(false);
  if (out.ok) out.body = std::move(*body);
  return out;
}

DownloadOutcome HttpDownload(const std::u16string& url, const std::u16string& file,
                             const std::optional<ProxyServer>& proxy, uint64_t maxBytes,
                             uint32_t timeoutMs, const std::function<void()>& onStart,
                             const std::function<void(uint64_t)>& onProgress) {
  const auto ok = RunWithin(
      timeoutMs,
      [=](HttpTransfer& transfer) {
        HANDLE out = CreateFileW(W(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        uint64_t total = 0;
        bool done = Get(
            url, proxy, timeoutMs, [&] { transfer.Headers(); },
            [&](const char* data, size_t n) {
              if (total + n > maxBytes) return false;
              DWORD written = 0;
              if (!WriteFile(out, data, static_cast<DWORD>(n), &written, nullptr) || written != n)
                return false;
              total += n;
              return transfer.Received(total);
            });
        if (!FlushFileBuffers(out)) done = false;
        CloseHandle(out);
        // Given up on: the waiter could not remove the file while it was open here.
        if (transfer.Abandoned()) DeleteFileW(W(file).c_str());
        return done && total > 0;
      },
      onStart, onProgress);
  if (!ok) return DownloadOutcome::TimedOut;
  return *ok ? DownloadOutcome::Done : DownloadOutcome::Failed;
}

std::optional<Sha256> FileSha256(const std::u16string& file) {
  auto digest = FileDigestOf(file);
  if (!digest) return std::nullopt;
  return digest->hash;
}

TDateTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // FILETIME counts 100 ns from 1 January 1601; 109205 days lie between the two origins.
  return static_cast<double>(t.QuadPart) / 864000000000.0 - 109205.0;
}

std::optional<std::u16string> InternetSettingsProxy() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::u16string> result;
  DWORD enable = 0, size = sizeof enable, type = 0;
  wchar_t server[1024] = {};
  DWORD serverSize = sizeof server - sizeof(wchar_t);
  if (RegQueryValueExW(key, L"ProxyEnable", nullptr, &type, reinterpret_cast<BYTE*>(&enable),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD && enable != 0 &&
      RegQueryValueExW(key, L"ProxyServer", nullptr, &type, reinterpret_cast<BYTE*>(server),
                       &serverSize) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    server[serverSize / sizeof(wchar_t)] = 0;
    result = U(server);
  }
  RegCloseKey(key);
  return result;
}

UpdateCheckResult RunUpdateCheckOnThisThread(HWND mainWnd, HWND owner,
                                             const UpdateCheckRequest& request,
                                             UpdateThreadTexts texts,
                                             std::function<bool(const std::u16string&)> ask) {
  ComApartment com;
  WinUpdateNet net(mainWnd, owner, std::move(texts), std::move(ask));
  const std::unique_ptr<FileSystem> files = MakePlatformFileSystem();
  return RunUpdateCheck(request, net, *files);
}

void StartUpdateThread(HWND mainWnd, HWND owner, const UpdateCheckRequest& request,
                       UpdateThreadTexts texts) {
  try {
    std::thread([=] { RunUpdateCheckOnThisThread(mainWnd, owner, request, texts); }).detach();
  } catch (const std::system_error&) {
    // No thread: the check ends as one that got no answer.
    PostMessageW(mainWnd, WM_UPDATEDONE, 0, 0);
  }
}

}  // namespace tv
