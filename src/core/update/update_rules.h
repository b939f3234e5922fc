#pragma once
// The decisions around the update check that need no network: when an automatic check is due,
// when the next one is after a check, the request address, the proxy of the user's Internet
// settings, and which addresses the program will download from or open in a browser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Date and time as stored in the settings: days since 30 December 1899 (local time), the
// fraction being the time of day.
using TDateTime = double;
inline constexpr TDateTime kOneHour = 1.0 / 24.0;
inline constexpr TDateTime kOneSecond = 1.0 / 86400.0;

inline constexpr char16_t kDefaultUpdateServer[] = u"https://update.tavolix.com";

// The update settings (section Updates) and the fields the check keeps.
struct UpdateOptions {
  bool doUpdates = true;                // CheckUpdates
  std::optional<TDateTime> NextUpdate;  // nullopt: not read yet, now + 24 hours
  bool LastUpdateFailed = false;
  // The update server (setting UpdateServer of section Updates): scheme and host (and port),
  // perhaps a path, no query. HTTPS; plain HTTP is accepted only for this computer's own
  // loopback addresses.
  std::u16string UpdateServer = kDefaultUpdateServer;
};

// The setting UpdateServer as the check uses it: an address of the kind above, without its
// trailing slashes; anything else (another scheme, plain HTTP to another computer, a query, a
// user name) gives the built-in server.
std::u16string UpdateServerFromSetting(std::u16string_view setting);

// The automatic check at start: when the last check did not fail it runs if NextUpdate falls
// on today's date or lies in the past; after a failed check only once it lies in the past.
bool IsUpdateDue(const UpdateOptions& options, TDateTime now);

// WM_UPDATEDONE: the bookkeeping after a check (NextUpdate was set to now + 24 hours when the
// check started). 1..98 days until the next check; 99 switches automatic checks off; 0 means a
// day; anything else keeps what the start of the check set. A failed check tries again after
// 15 minutes.
void ApplyUpdateDone(UpdateOptions& options, bool success, int32_t interval, TDateTime now);

// "<server>/update.php?version=1.0.55&langid=09&priority=0".
std::u16string UpdateRequestUrl(std::u16string_view server, std::string_view versionText,
                                int languageNumber);

struct ProxyServer {
  std::u16string host;
  uint16_t port = 0;  // 0: none given
  bool operator==(const ProxyServer&) const = default;
};
// The proxy of the Internet settings value "ProxyServer" ("host:port", or a list with
// "http=host:port;https=..."): nullopt when there is none or its port is no number.
std::optional<ProxyServer> ParseProxyServer(std::u16string_view value);

struct UrlParts {
  bool https = false;
  std::u16string host;
  uint16_t port = 0;
  std::u16string pathAndQuery;  // from the first "/" on; "/" when empty
};
// http:// and https:// addresses only; nullopt for anything else or a malformed one.
std::optional<UrlParts> ParseHttpUrl(std::u16string_view url);
bool IsLoopbackHost(std::u16string_view host);
// Where the program asks and downloads: HTTPS, or HTTP to this computer.
bool IsTrustedTransportUrl(std::u16string_view url);
// What the program opens in the browser from an answer: http and https addresses only, never a
// file, a program or another protocol.
bool IsWebUrl(std::u16string_view url);

}  // namespace tv
