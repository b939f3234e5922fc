/*
 * Makes the update decisions that need no network: due dates on TDateTime day counts, the
 * bookkeeping after a check, the request address, the proxy setting and the parsing of http/https
 * addresses. ParseHttpUrl underlies IsTrustedTransportUrl and IsWebUrl, and
 * UpdateServerFromSetting depends on the former. A change to the parser therefore changes which
 * server settings, downloads and opened pages are accepted.
 */
#include "update/update_rules.h"

#include <cmath>

#include "util/text.h"

namespace tv {

bool IsUpdateDue(const UpdateOptions& options, TDateTime now) {
  if (!options.doUpdates) return false;
  // A missing NextUpdate counts as a day ahead. That date never equals today's, so an unread
  // setting is never due.
  const TDateTime next = options.NextUpdate.value_or(now + 24 * kOneHour);
  if (next < now) return true;
  // floor keeps whole days: next 45000.9 and now 45000.3 share a date, so the check runs unless
  // the last one failed.
  return !options.LastUpdateFailed && std::floor(next) == std::floor(now);
}

void ApplyUpdateDone(UpdateOptions& options, bool success, int32_t interval, TDateTime now) {
  if (!success) {
    // 900 seconds is 15 minutes. The interval the answer gave is not used after a failure.
    options.NextUpdate = now + 900 * kOneSecond;
    options.LastUpdateFailed = true;
    return;
  }
  options.LastUpdateFailed = false;
  // Interval 7 puts NextUpdate at now + 7 days. Negative values and values from 100 up leave
  // NextUpdate as it was.
  if (interval >= 1 && interval <= 98)
    options.NextUpdate = now + interval * 24 * kOneHour;
  else if (interval == 99)
    options.doUpdates = false;
  else if (interval == 0)
    options.NextUpdate = now + 24 * kOneHour;
}

std::u16string UpdateServerFromSetting(std::u16string_view setting) {
  std::u16string server(TrimControls(setting));
  while (!server.empty() && server.back() == u'/') server.pop_back();
  // A query or fragment marker, or an address that is neither HTTPS nor HTTP to loopback, falls
  // back to the built-in server instead of failing.
  if (server.find_first_of(u"?#") != std::u16string::npos || !IsTrustedTransportUrl(server))
    return kDefaultUpdateServer;
  return server;
}

std::u16string UpdateRequestUrl(std::u16string_view server, std::string_view versionText,
                                int languageNumber) {
  std::u16string url(server);
  while (!url.empty() && url.back() == u'/') url.pop_back();
  url += u"/update.php?version=";
  url += ToU16(versionText);
  url += u"&langid=";
  // The result is two hex digits, high nibble first: language 9 gives "09".
  url += HexDigit(static_cast<unsigned>(languageNumber) >> 4);
  url += HexDigit(static_cast<unsigned>(languageNumber));
  url += u"&priority=0";
  return url;
}

std::optional<ProxyServer> ParseProxyServer(std::u16string_view value) {
  std::u16string_view server = value;
  // In a per-protocol list only the http= entry is used, up to its semicolon.
  // "http=proxy:8080;https=other:443" gives host proxy and port 8080.
  auto http = value.find(u"http=");
  if (http != std::u16string_view::npos) {
    server = value.substr(http + 5);
    server = server.substr(0, server.find(u';'));
  }
  server = TrimControls(server);
  if (server.empty()) return std::nullopt;
  ProxyServer proxy;
  auto colon = server.find(u':');
  // Without a colon the host is taken whole and the port stays 0.
  if (colon == std::u16string_view::npos) {
    proxy.host = server;
    return proxy;
  }
  proxy.host = server.substr(0, colon);
  auto port = ParseInt32(server.substr(colon + 1));
  // An empty host before the colon, or a port outside 0..65535, rejects the whole setting. Port 0
  // passes here, unlike in ParseHttpUrl.
  if (!port || *port < 0 || *port > 65535 || proxy.host.empty()) return std::nullopt;
  proxy.port = static_cast<uint16_t>(*port);
  return proxy;
}

std::optional<UrlParts> ParseHttpUrl(std::u16string_view url) {
  UrlParts parts;
  std::u16string_view rest;
  if (StartsWithIgnoreAsciiCase(url, u"https://")) {
    parts.https = true;
    rest = url.substr(8);
  } else if (StartsWithIgnoreAsciiCase(url, u"http://")) {
    rest = url.substr(7);
  } else {
    return std::nullopt;
  }
  // The whole address, scheme included, is scanned, and any space or control character rejects it.
  for (char16_t c : url)
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  auto slash = rest.find_first_of(u"/?#");
  std::u16string_view authority = rest.substr(0, slash);
  parts.pathAndQuery =
      slash == std::u16string_view::npos ? u"/" : std::u16string(rest.substr(slash));
  if (!parts.pathAndQuery.empty() && parts.pathAndQuery[0] != u'/')
    parts.pathAndQuery.insert(parts.pathAndQuery.begin(), u'/');
  // No user names and passwords in addresses of ours.
  if (authority.find(u'@') != std::u16string_view::npos || authority.empty()) return std::nullopt;
  std::u16string_view host = authority;
  std::u16string_view port;
  // A bracketed IPv6 host keeps its brackets, so IsLoopbackHost compares it with "[::1]". After
  // the closing bracket only a colon and a port may follow.
  if (authority[0] == u'[') {
    auto close = authority.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != u':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else if (auto colon = authority.find(u':'); colon != std::u16string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  parts.host = host;
  parts.port = parts.https ? 443 : 80;
  if (!port.empty()) {
    auto n = ParseInt32(port);
    // A leading sign is rejected explicitly, and the port must lie in 1..65535. Without a port,
    // 443 or 80 follows from the scheme.
    if (!n || *n < 1 || *n > 65535 || port[0] == u'+' || port[0] == u'-') return std::nullopt;
    parts.port = static_cast<uint16_t>(*n);
  }
  return parts;
}

bool IsLoopbackHost(std::u16string_view host) {
  if (EqualsIgnoreAsciiCase(host, u"localhost") || host == u"[::1]") return true;
  // 127.x.y.z written as four numbers, not a name that merely begins with "127.".
  if (!host.starts_with(u"127.")) return false;
  int dots = 0;
  for (char16_t c : host) {
    if (c == u'.') {
      ++dots;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return dots == 3 && host.back() != u'.' && host.find(u"..") == std::u16string_view::npos;
}

bool IsTrustedTransportUrl(std::u16string_view url) {
  auto parts = ParseHttpUrl(url);
  return parts && (parts->https || IsLoopbackHost(parts->host));
}

bool IsWebUrl(std::u16string_view url) { return ParseHttpUrl(url).has_value(); }

}  // namespace tv
