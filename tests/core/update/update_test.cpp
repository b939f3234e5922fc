/*
 * Tests the update feature layer by layer: the date, address and proxy rules, the reading of the
 * server's XML answer, the check as its background thread runs it, the main window's controller,
 * and the installer helper's plan. The check runs against FakeUpdateNet, which stands for the
 * network, clock, file hashing, dialogs and window messages, and records every call so the tests
 * can compare them. A verified download travels through a VerifiedSetupSlot that the request and
 * the controller share: the check puts the setup into the slot before it posts WM_UPDATEINSTALL,
 * and the controller takes it from there. The controller then builds the installer's parameters,
 * which PlanInstaller must accept before anything runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "app/messages.h"
#include "app/version.h"
#include "fake_main_window.h"
#include "fakes/fake_notifier.h"
#include "i18n/default_texts.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "platform/memory_file_system.h"
#include "update/installer_plan.h"
#include "update/update_answer.h"
#include "update/update_check.h"
#include "update/update_controller.h"
#include "update/update_rules.h"
#include "util/text.h"

namespace tv {
namespace {

// --- the rules ---------------------------------------------------------------------------------

constexpr TDateTime kToday = 45371.0;  // a day at midnight
// TDateTime counts in days, so adding 0.5 is half a day, kNoon + 1 is the same time a day later,
// and kOneSecond scales seconds into days.
constexpr TDateTime kNoon = kToday + 0.5;

TEST(UpdateRules, AnAutomaticCheckIsDue) {
  struct Case {
    const char* what;
    bool doUpdates;
    TDateTime next;
    bool failed;
    bool due;
  } cases[] = {
      {"later today", true, kToday + 0.9, false, true},
      {"earlier today", true, kToday + 0.1, false, true},
      {"yesterday", true, kToday - 0.5, false, true},
      {"tomorrow", true, kToday + 1.2, false, false},
      {"switched off", false, kToday - 3, false, false},
      {"failed, later today", true, kToday + 0.9, true, false},
      {"failed, a minute ago", true, kNoon - kOneSecond * 60, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateOptions o;
    o.doUpdates = c.doUpdates;
    o.NextUpdate = c.next;
    o.LastUpdateFailed = c.failed;
    EXPECT_EQ(IsUpdateDue(o, kNoon), c.due);
  }
}

// The cases show how ApplyUpdateDone treats each reply. Success with an interval from 1 to 98
// moves NextUpdate that many days past now, and 0 counts as 1. Interval 99 turns updates off and
// leaves NextUpdate at the value the check's start set. Intervals of 100 or below zero also leave
// that value, but updates stay on. A failure sets the next try 900 seconds ahead and marks it
// failed.
TEST(UpdateRules, TheIntervalSetsTheNextCheck) {
  const TDateTime started = kNoon + 1;  // what the start of the check set
  struct Case {
    bool success;
    int32_t interval;
    std::optional<TDateTime> next;
    bool doUpdates;
    bool failed;
  } cases[] = {
      {true, 1, kNoon + 1, true, false},   {true, 7, kNoon + 7, true, false},
      {true, 98, kNoon + 98, true, false}, {true, 0, kNoon + 1, true, false},
      {true, 99, started, false, false},   {true, 100, started, true, false},
      {true, -3, started, true, false},    {false, 7, kNoon + 900 * kOneSecond, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.success << " " << c.interval);
    UpdateOptions o;
    o.NextUpdate = started;
    // The flag starts as the opposite of the expected result, so each case proves ApplyUpdateDone
    // writes it rather than leaving it alone.
    o.LastUpdateFailed = !c.failed;
    ApplyUpdateDone(o, c.success, c.interval, kNoon);
    ASSERT_TRUE(o.NextUpdate);
    EXPECT_NEAR(*o.NextUpdate, *c.next, 1e-9);
    EXPECT_EQ(o.doUpdates, c.doUpdates);
    EXPECT_EQ(o.LastUpdateFailed, c.failed);
  }
}

// The address is the server plus /update.php with the version, the language number as two
// uppercase hex digits (9 gives 09, 0x1A gives 1A) and priority=0. A trailing slash on the server
// is dropped, so no double slash appears.
TEST(UpdateRules, RequestAddress) {
  EXPECT_EQ(UpdateRequestUrl(u"https://update.tavolix.com", "1.0.55", 9),
            u"https://update.tavolix.com/update.php?version=1.0.55&langid=09&priority=0");
  EXPECT_EQ(UpdateRequestUrl(u"http://127.0.0.1:8080/", "1.0.55", 0x7),
            u"http://127.0.0.1:8080/update.php?version=1.0.55&langid=07&priority=0");
  EXPECT_EQ(UpdateRequestUrl(u"https://x", "2.1.0", 0x1A),
            u"https://x/update.php?version=2.1.0&langid=1A&priority=0");
}

TEST(UpdateRules, TheUpdateServerSetting) {
  struct Case {
    std::u16string setting, server;
  } cases[] = {
      {u"", kDefaultUpdateServer},
      {u"https://mirror.example.org", u"https://mirror.example.org"},
      {u" https://mirror.example.org:8443/tavolix/ ", u"https://mirror.example.org:8443/tavolix"},
      {u"http://127.0.0.1:5123", u"http://127.0.0.1:5123"},
      {u"http://localhost:5123/", u"http://localhost:5123"},
      {u"http://mirror.example.org", kDefaultUpdateServer},
      {u"ftp://mirror.example.org", kDefaultUpdateServer},
      {u"file:///C:/updates", kDefaultUpdateServer},
      {u"https://user:pw@mirror.example.org", kDefaultUpdateServer},
      {u"https://mirror.example.org/?x=1", kDefaultUpdateServer},
      {u"mirror.example.org", kDefaultUpdateServer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.setting));
    EXPECT_EQ(UpdateServerFromSetting(c.setting), c.server);
  }
}

// The cases show how a proxy string is read. A bare host:port is used as is. In a per-protocol
// list only the http= entry is taken, wherever it stands, and the https= entry is ignored. A
// missing port gives 0. A port that is not a number, or is above the 16-bit range such as 99999,
// gives no proxy, and so does an empty value.
TEST(UpdateRules, ProxyFromTheInternetSettings) {
  struct Case {
    std::u16string value;
    std::optional<ProxyServer> proxy;
  } cases[] = {
      {u"proxy.corp:8080", ProxyServer{u"proxy.corp", 8080}},
      {u"http=a.corp:8080;https=b.corp:443", ProxyServer{u"a.corp", 8080}},
      {u"ftp=f:21;http=a:3128", ProxyServer{u"a", 3128}},
      {u"proxy.corp", ProxyServer{u"proxy.corp", 0}},
      {u"proxy.corp:port", std::nullopt},
      {u"proxy.corp:99999", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.value));
    EXPECT_EQ(ParseProxyServer(c.value), c.proxy);
  }
}

// IsTrustedTransportUrl accepts https to any host, with the scheme and host case-insensitive, but
// accepts plain http only when the whole host is a loopback name. A host that merely begins with
// 127. does not count. IsWebUrl accepts any well-formed http or https address. Both reject user
// info, spaces, port 0, an empty host, file paths and other schemes.
TEST(UpdateRules, AddressesThatAreTrustedOrOpened) {
  struct Case {
    std::u16string url;
    bool transport;
    bool web;
  } cases[] = {
      {u"https://update.tavolix.com/setup.exe", true, true},
      {u"HTTPS://Update.Tavolix.com:8443/a?b=c", true, true},
      {u"http://update.tavolix.com/setup.exe", false, true},
      {u"http://127.0.0.1:5123/setup.exe", true, true},
      {u"http://localhost/x", true, true},
      {u"http://[::1]:80/x", true, true},
      {u"http://127.evil.example/x", false, true},
      {u"http://127.0.0.1.evil.example/x", false, true},
      {u"https://user@host/x", false, false},
      {u"file:///C:/Windows/System32/calc.exe", false, false},
      {u"C:\\Windows\\System32\\calc.exe", false, false},
      {u"javascript:alert(1)", false, false},
      {u"https://host/a b", false, false},
      {u"https://host:0/", false, false},
      {u"https://", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.url));
    EXPECT_EQ(IsTrustedTransportUrl(c.url), c.transport);
    EXPECT_EQ(IsWebUrl(c.url), c.web);
  }
  // ParseHttpUrl splits an address into host, numeric port, and the path together with its query.
  auto parts = ParseHttpUrl(u"http://127.0.0.1:5123/update.php?version=1");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->host, u"127.0.0.1");
  EXPECT_EQ(parts->port, 5123);
  EXPECT_EQ(parts->pathAndQuery, u"/update.php?version=1");
}

// --- the answer --------------------------------------------------------------------------------

XmlElement E(std::u16string name, std::u16string text = {}, std::vector<XmlElement> children = {},
             std::vector<std::pair<std::u16string, std::u16string>> attributes = {}) {
  // E takes the children before the attributes, while XmlElement is built from name, text,
  // attributes and then children, so the order is swapped here.
  return XmlElement{std::move(name), std::move(text), std::move(attributes), std::move(children)};
}

// The expected file hash in hex, used as the sha256 attribute of every offered file and as the
// digest the fake reports. It is 64 hex digits long, the length ParseSha256 needs.
const std::u16string kHashHex = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// An answer offering `versions` (kind, version) with files under the standard installation.
XmlElement Answer(std::vector<std::pair<std::u16string, std::u16string>> versions,
                  std::vector<XmlElement> top = {}, bool withFiles = true) {
  // Each offered kind gets a version element and a file element of the same name. The file
  // element's text is a download address built from the kind, and its sha256 attribute holds
  // kHashHex.
  std::vector<XmlElement> vs, files;
  for (auto& [kind, v] : versions) {
    vs.push_back(E(kind, v));
    files.push_back(
        E(kind, u"https://dl.tavolix.com/" + kind + u".exe", {}, {{u"sha256", kHashHex}}));
  }
  std::vector<XmlElement> standard{E(u"updatewebpage", u"https://www.tavolix.com/update")};
  // Leaving out the files makes the standard installation offer only its update webpage, which the
  // check opens instead of downloading.
  if (withFiles) standard.push_back(E(u"files", {}, files));
  XmlElement client =
      E(u"client", {},
        {E(u"versions", {}, vs),
         E(u"installationtype", {},
           {E(u"standard", {}, standard),
            E(u"usb", {},
              {E(u"files", {}, {E(u"majorupdate", u"https://dl.tavolix.com/portable.exe")})})})});
  top.push_back(client);
  return E(u"tavolixupdate", {}, top);
}

// VersionNumberFromText turns 2.0.0 into 2000000. The highest version above our own wins, and its
// kind selects the matching file and hash from the standard installation.
TEST(UpdateAnswer, TheHighestVersionAboveOursIsOfferedWithItsFile) {
  const int32_t own = VersionNumberFromText("1.0.55");
  auto a = ReadUpdateAnswer(Answer({{u"majorupdate", u"2.0.0"}, {u"minorupdate", u"1.9.0"}}), own,
                            false);
  EXPECT_EQ(a.newVersion, 2000000);
  EXPECT_EQ(a.kind, u"majorupdate");
  EXPECT_EQ(a.fileUrl, u"https://dl.tavolix.com/majorupdate.exe");
  ASSERT_TRUE(a.fileHash);
  EXPECT_EQ(ToU16(Sha256Hex(*a.fileHash)), kHashHex);
  EXPECT_EQ(a.updateWebpage, u"https://www.tavolix.com/update");

  // A later kind wins only with a higher version.
  a = ReadUpdateAnswer(Answer({{u"newversion", u"1.0.60"}, {u"betaversion", u"1.0.60"}}), own,
                       false);
  // Equal versions keep the kind that came first. A later kind replaces it only when its version
  // is strictly higher, as 1.0.61 does below.
  EXPECT_EQ(a.kind, u"newversion");
  a = ReadUpdateAnswer(Answer({{u"newversion", u"1.0.60"}, {u"betaversion", u"1.0.61"}}), own,
                       false);
  EXPECT_EQ(a.kind, u"betaversion");

  // Portable: the usb installation type (here without a hash).
  a = ReadUpdateAnswer(Answer({{u"majorupdate", u"2.0.0"}}), own, true);
  EXPECT_EQ(a.fileUrl, u"https://dl.tavolix.com/portable.exe");
  EXPECT_FALSE(a.fileHash);
  EXPECT_TRUE(a.updateWebpage.empty());
}

TEST(UpdateAnswer, OlderOrEqualVersionsOfferNothing) {
  const int32_t own = VersionNumberFromText("1.0.55");
  // A version equal to ours, an older one, an empty or unparseable text, or one with too many
  // parts all give newVersion 0 and no file.
  for (auto v : {u"1.0.55", u"1.0.9", u"0.9.99", u"", u"not a version", u"1.0.55.1.2.3.4.5.6"}) {
    SCOPED_TRACE(Utf16ToUtf8(v));
    auto a = ReadUpdateAnswer(Answer({{u"newversion", v}}), own, false);
    EXPECT_EQ(a.newVersion, 0);
    EXPECT_TRUE(a.fileUrl.empty());
  }
}

// The cases show how the interval is read. No element gives 0, which ApplyUpdateDone later treats
// as a day. Surrounding spaces are trimmed. Text that is not a number, empty text, or a number too
// big for int32 gives 1.
TEST(UpdateAnswer, IntervalWebpageAndOddShapes) {
  struct Case {
    std::vector<XmlElement> top;
    int32_t interval;
  } cases[] = {
      {{}, 0},
      {{E(u"interval", u" 7 ")}, 7},
      {{E(u"interval", u"seven")}, 1},
      {{E(u"interval", u"")}, 1},
      {{E(u"interval", u"99999999999")}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadUpdateAnswer(Answer({}, c.top), 1, false).interval, c.interval);
  auto a = ReadUpdateAnswer(Answer({}, {E(u"webpage", u"https://www.tavolix.com/news")}), 1, false);
  EXPECT_EQ(a.webpage, u"https://www.tavolix.com/news");
  // No client at all, a client without installation types, bad hashes.
  EXPECT_EQ(ReadUpdateAnswer(E(u"x"), 1, false).newVersion, 0);
  XmlElement bare =
      E(u"x", {}, {E(u"client", {}, {E(u"versions", {}, {E(u"newversion", u"9.0.0")})})});
  a = ReadUpdateAnswer(bare, 1, false);
  EXPECT_EQ(a.newVersion, 9000000);
  EXPECT_TRUE(a.fileUrl.empty());
  // ParseSha256 rejects empty text, non-hex text, a short prefix, a non-hex first character, and
  // two extra digits.
  for (std::u16string bad : {std::u16string(u""), std::u16string(u"xyz"), std::u16string(u"9f86d0"),
                             u"g" + kHashHex.substr(1), kHashHex + u"00"})
    EXPECT_FALSE(ParseSha256(bad)) << Utf16ToUtf8(bad);
}

// --- the check, as the thread runs it ----------------------------------------------------------

struct FakeUpdateNet : UpdateCheckPort {
  // The system proxy string that ProxySetting hands to the check. Nullopt means none is set.
  std::optional<std::u16string> proxySetting;
  // Answers of Get, by whether it went through a proxy.
  HttpOutcome viaProxy{false, {}}, direct{true, "<answer/>"};
  // ParseXml returns this tree whatever the bytes are. Reset it to make the answer unparseable, or
  // change it to offer other versions.
  std::optional<XmlElement> tree = Answer({{u"majorupdate", u"2.0.0"}});
  bool askAnswer = true;
  // Outcomes of Download, by whether it went through a proxy.
  DownloadOutcome downloadViaProxy = DownloadOutcome::Done, downloadDirect = DownloadOutcome::Done;
  // By default the downloaded file hashes to kHashHex with size 4321, so verification passes
  // unless a test changes it.
  std::optional<FileDigest> digest = FileDigest{*ParseSha256(kHashHex), 4321};
  // Time: each request or download takes this long (a time-out takes all it was given).
  uint64_t now = 1000;
  uint64_t requestMs = 10;
  // Shared with the request that Request() builds. Post reads it to see what had been handed over
  // at that moment.
  std::shared_ptr<VerifiedSetupSlot> slot;

  std::vector<std::string> log;
  // Send holds the synchronous messages, whose order the tests compare. Post holds the queued
  // ones: WM_UPDATEINSTALL and WM_NOUPDATE.
  std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> sent, posted;
  std::vector<std::u16string> opened, asked, gets;
  MemoryFileSystem files = [] {
    MemoryFileSystem f;
    // Only the parent of the request's temp folder exists at first.
    f.AddFolder(u"C:\\Temp");  // the temp folder's parent
    return f;
  }();
  std::vector<uint32_t> timeouts;  // given to Get and Download, in order
  std::u16string downloadedTo;
  // What the slot held when WM_UPDATEINSTALL was posted.
  std::optional<VerifiedSetup> handedOver;

  std::optional<std::u16string> ProxySetting() override { return proxySetting; }
  uint64_t TickMs() override { return now; }
  HttpOutcome Get(const std::u16string& url, const std::optional<ProxyServer>& proxy,
                  size_t maxBytes, uint32_t timeoutMs) override {
    // Every request must cap the answer at kMaxAnswerBytes.
    EXPECT_EQ(maxBytes, kMaxAnswerBytes);
    // Each entry reads "proxy <host> <url>" or "direct <url>". The tests take the word before the
    // first space to tell the way used.
    gets.push_back((proxy ? u"proxy " + proxy->host + u" " : u"direct ") + url);
    timeouts.push_back(timeoutMs);
    const HttpOutcome& outcome = proxy ? viaProxy : direct;
    // A timed-out request uses up its whole timeout, which later shortens the direct try's
    // deadline.
    now += outcome.timedOut ? timeoutMs : requestMs;
    return outcome;
  }
  DownloadOutcome Download(const std::u16string& url, const std::u16string& file,
                           const std::optional<ProxyServer>& proxy, uint64_t, uint32_t timeoutMs,
                           const std::function<void()>& onStart,
                           const std::function<void(uint64_t)>& onProgress) override {
    log.push_back((proxy ? "download via " + Utf16ToUtf8(proxy->host) + " " : "download ") +
                  Utf16ToUtf8(url));
    timeouts.push_back(timeoutMs);
    downloadedTo = file;
    // The file exists even when the outcome is a failure, so the check itself must delete a failed
    // or unverified download.
    files.SetFile(file, {'M', 'Z'});  // created anew, whatever comes of it
    onStart();
    // The expected progress messages 1, 2 and 4 match whole kilobytes: 1500 gives 1, 2048 and 2100
    // give 2, and 5000 gives 4. No message comes for under 1024 bytes, and none repeats a value.
    for (uint64_t b : {100u, 900u, 1500u, 2048u, 2100u, 5000u}) onProgress(b);
    const DownloadOutcome outcome = proxy ? downloadViaProxy : downloadDirect;
    now += outcome == DownloadOutcome::TimedOut ? timeoutMs : requestMs;
    return outcome;
  }
  std::optional<XmlElement> ParseXml(const std::string& bytes) override {
    // The parser must receive the body of whichever way succeeded.
    EXPECT_EQ(bytes, direct.ok ? direct.body : viaProxy.body);
    return tree;
  }
  std::optional<FileDigest> HashFile(const std::u16string&) override { return digest; }
  void Send(uint32_t msg, uintptr_t w, intptr_t l) override { sent.emplace_back(msg, w, l); }
  void Post(uint32_t msg, uintptr_t w, intptr_t l) override {
    // Reading the slot when the message is posted proves the setup was placed there before the
    // main window was told to install it.
    if (msg == WM_UPDATEINSTALL && slot) handedOver = slot->Take();
    posted.emplace_back(msg, w, l);
  }
  bool AskYesNo(const std::u16string& text, const std::u16string& caption) override {
    EXPECT_EQ(caption, DefaultText(txt::QuestionCaption));
    asked.push_back(text);
    return askAnswer;
  }
  void OpenUrl(const std::u16string& url) override { opened.push_back(url); }
  std::u16string Text(int number) override { return DefaultText(number); }

  std::vector<uint32_t> SentMessages() const {
    std::vector<uint32_t> out;
    for (auto& [m, w, l] : sent) out.push_back(m);
    return out;
  }
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Builds the request the way the controller would. Each call makes a fresh slot and gives the
  // same pointer to net, so the request and the fake share it.
  UpdateCheckRequest Request(bool silent = false) {
    UpdateCheckRequest r;
    r.fReq = u"https://update.tavolix.com/update.php?version=1.0.55&langid=09&priority=0";
    r.fSilent = silent;
    r.Ver = VersionNumberFromText("1.0.55");
    r.tempFolder = u"C:\\Temp\\TavolixTemp\\";
    r.handOver = net.slot = std::make_shared<VerifiedSetupSlot>();
    return r;
  }
  FakeUpdateNet net;
};

using Msg = std::tuple<uint32_t, uintptr_t, intptr_t>;

// The answer offers 2.0.0 above 1.0.55, so the user is asked once with that version text. The
// setup is then downloaded to the temp folder under a fixed name, and the progress messages
// arrive. WM_UPDATEDONE carries 1 for success and interval 0, because the answer has no interval
// element.
TEST_F(UpdateCheckTest, ANewerVersionIsDownloadedVerifiedAndHandedOver) {
  auto r = RunUpdateCheck(Request(), net, net.files);
  EXPECT_TRUE(r.success);
  EXPECT_TRUE(r.downloaded);
  EXPECT_EQ(net.asked, std::vector<std::u16string>{
                           FormatUiText(DefaultText(txt::UpdateAvailableQuestion), {u"2.0.0"})});
  EXPECT_EQ(net.log, std::vector<std::string>{"download https://dl.tavolix.com/majorupdate.exe"});
  EXPECT_EQ(net.downloadedTo, u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe");
  EXPECT_EQ(net.sent, (std::vector<Msg>{{WM_UPDATESTART, 0, 0},
                                        {WM_UPDATEPROGRESS, 0, 1},
                                        {WM_UPDATEPROGRESS, 0, 2},
                                        {WM_UPDATEPROGRESS, 0, 4},
                                        {WM_UPDATELOADED, 0, 0},
                                        {WM_UPDATEDONE, 1, 0}}));
  EXPECT_EQ(net.posted, (std::vector<Msg>{{WM_UPDATEINSTALL, 0, 0}}));
  EXPECT_TRUE(net.files.FileExists(u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe"));
  // The verified setup is in the slot before the main window is asked to install it.
  const VerifiedSetup expected{u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe", *ParseSha256(kHashHex),
                               4321};
  EXPECT_EQ(net.handedOver, expected);
  // The installer parameters are the quoted path, the hex hash and the decimal size, in that
  // order.
  EXPECT_EQ(InstallerParameters(expected),
            u"\"C:\\Temp\\TavolixTemp\\TavolixSetup.exe\" " + kHashHex + u" 4321");
}

// The proxy from the http= entry is tried first. Because the fake proxy fails by default, the same
// address is then requested directly.
TEST_F(UpdateCheckTest, TheProxyIsTriedFirstThenTheDirectWay) {
  net.proxySetting = u"http=a.corp:8080;https=b.corp:443";
  RunUpdateCheck(Request(), net, net.files);
  ASSERT_EQ(net.gets.size(), 2u);
  EXPECT_TRUE(net.gets[0].starts_with(u"proxy a.corp https://update.tavolix.com/update.php"));
  EXPECT_TRUE(net.gets[1].starts_with(u"direct "));
  // A proxy that answers is the only request.
  net = FakeUpdateNet{};
  net.proxySetting = u"a.corp:8080";
  net.viaProxy = {true, "<answer/>"};
  net.direct = {false, {}};
  RunUpdateCheck(Request(), net, net.files);
  EXPECT_EQ(net.gets.size(), 1u);
  // A port that is no number: no proxy at all.
  net = FakeUpdateNet{};
  // A port that is not a number makes ParseProxyServer return nothing, so only the direct request
  // is made.
  net.proxySetting = u"a.corp:http";
  RunUpdateCheck(Request(), net, net.files);
  EXPECT_EQ(net.gets.size(), 1u);
  EXPECT_TRUE(net.gets[0].starts_with(u"direct "));
}

// The cases show what each failure sends. A request failure sends WM_UPDATEERROR with wParam 1 for
// an automatic check. An empty body or unparseable XML sends no error at all. A download that
// fails or cannot be verified reports after the progress messages. Every case ends with
// WM_UPDATEDONE 0, and nothing is posted.
TEST_F(UpdateCheckTest, FailuresAndWhatTheyReport) {
  struct Case {
    const char* what;
    std::function<void(FakeUpdateNet&, UpdateCheckRequest&)> arrange;
    std::vector<Msg> sent;
    bool downloaded;
  } cases[] = {
      {"no connection",
       [](FakeUpdateNet& n, UpdateCheckRequest&) {
         n.direct = {false, {}};
       },
       {{WM_UPDATEERROR, 0, kUpdateErrorRequest}, {WM_UPDATEDONE, 0, 0}},
       false},
      {"no connection, automatic",
       [](FakeUpdateNet& n, UpdateCheckRequest& r) {
         n.direct = {false, {}};
         r.fSilent = true;
       },
       {{WM_UPDATEERROR, 1, kUpdateErrorRequest}, {WM_UPDATEDONE, 0, 0}},
       false},
      {"an empty answer",
       [](FakeUpdateNet& n, UpdateCheckRequest&) {
         n.direct = {true, {}};
       },
       {{WM_UPDATEDONE, 0, 0}},
       false},
      {"no XML",
       [](FakeUpdateNet& n, UpdateCheckRequest&) { n.tree.reset(); },
       {{WM_UPDATEDONE, 0, 0}},
       false},
      {"a plain http server",
       [](FakeUpdateNet&, UpdateCheckRequest& r) {
         // A plain http check address is reported as a request error, because only https or
         // loopback http is trusted.
         r.fReq = u"http://update.tavolix.com/update.php?version=1.0.55&langid=09&priority=0";
       },
       {{WM_UPDATEERROR, 0, kUpdateErrorRequest}, {WM_UPDATEDONE, 0, 0}},
       false},
      {"download failed",
       [](FakeUpdateNet& n, UpdateCheckRequest&) { n.downloadDirect = DownloadOutcome::Failed; },
       {{WM_UPDATESTART, 0, 0},
        {WM_UPDATEPROGRESS, 0, 1},
        {WM_UPDATEPROGRESS, 0, 2},
        {WM_UPDATEPROGRESS, 0, 4},
        {WM_UPDATEERROR, 0, kUpdateErrorDownload},
        {WM_UPDATEDONE, 0, 0}},
       false},
      {"hash mismatch",
       [](FakeUpdateNet& n, UpdateCheckRequest&) { n.digest->hash = Sha256{}; },
       {{WM_UPDATESTART, 0, 0},
        {WM_UPDATEPROGRESS, 0, 1},
        {WM_UPDATEPROGRESS, 0, 2},
        {WM_UPDATEPROGRESS, 0, 4},
        {WM_UPDATEERROR, 0, kUpdateErrorUnverified},
        {WM_UPDATEDONE, 0, 0}},
       false},
      {"no hash in the answer",
       [](FakeUpdateNet&, UpdateCheckRequest& r) {
         // The usb file carries no hash, so even a download that succeeds ends as unverified.
         r.fisPortable = true;  // the usb file has none
       },
       {{WM_UPDATESTART, 0, 0},
        {WM_UPDATEPROGRESS, 0, 1},
        {WM_UPDATEPROGRESS, 0, 2},
        {WM_UPDATEPROGRESS, 0, 4},
        {WM_UPDATEERROR, 0, kUpdateErrorUnverified},
        {WM_UPDATEDONE, 0, 0}},
       false},
      {"a plain http download",
       [](FakeUpdateNet& n, UpdateCheckRequest&) {
         // The path goes from the client (the last child) to installationtype, then standard, then
         // files (after updatewebpage), then the first file's address. The expected messages show
         // the address is refused before the download starts.
         n.tree->children.back().children[1].children[0].children[1].children[0].text =
             u"http://dl.tavolix.com/setup.exe";
       },
       {{WM_UPDATEERROR, 0, kUpdateErrorDownload}, {WM_UPDATEDONE, 0, 0}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    net = FakeUpdateNet{};
    auto request = Request();
    c.arrange(net, request);
    auto r = RunUpdateCheck(request, net, net.files);
    EXPECT_EQ(net.sent, c.sent);
    EXPECT_EQ(r.downloaded, c.downloaded);
    EXPECT_TRUE(net.posted.empty());
  }
  // A failed or unverified download is deleted, never left to be run, and nothing is handed
  // over.
  net = FakeUpdateNet{};
  // A digest of all zeros cannot match kHashHex, so verification fails.
  net.digest->hash = Sha256{};
  auto request = Request();
  RunUpdateCheck(request, net, net.files);
  EXPECT_EQ(net.downloadedTo, u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe");
  // The fake wrote the file, so its absence shows that the check deleted it after verification
  // failed.
  EXPECT_FALSE(net.files.FileExists(net.downloadedTo));
  EXPECT_FALSE(request.handOver->Take());
}

// A server that answers a byte now and then cannot hold a check: the request (through the proxy
// and then directly) has one deadline, the download another, and running out of either says so.
TEST_F(UpdateCheckTest, TheRequestAndTheDownloadEndByTheirDeadlines) {
  struct Case {
    const char* what;
    std::function<void(FakeUpdateNet&)> arrange;
    std::vector<std::u16string> gets;  // "proxy" or "direct"
    std::vector<uint32_t> timeouts;
    std::vector<Msg> sent;
  } cases[] = {
      {"the answer is too slow",
       [](FakeUpdateNet& n) { n.direct = {false, {}, true}; },
       {u"direct"},
       {kAnswerDeadlineMs},
       {{WM_UPDATEERROR, 0, kUpdateErrorRequestTimeout}, {WM_UPDATEDONE, 0, 0}}},
      {"a slow proxy leaves the rest of the time to the direct way",
       [](FakeUpdateNet& n) {
         n.proxySetting = u"a.corp:8080";
         n.viaProxy = {false, {}};
         n.requestMs = 20000;
         n.direct = {false, {}, true};
       },
       {u"proxy", u"direct"},
       {kAnswerDeadlineMs, kAnswerDeadlineMs - 20000},
       {{WM_UPDATEERROR, 0, kUpdateErrorRequestTimeout}, {WM_UPDATEDONE, 0, 0}}},
      {"a proxy that takes all the time: no second try",
       [](FakeUpdateNet& n) {
         n.proxySetting = u"a.corp:8080";
         n.viaProxy = {false, {}, true};
       },
       {u"proxy"},
       {kAnswerDeadlineMs},
       {{WM_UPDATEERROR, 0, kUpdateErrorRequestTimeout}, {WM_UPDATEDONE, 0, 0}}},
      {"the download is too slow",
       [](FakeUpdateNet& n) { n.downloadDirect = DownloadOutcome::TimedOut; },
       {u"direct"},
       {kAnswerDeadlineMs, kDownloadDeadlineMs},
       {{WM_UPDATESTART, 0, 0},
        {WM_UPDATEPROGRESS, 0, 1},
        {WM_UPDATEPROGRESS, 0, 2},
        {WM_UPDATEPROGRESS, 0, 4},
        {WM_UPDATEERROR, 0, kUpdateErrorDownloadTimeout},
        {WM_UPDATEDONE, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    net = FakeUpdateNet{};
    c.arrange(net);
    const auto r = RunUpdateCheck(Request(), net, net.files);
    std::vector<std::u16string> ways;
    // Takes the word before the first space of each recorded request: "proxy" or "direct".
    for (const auto& g : net.gets) ways.push_back(g.substr(0, g.find(u' ')));
    EXPECT_EQ(ways, c.gets);
    EXPECT_EQ(net.timeouts, c.timeouts);
    EXPECT_EQ(net.sent, c.sent);
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(net.posted.empty());
  }
}

// The download takes the same way as the request: the user's proxy first, then directly.
TEST_F(UpdateCheckTest, TheDownloadFollowsTheProxyRule) {
  net.proxySetting = u"http=a.corp:8080;https=b.corp:443";
  net.viaProxy = {true, "<answer/>"};
  EXPECT_TRUE(RunUpdateCheck(Request(), net, net.files).downloaded);
  EXPECT_EQ(net.log, std::vector<std::string>{"download via a.corp https://dl.tavolix.com/majorupdate.exe"});

  // Through the proxy it failed: directly, in the time left, announced once.
  net = FakeUpdateNet{};
  net.proxySetting = u"a.corp:8080";
  net.downloadViaProxy = DownloadOutcome::Failed;
  EXPECT_TRUE(RunUpdateCheck(Request(), net, net.files).downloaded);
  EXPECT_EQ(net.log, (std::vector<std::string>{"download via a.corp https://dl.tavolix.com/majorupdate.exe",
                                               "download https://dl.tavolix.com/majorupdate.exe"}));
  EXPECT_EQ(net.timeouts.back(), kDownloadDeadlineMs - net.requestMs);
  EXPECT_EQ(std::count(net.sent.begin(), net.sent.end(), Msg{WM_UPDATESTART, 0, 0}), 1);
}

TEST_F(UpdateCheckTest, NothingNewerDecliningAndPagesToOpen) {
  // Nothing newer: the user's check hears so, the automatic one does not.
  net.tree = Answer({{u"newversion", u"1.0.55"}}, {E(u"interval", u"3")});
  auto r = RunUpdateCheck(Request(), net, net.files);
  EXPECT_EQ(net.posted, (std::vector<Msg>{{WM_NOUPDATE, 0, 0}}));
  EXPECT_EQ(net.sent, (std::vector<Msg>{{WM_UPDATEDONE, 1, 3}}));
  EXPECT_TRUE(r.success);
  net.posted.clear();
  // The same fake is reused here. Only posted was cleared, and the check with silent set to true
  // must post nothing and ask nothing.
  RunUpdateCheck(Request(true), net, net.files);
  EXPECT_TRUE(net.posted.empty());
  EXPECT_TRUE(net.asked.empty());

  // Declined: nothing downloaded.
  net = FakeUpdateNet{};
  net.askAnswer = false;
  RunUpdateCheck(Request(), net, net.files);
  EXPECT_TRUE(net.log.empty());
  // Declining still counts as a successful check (wParam 1), but nothing is downloaded.
  EXPECT_EQ(net.sent, (std::vector<Msg>{{WM_UPDATEDONE, 1, 0}}));
  // -silent: no question, so no download.
  net = FakeUpdateNet{};
  auto silent = Request();
  // silentSwitch suppresses the question. Without a yes, the check downloads nothing.
  silent.silentSwitch = true;
  RunUpdateCheck(silent, net, net.files);
  EXPECT_TRUE(net.asked.empty());
  EXPECT_TRUE(net.log.empty());

  // No file: the update page instead; pages that are no web addresses are never opened.
  net = FakeUpdateNet{};
  // With no files offered, the standard installation's update webpage is opened. The top-level
  // webpage is a file path, so it is never opened.
  net.tree =
      Answer({{u"majorupdate", u"2.0.0"}}, {E(u"webpage", u"C:\\Windows\\notepad.exe")}, false);
  RunUpdateCheck(Request(), net, net.files);
  EXPECT_EQ(net.opened, std::vector<std::u16string>{u"https://www.tavolix.com/update"});
  EXPECT_TRUE(net.log.empty());
  net = FakeUpdateNet{};
  // With nothing newer, a top-level webpage that is a web address is opened.
  net.tree = Answer({}, {E(u"webpage", u"https://www.tavolix.com/news")});
  RunUpdateCheck(Request(), net, net.files);
  EXPECT_EQ(net.opened, std::vector<std::u16string>{u"https://www.tavolix.com/news"});
}

// --- the main window's side --------------------------------------------------------------------

struct FakeUpdatePort : UpdatePort {
  TDateTime now = kNoon;
  std::vector<UpdateCheckRequest> started;
  std::vector<std::u16string> installerRuns;
  TDateTime Now() override { return now; }
  // Only records the request. No thread runs, so each test feeds the controller the thread's
  // messages by hand.
  void StartThread(const UpdateCheckRequest& r) override { started.push_back(r); }
  // Records the parameters and reports success, so a test can check what would be run.
  bool StartInstaller(const std::u16string& p) override {
    installerRuns.push_back(p);
    return true;
  }
};

class UpdateControllerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so app exists before updates takes it. Moving app
  // below updates would hand updates an unbuilt App.
  UpdateControllerTest() : app(window), updates(app, port, notifier, files, texts, Env()) {}
  UpdateController::Environment Env() {
    UpdateController::Environment env;
    // Language 7 is why the expected address below carries langid=07.
    env.languageNumber = [] { return 7; };
    env.portable = [] { return false; };
    env.tempFolder = [] { return std::u16string(u"C:\\Temp\\TavolixTemp\\"); };
    return env;
  }
  std::vector<std::u16string> MessageTexts() const {
    std::vector<std::u16string> out;
    for (const auto& m : window.messages) out.push_back(m.text);
    return out;
  }
  testing::FakeMainWindow window;
  FakeUpdatePort port;
  testing::FakeNotifier notifier;
  MemoryFileSystem files;
  DefaultTextSource texts;
  App app;
  UpdateController updates;
};

// The controller starts with NextUpdate a day after now, so a new user's first automatic check
// waits a full day.
TEST_F(UpdateControllerTest, ANewUsersFirstCheckIsADayAfterTheFirstStart) {
  // The start value the settings keep when they hold none, so that it is stored.
  ASSERT_TRUE(updates.Options.NextUpdate);
  EXPECT_NEAR(*updates.Options.NextUpdate, kNoon + 1, 1e-9);
  EXPECT_FALSE(IsUpdateDue(updates.Options, kNoon));
  EXPECT_TRUE(IsUpdateDue(updates.Options, kNoon + 1));
}

// Executing the command starts a user check (fSilent false) and disables the command until
// OnUpdateDone. Starting the check deletes the setup left by an earlier download and moves the
// next automatic check a day ahead. OnUpdateDone(1, 5) then sets it five days ahead and enables
// the command again.
TEST_F(UpdateControllerTest, TheUsersCheckDisablesTheCommandUntilItIsDone) {
  const std::u16string setup = u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe";
  files.SetFile(setup, {'M', 'Z'});
  app.Refresh();
  EXPECT_TRUE(app.Commands[CmdId::UpdateAct].enabled);
  EXPECT_TRUE(app.Commands.Execute(CmdId::UpdateAct));
  EXPECT_FALSE(app.Commands[CmdId::UpdateAct].enabled);
  ASSERT_EQ(port.started.size(), 1u);
  const auto& r = port.started[0];
  EXPECT_EQ(r.fReq, u"https://update.tavolix.com/update.php?version=" +
                        ToU16(ProgramVersionText()) + u"&langid=07&priority=0");
  EXPECT_FALSE(r.fSilent);
  EXPECT_EQ(r.Ver, ProgramVersionNumber());
  EXPECT_EQ(r.tempFolder, u"C:\\Temp\\TavolixTemp\\");
  // The setup of an earlier download goes first; the next automatic check is a day later.
  EXPECT_FALSE(files.FileExists(setup));
  EXPECT_NEAR(*updates.Options.NextUpdate, kNoon + 1, 1e-9);

  updates.OnUpdateDone(1, 5);
  EXPECT_TRUE(app.Commands[CmdId::UpdateAct].enabled);
  EXPECT_NEAR(*updates.Options.NextUpdate, kNoon + 5, 1e-9);
}

// A due NextUpdate makes the delay timer start a silent check. After the check fails, the retry
// time has passed an hour later, yet no second check starts in this run.
TEST_F(UpdateControllerTest, TheAutomaticCheckRunsFromTheDelayTimerWhenDue) {
  updates.Options.NextUpdate = kNoon - 1;
  app.DelayTimerTimer();
  ASSERT_EQ(port.started.size(), 1u);
  EXPECT_TRUE(port.started[0].fSilent);
  // Only the tick at start checks: the check failed, and an hour later a forwarded command runs
  // DelayTimer again.
  updates.OnUpdateDone(0, 0);
  port.now = kNoon + 1.0 / 24;
  app.DelayTimerTimer();
  EXPECT_EQ(port.started.size(), 1u);
}

// Each pass builds its own window, app and controller, but they share the fixture's port, so
// started must stay empty through both passes. A start with kSwMinimized in CmdExtraData, or a
// NextUpdate in the future, blocks the check, and a later tick in the same run does not start one.
TEST_F(UpdateControllerTest, NoAutomaticCheckWhenNotDueOrStartingMinimized) {
  for (const bool minimized : {false, true}) {
    testing::FakeMainWindow window;
    App app(window);
    UpdateController updates(app, port, notifier, files, texts, Env());
    updates.Options.NextUpdate = minimized ? kNoon - 1 : kNoon + 3;
    if (minimized) app.CmdExtraData = kSwMinimized;
    app.DelayTimerTimer();
    EXPECT_TRUE(port.started.empty());
    // Nor later in this run.
    updates.Options.NextUpdate = kNoon - 1;
    app.DelayTimerTimer();
    EXPECT_TRUE(port.started.empty());
  }
}

// Each error code has its own text, and an unknown code such as 9 falls back to a general failure
// text. Errors from automatic checks (wParam 1) show nothing. The messages use the error caption
// and the information icon.
TEST_F(UpdateControllerTest, Reports) {
  updates.OnUpdateError(1, kUpdateErrorRequest);  // automatic: nothing
  updates.OnUpdateError(0, kUpdateErrorRequest);
  updates.OnUpdateError(0, kUpdateErrorDownload);
  updates.OnUpdateError(0, kUpdateErrorUnverified);
  updates.OnUpdateError(0, kUpdateErrorRequestTimeout);
  updates.OnUpdateError(0, kUpdateErrorDownloadTimeout);
  updates.OnUpdateError(1, kUpdateErrorRequestTimeout);  // automatic: nothing
  updates.OnUpdateError(0, 9);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::u16string>{
                DefaultText(txt::UpdateServerUnreachable), DefaultText(txt::UpdateDownloadFailed),
                DefaultText(txt::UpdateNotVerified), DefaultText(txt::UpdateServerTimeout),
                DefaultText(txt::UpdateDownloadTimeout), DefaultText(txt::UpdateCheckFailed)}));
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
  EXPECT_EQ(window.messages[0].flags, mb::kIconInformation);

  // "Downloaded, closing to install" only while a check of ours runs: another program's
  // message does not say so.
  updates.OnUpdateLoaded();
  EXPECT_TRUE(notifier.balloons.empty());
  updates.StartCheck(false);
  updates.OnUpdateStart();
  updates.OnUpdateLoaded();
  EXPECT_EQ(notifier.BalloonTexts(),
            (std::vector<std::u16string>{DefaultText(txt::UpdateDownloading), DefaultText(txt::UpdateDownloaded)}));

  // Nothing newer: a balloon when balloon tips and hints are on (the window in sight or not),
  // else a task-modal box.
  window.messages.clear();
  notifier.balloons.clear();
  // A balloon appears only when balloon tips and hints are both on. When either is off, a
  // task-modal information box shows the same text.
  updates.OnNoUpdate();
  EXPECT_EQ(notifier.BalloonTexts(), std::vector<std::u16string>{DefaultText(txt::LatestVersion)});
  notifier.balloonTips = false;
  updates.OnNoUpdate();
  notifier.balloonTips = true;
  notifier.bubbleHints = false;
  updates.OnNoUpdate();
  EXPECT_EQ(notifier.BoxTexts(), (std::vector<std::u16string>{DefaultText(txt::LatestVersion), DefaultText(txt::LatestVersion)}));
  EXPECT_EQ(notifier.boxes[0].caption, DefaultText(txt::InformationCaption));
  EXPECT_EQ(notifier.boxes[0].flags, mb::kIconInformation | mb::kTaskModal);

  // -silent: nothing at all.
  window.messages.clear();
  notifier.boxes.clear();
  notifier.balloons.clear();
  // With the silent switch and a silent notifier, errors, starts and "nothing newer" show nothing
  // at all.
  app.CmdExtraData = kSwSilent;
  notifier.silent = true;
  updates.OnUpdateError(0, kUpdateErrorRequest);
  updates.OnUpdateStart();
  updates.OnNoUpdate();
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(notifier.boxes.empty());
  EXPECT_TRUE(notifier.balloons.empty());
}

TEST_F(UpdateControllerTest, TheHelperStartsOnlyForAVerifiedDownloadOfOurOwnCheck) {
  const std::u16string setup = u"C:\\Temp\\TavolixTemp\\TavolixSetup.exe";
  // What the check's thread writes (a check removes the setup of the one before first).
  auto download = [&] { files.SetFile(setup, {'M', 'Z'}); };
  download();
  // Messages another program posts (a check of ours runs, nothing was verified) do nothing.
  updates.OnUpdateInstall();
  updates.StartCheck(true);
  download();
  updates.OnUpdateLoaded();
  updates.OnUpdateInstall();
  EXPECT_TRUE(port.installerRuns.empty());
  EXPECT_EQ(window.closeRequests, 0);

  // The check's thread hands over what it verified: tvinst gets the hash and size with it.
  ASSERT_EQ(port.started.size(), 1u);
  ASSERT_TRUE(port.started.back().handOver);
  const Sha256 hash = *ParseSha256(kHashHex);
  // Once the check's thread puts the verified setup into the slot, OnUpdateInstall runs the
  // installer with the quoted path, hash and size, and asks the window to close.
  port.started.back().handOver->Put({setup, hash, 4321});
  updates.OnUpdateLoaded();
  updates.OnUpdateDone(1, 0);
  updates.OnUpdateInstall();
  EXPECT_EQ(port.installerRuns,
            std::vector<std::u16string>{u"\"" + setup + u"\" " + kHashHex + u" 4321"});
  EXPECT_EQ(window.closeRequests, 1);
  // Once only.
  updates.OnUpdateInstall();
  EXPECT_EQ(port.installerRuns.size(), 1u);

  // What an earlier check hands over once a new one has started is not installed.
  updates.StartCheck(true);
  download();
  // The slot of the check before the newest one is ignored, even though it now holds a verified
  // setup.
  port.started[port.started.size() - 2].handOver->Put({setup, hash, 4321});
  updates.OnUpdateInstall();
  EXPECT_EQ(port.installerRuns.size(), 1u);

  // The setup gone meanwhile: nothing.
  port.started.back().handOver->Put({setup, hash, 4321});
  files.RemoveFile(setup);
  updates.OnUpdateInstall();
  EXPECT_EQ(port.installerRuns.size(), 1u);
}

// --- the installer helper ----------------------------------------------------------------------

TEST(InstallerPlan, OnlyTheVerifiedDownloadedSetupOrTheProgramItself) {
  const std::u16string program = u"C:\\Program Files\\Tavolix\\";
  // The folders are the temp folder and the program folder, each with the TavolixTemp subfolder
  // and a trailing backslash, plus a third fixed folder.
  const auto folders = DownloadFolders(u"C:\\Users\\Ann\\AppData\\Local\\Temp", program, u"");
  EXPECT_EQ(folders,
            (std::vector<std::u16string>{u"C:\\Users\\Ann\\AppData\\Local\\Temp\\TavolixTemp\\",
                                         u"C:\\Program Files\\Tavolix\\TavolixTemp\\",
                                         u"C:\\Data\\TavolixTemp\\"}));
  const std::u16string setup =
      u"C:\\Users\\Ann\\AppData\\Local\\Temp\\TavolixTemp\\TavolixSetup.exe";
  const std::u16string hash = kHashHex;
  using Mode = InstallerPlan::Mode;
  // Update mode needs the setup's exact file name (case-insensitive) directly inside one of the
  // folders, an exact 64-digit hex hash, and a positive decimal size that fits its type. Extra
  // arguments are ignored. Restart mode needs the program's own exe in the program folder, the
  // exact switch -restart, and at least one more argument.
  struct Case {
    std::vector<std::u16string> args;
    Mode mode;
  } cases[] = {
      {{setup, hash, u"4321"}, Mode::Update},
      {{u"c:\\users\\ann\\appdata\\local\\temp\\tavolixtemp\\tavolixsetup.EXE", hash, u"4321"},
       Mode::Update},
      {{setup, hash, u"4321", u"extra"}, Mode::Update},
      {{u"C:\\Program Files\\Tavolix\\TavolixTemp\\TavolixSetup.exe", hash, u"4321"}, Mode::Update},
      // Without what the program verified, nothing is run.
      {{setup}, Mode::Refuse},
      {{setup, hash}, Mode::Refuse},
      {{setup, u"4321", hash}, Mode::Refuse},
      {{setup, hash.substr(2), u"4321"}, Mode::Refuse},
      {{setup, u" " + hash, u"4321"}, Mode::Refuse},
      {{setup, hash, u"0"}, Mode::Refuse},
      {{setup, hash, u"-5"}, Mode::Refuse},
      {{setup, hash, u"12x"}, Mode::Refuse},
      {{setup, hash, u"99999999999999999999"}, Mode::Refuse},
      // Only the setup's name in the download folders.
      {{u"C:\\Users\\Ann\\Downloads\\TavolixSetup.exe", hash, u"4321"}, Mode::Refuse},
      {{u"C:\\Users\\Ann\\AppData\\Local\\Temp\\TavolixTemp\\evil.exe", hash, u"4321"}, Mode::Refuse},
      {{u"C:\\Users\\Ann\\AppData\\Local\\Temp\\TavolixTemp\\..\\TavolixSetup.exe", hash, u"4321"},
       Mode::Refuse},
      {{u"\\\\?\\" + setup, hash, u"4321"}, Mode::Refuse},
      {{program + u"tavolix.exe", u"-restart", u"x"}, Mode::Restart},
      {{program + u"TAVOLIX.EXE", u"-restart", u"x", u"y"}, Mode::Restart},
      // Two arguments are update mode, which tavolix.exe with "-restart" is not.
      {{program + u"tavolix.exe", u"-restart"}, Mode::Refuse},
      {{program + u"tavolix.exe", u"-Restart", u"x"}, Mode::Refuse},
      {{u"C:\\Windows\\System32\\cmd.exe", u"-restart", u"x"}, Mode::Refuse},
      {{setup, u"-restart", u"x"}, Mode::Refuse},
      {{}, Mode::Refuse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string() : Utf16ToUtf8(c.args[0]) + " " +
                                                      (c.args.size() > 1 ? Utf16ToUtf8(c.args[1]) : ""));
    auto plan = PlanInstaller(c.args, program, folders);
    EXPECT_EQ(plan.mode, c.mode);
    if (c.mode == Mode::Update) {
      // An accepted update runs with kSetupSwitches and carries the hash and size that were given.
      EXPECT_EQ(plan.parameters, kSetupSwitches);
      EXPECT_EQ(ToU16(Sha256Hex(plan.hash)), kHashHex);
      EXPECT_EQ(plan.size, 4321u);
    }
    if (c.mode == Mode::Restart) {
      EXPECT_TRUE(plan.parameters.empty());
    }
    if (c.mode != Mode::Refuse) {
      // The plan keeps the path as it was passed, with its case unchanged.
      EXPECT_EQ(plan.file, c.args[0]);
    }
  }
  // The place a handle leads to, as the system names it.
  EXPECT_EQ(WithoutLongPathPrefix(u"\\\\?\\" + setup), setup);
  EXPECT_EQ(WithoutLongPathPrefix(u"\\\\?\\UNC\\srv\\share\\TavolixTemp\\TavolixSetup.exe"),
            u"\\\\srv\\share\\TavolixTemp\\TavolixSetup.exe");
  EXPECT_EQ(WithoutLongPathPrefix(setup), setup);
  EXPECT_TRUE(IsDownloadedSetupPath(setup, folders));
  EXPECT_FALSE(IsDownloadedSetupPath(u"C:\\Elsewhere\\TavolixSetup.exe", folders));
}

}  // namespace
}  // namespace tv
