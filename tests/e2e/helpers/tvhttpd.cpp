// Test helper: a small HTTP/1.1 server on this computer's loopback address, standing in for the
// update server and the download host. Serves fixed answers by path and logs every request.
//   tvhttpd.exe LOG ROUTE...
//     ROUTE is PATH=KIND:ARG, the path without its query:
//       /a=file:C:\x\answer.xml   200 with the file's bytes
//       /a=status:404             that status, an empty body
//       /a=redirect:/b            302 to the path /b on this server
//       /a=cut:C:\x\setup.exe     200 announcing the file's length, then half of it, then closed
//       /a=trickle:MS|C:\x\f     the whole 200 response (status line and headers too), one byte
//                                every MS milliseconds, until the client goes away
//       /a=drip:MS|C:\x\f        the headers at once, then the body one byte every MS ms
//       /a=hold:C:\x\flag|C:\x\f  nothing until the file C:\x\flag exists, then 200 with f
//     Asked as a proxy, it serves the same routes; the logged host names the server asked for.
// Log lines:
//   ready port=N pid=N
//   request path=/a query=version=1.0.55&langid=09&priority=0 pragma=0|1 host=127.0.0.1:N
//     text=<user agent>
// Ends on WM_QUIT posted to its thread, also while it trickles or holds an answer.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "helper_common.h"

namespace {

struct Route {
  std::string kind;
  std::wstring arg;
};

std::string ReadWholeFile(const std::wstring& path, bool& ok) {
  std::string data;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ok = f != INVALID_HANDLE_VALUE;
  if (!ok) return data;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
  CloseHandle(f);
  return data;
}

void SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string Header(const std::string& line, const std::string& name) {
  // Case-insensitive "Name: value" lookup in the request head.
  std::string lowerHead, lowerName;
  for (char c : line) lowerHead += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (char c : name) lowerName += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  auto pos = lowerHead.find("\r\n" + lowerName + ":");
  if (pos == std::string::npos) return {};
  pos += 3 + name.size();
  auto end = line.find("\r\n", pos);
  std::string value = line.substr(pos, end - pos);
  while (!value.empty() && value.front() == ' ') value.erase(value.begin());
  return value;
}

// Waits `ms`, handling this thread's messages; false when WM_QUIT came (it is posted again for
// the main loop).
bool Pause(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)),
                              QS_ALLINPUT);
  }
}

std::pair<std::wstring, std::wstring> SplitBar(const std::wstring& arg) {
  const auto bar = arg.find(L'|');
  if (bar == std::wstring::npos) return {arg, L""};
  return {arg.substr(0, bar), arg.substr(bar + 1)};
}

std::string OkHead(size_t length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

void Serve(SOCKET client, const std::map<std::string, Route>& routes, tvtest::EventLog& log) {
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    int n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<size_t>(n));
  }
  auto lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  auto sp1 = requestLine.find(' ');
  auto sp2 = requestLine.find(' ', sp1 + 1);
  std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // A request to a proxy names the whole address.
  const bool proxied = target.rfind("http://", 0) == 0;
  if (proxied) {
    const auto slash = target.find('/', 7);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  std::string path = target.substr(0, target.find('?'));
  std::string query =
      target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
  const bool pragma = Header(head, "Pragma") == "no-cache";
  std::string agent = Header(head, "User-Agent");
  char line[1024];
  std::string host = Header(head, "Host");
  if (proxied) host = requestLine.substr(sp1 + 8, requestLine.find('/', sp1 + 8) - sp1 - 8);
  if (host.empty() || host.find(' ') != std::string::npos) host = "-";
  snprintf(line, sizeof line, "request path=%s query=%s pragma=%d host=%s", path.c_str(),
           query.empty() ? "-" : query.c_str(), pragma ? 1 : 0, host.c_str());
  log.LineWithText(line, std::wstring(agent.begin(), agent.end()));

  auto it = routes.find(path);
  if (it == routes.end()) {
    SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  const Route& r = it->second;
  if (r.kind == "status") {
    std::string status(r.arg.begin(), r.arg.end());
    SendAll(client,
            "HTTP/1.1 " + status + " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (r.kind == "redirect") {
    std::string to(r.arg.begin(), r.arg.end());
    SendAll(client, "HTTP/1.1 302 Found\r\nLocation: " + to +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (r.kind == "trickle" || r.kind == "drip") {
    const auto [ms, file] = SplitBar(r.arg);
    bool ok = false;
    const std::string body = ReadWholeFile(file, ok);
    std::string response = body;
    if (r.kind == "drip")
      SendAll(client, OkHead(body.size()));
    else
      response = OkHead(body.size()) + body;
    for (char c : response) {
      if (send(client, &c, 1, 0) != 1) return;
      if (!Pause(static_cast<DWORD>(_wtoi(ms.c_str())))) return;
    }
  } else if (r.kind == "hold") {
    const auto [flag, file] = SplitBar(r.arg);
    while (GetFileAttributesW(flag.c_str()) == INVALID_FILE_ATTRIBUTES)
      if (!Pause(50)) return;
    bool ok = false;
    const std::string body = ReadWholeFile(file, ok);
    SendAll(client, OkHead(body.size()) + body);
  } else {
    bool ok = false;
    std::string body = ReadWholeFile(r.arg, ok);
    if (!ok) {
      SendAll(client, "HTTP/1.1 500 Missing\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    SendAll(client,
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
    SendAll(client, r.kind == "cut" ? body.substr(0, body.size() / 2) : body);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::map<std::string, Route> routes;
  for (int i = 2; i < argc; ++i) {
    std::wstring spec = argv[i];
    auto eq = spec.find(L'=');
    auto colon = spec.find(L':', eq);
    if (eq == std::wstring::npos || colon == std::wstring::npos) return 2;
    std::wstring path = spec.substr(0, eq);
    std::wstring kind = spec.substr(eq + 1, colon - eq - 1);
    routes[std::string(path.begin(), path.end())] =
        Route{std::string(kind.begin(), kind.end()), spec.substr(colon + 1)};
  }
  tvtest::EventLog log;
  if (!log.Open(argv[1])) return 3;
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before "ready"
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 4;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (listener == INVALID_SOCKET ||
      bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 8) != 0)
    return 5;
  int len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  log.Line("ready port=%u pid=%lu", ntohs(addr.sin_port), GetCurrentProcessId());
  for (;;) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        closesocket(listener);
        WSACleanup();
        return 0;
      }
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    timeval wait{0, 100000};
    if (select(0, &set, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET client = accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    Serve(client, routes, log);
    shutdown(client, SD_SEND);
    closesocket(client);
  }
}
