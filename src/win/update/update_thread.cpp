#include "win/update/update_thread.h"

#include <bcrypt.h>
#include <objbase.h>
#include <shellapi.h>
#include <winhttp.h>

#include <thread>
#include <vector>

#include "app/messages.h"
#include "app/version.h"
#include "util/text.h"
#include "win/common/wstr.h"
#include "win/update/answer_xml.h"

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

// One GET with WinHTTP, redirects followed (never from HTTPS to HTTP). `sink` takes the body
// in pieces and returns false to give up.
bool Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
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
  WinHttpSetTimeouts(session.h, 30000, 30000, 30000, 60000);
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
    DWORD read = 0;
    if (!WinHttpReadData(request.h, buffer.data(), static_cast<DWORD>(buffer.size()), &read))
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
  HttpOutcome Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                  size_t maxBytes) override {
    return HttpGet(url, proxy, maxBytes);
  }
  bool Download(const std::u16string& url, const std::u16string& file, uint64_t maxBytes,
                const std::function<void()>& onStart,
                const std::function<void(uint64_t)>& onProgress) override {
    return HttpDownload(url, file, maxBytes, onStart, onProgress);
  }
  std::optional<XmlElement> ParseXml(const std::string& bytes) override {
    return ParseAnswerXml(bytes);
  }
  std::optional<Sha256> HashFile(const std::u16string& file) override { return FileSha256(file); }
  bool CreateFolder(const std::u16string& folder) override {
    std::wstring path = W(folder);
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    CreateDirectoryW(path.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  void RemoveFile(const std::u16string& file) override { DeleteFileW(W(file).c_str()); }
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
    if (number == 55) return texts_.question;
    if (number == 21) return texts_.caption;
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
                    size_t maxBytes) {
  HttpOutcome out;
  out.ok = Get(url, proxy, {}, [&](const char* data, size_t n) {
    if (out.body.size() + n > maxBytes) return false;
    out.body.append(data, n);
    return true;
  });
  if (!out.ok) out.body.clear();
  return out;
}

bool HttpDownload(const std::u16string& url, const std::u16string& file, uint64_t maxBytes,
                  const std::function<void()>& onStart,
                  const std::function<void(uint64_t)>& onProgress) {
  HANDLE out = CreateFileW(W(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  uint64_t total = 0;
  bool ok = Get(url, std::nullopt, onStart, [&](const char* data, size_t n) {
    if (total + n > maxBytes) return false;
    DWORD written = 0;
    if (!WriteFile(out, data, static_cast<DWORD>(n), &written, nullptr) || written != n)
      return false;
    total += n;
    if (onProgress) onProgress(total);
    return true;
  });
  if (!FlushFileBuffers(out)) ok = false;
  CloseHandle(out);
  return ok && total > 0;
}

std::optional<Sha256> FileSha256(const std::u16string& file) {
  HANDLE in = CreateFileW(W(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<Sha256> result;
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
      BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    std::vector<UCHAR> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        ok = false;
        break;
      }
      if (read == 0) break;
      if (BCryptHashData(hash, buffer.data(), read, 0) != 0) {
        ok = false;
        break;
      }
    }
    Sha256 digest{};
    if (ok && BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0)
      result = digest;
  }
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  CloseHandle(in);
  return result;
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
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  UpdateCheckResult result;
  {
    WinUpdateNet net(mainWnd, owner, std::move(texts), std::move(ask));
    result = RunUpdateCheck(request, net);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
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
