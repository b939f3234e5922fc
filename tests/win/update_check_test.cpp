// The update check with the real WinHTTP, MSXML and SHA-256 against a server on this computer's
// loopback address (tvhttpd.exe): the answer, the download with a redirect, a malformed answer,
// a server error, a download cut short and a setup whose hash does not match. Then the whole
// road in the main window: the user's check, the download, tvinst and the setup it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/command_line.h"
#include "app/messages.h"
#include "app/version.h"
#include "dialogs/dialog_driver.h"
#include "e2e_support.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "test_window.h"
#include "update/update_controller.h"
#include "util/text.h"
#include "win/common/com.h"
#include "win/common/wstr.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"
#include "win/update/answer_xml.h"
#include "win/update/update_thread.h"

namespace tv {
namespace {

using tve2e::BinPath;
using tve2e::LoggingHelper;
using tve2e::TempFolder;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// then compares unequal to any real setup.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Any attributes at all count, so a folder of that name would count as present too.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each test starts tvhttpd (and sometimes a second helper) in a temporary folder, writes
// answer.xml there, runs a check and then inspects the messages the check sent and the helpers'
// request logs. received is cleared by each Check, while questions keeps growing over all the
// checks of one test.
class UpdateServerTest : public ::testing::Test {
 protected:
  // The hash of the real tvsetup.exe goes into the answers, so a download of that file passes
  // verification; the folder name ends in a backslash so file names can be appended directly.
  void SetUp() override {
    setup = BinPath(L"tvsetup.exe");
    auto hash = FileSha256(U(setup));
    ASSERT_TRUE(hash);
    setupHash = Sha256Hex(*hash);
    downloadFolder = folder.File(L"TavolixTemp\\");
  }
  // Ends the server and the proxy helper alike, including in tests that never started the proxy.
  void TearDown() override {
    server.End();
    proxy.End();
  }

  // An answer offering 9.0.0 with the file at `filePath` of this server.
  std::string Answer(const std::string& version, const std::string& filePath,
                     const std::string& hash, const std::string& interval = "3") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tavolixupdate><interval>" + interval +
           "</interval><client><versions><majorupdate>" + version +
           "</majorupdate></versions><installationtype><standard><files><majorupdate sha256=\"" +
           hash + "\">http://127.0.0.1:" + std::to_string(port) + filePath +
           "</majorupdate></files></standard></installationtype></client></tavolixupdate>";
  }
  // Starts the server (or another helper as one); routes may name files of the folder as
  // {answer}, {setup}.
  void Serve(std::vector<std::wstring> routes) { Serve(std::move(routes), server, port); }
  // Each placeholder is replaced once per route: "/setup.exe=file:{setup}" becomes
  // "/setup.exe=file:" followed by the full setup path. The port the helper reports in its first
  // "ready" record goes into helperPort, so passing `port` sends later requests and answers to
  // this helper.
  void Serve(std::vector<std::wstring> routes, LoggingHelper& helper, int& helperPort) {
    for (auto& r : routes) {
      for (auto [key, value] :
           {std::pair<std::wstring, std::wstring>{L"{answer}", folder.File(L"answer.xml")},
            {L"{setup}", setup}}) {
        auto pos = r.find(key);
        if (pos != std::wstring::npos) r.replace(pos, key.size(), value);
      }
    }
    ASSERT_TRUE(helper.Start(L"tvhttpd.exe", folder, routes));
    helperPort = static_cast<int>(helper.Log().Read("ready").front().Int("port"));
  }
  void WriteAnswer(const std::string& text) { ASSERT_TRUE(folder.Write(L"answer.xml", text)); }

  // The version in the query and in Ver is the same 1.0.55, so an answer offering 1.0.55 means
  // nothing newer; downloads land in downloadFolder.
  UpdateCheckRequest Request() {
    UpdateCheckRequest r;
    r.fReq = u"http://127.0.0.1:" + ToU16(std::to_string(port)) +
             u"/update.php?version=1.0.55&langid=09&priority=0";
    r.Ver = VersionNumberFromText("1.0.55");
    r.tempFolder = U(downloadFolder);
    return r;
  }

  struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Runs one check against the server with a window that records the messages.
  UpdateCheckResult Check(const UpdateCheckRequest& request, bool answerYes = true) {
    received.clear();
    tve2e::OwnWindow window(false, [this](UINT msg, WPARAM w, LPARAM l) {
      if (msg >= WM_UPDATEERROR && msg <= WM_NOUPDATE) received.push_back({msg, w, l});
    });
    auto result =
        RunUpdateCheckOnThisThread(window.Hwnd(), nullptr, request, {u"Update to %s?", u"Question"},
                                   [&](const std::u16string& q) {
                                     questions.push_back(q);
                                     return answerYes;
                                   });
    tve2e::PumpMessages();
    return result;
  }
  // Progress messages are left out unless asked for, so the expected sequences list only the fixed
  // steps.
  std::vector<UINT> Messages(bool withProgress = false) const {
    std::vector<UINT> out;
    for (auto& r : received)
      if (withProgress || r.msg != WM_UPDATEPROGRESS) out.push_back(r.msg);
    return out;
  }
  // Gives the first recorded message of that id, or null; tests assert non-null before reading its
  // fields.
  const Received* Find(UINT msg) const {
    for (auto& r : received)
      if (r.msg == msg) return &r;
    return nullptr;
  }

  TempFolder folder;
  LoggingHelper server, proxy;
  int port = 0, proxyPort = 0;
  std::wstring setup, downloadFolder;
  std::string setupHash;
  std::vector<Received> received;
  std::vector<std::u16string> questions;
};

TEST_F(UpdateServerTest, ANewerVersionIsDownloadedThroughARedirectAndVerified) {
  Serve({L"/update.php=file:{answer}", L"/moved=redirect:/setup.exe", L"/setup.exe=file:{setup}"});
  // The answer points to /moved, which redirects to /setup.exe, so the download has to follow the
  // redirect.
  WriteAnswer(Answer("9.0.0", "/moved", setupHash));
  auto result = Check(Request());
  EXPECT_TRUE(result.success);
  EXPECT_TRUE(result.downloaded);
  EXPECT_EQ(questions, std::vector<std::u16string>{u"Update to 9.0.0?"});
  EXPECT_EQ(Messages(),
            (std::vector<UINT>{WM_UPDATESTART, WM_UPDATELOADED, WM_UPDATEDONE, WM_UPDATEINSTALL}));
  ASSERT_NE(Find(WM_UPDATEDONE), nullptr);
  // wParam 1 marks success and lParam carries the answer's interval, the default "3" of Answer.
  EXPECT_EQ(Find(WM_UPDATEDONE)->wParam, 1u);
  EXPECT_EQ(Find(WM_UPDATEDONE)->lParam, 3);
  ASSERT_NE(Find(WM_UPDATEPROGRESS), nullptr);
  EXPECT_EQ(ReadBytes(downloadFolder + L"TavolixSetup.exe"), ReadBytes(setup));

  // Three requests prove the order: the answer, then the redirecting address, then the file it
  // named.
  auto requests = server.Log().Read("request");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Str("path"), "/update.php");
  EXPECT_EQ(requests[0].Str("query"), "version=1.0.55&langid=09&priority=0");
  EXPECT_EQ(requests[0].Str("text"), "Tavolix/" + ProgramVersionText());
  EXPECT_EQ(requests[1].Str("path"), "/moved");
  EXPECT_EQ(requests[2].Str("path"), "/setup.exe");
}

TEST_F(UpdateServerTest, AnswersThatAreNoDocumentFailQuietly) {
  Serve({L"/update.php=file:{answer}"});
  // A cut-off document, bytes that are no XML and a document with an external entity: each ends
  // with WM_UPDATEDONE alone and wParam 0, with no error message.
  for (std::string bad :
       {std::string("<tavolixupdate><client>"), std::string("not xml at all \x01\xff"),
        std::string("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM "
                    "\"file:///c:/windows/win.ini\">]>"
                    "<x><webpage>&e;</webpage></x>")}) {
    SCOPED_TRACE(bad.substr(0, 40));
    WriteAnswer(bad);
    auto result = Check(Request());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(Messages(), std::vector<UINT>{WM_UPDATEDONE});
    EXPECT_EQ(Find(WM_UPDATEDONE)->wParam, 0u);
  }
  // An answer far larger than any of ours is not taken.
  WriteAnswer(std::string(300 * 1024, '<'));
  EXPECT_FALSE(Check(Request()).success);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_UPDATEERROR, WM_UPDATEDONE}));
  // Deeply nested elements are refused too.
  const ComApartment com;
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  // Forty levels of nesting are refused, while the two-level document below is accepted, so the
  // refusal depends on depth, not on the content.
  EXPECT_FALSE(ParseAnswerXml(deep));
  EXPECT_TRUE(ParseAnswerXml("<a><b x=\"1\">t</b></a>"));
}

TEST_F(UpdateServerTest, NothingNewer) {
  Serve({L"/update.php=file:{answer}"});
  // Interval "99" shows up as WM_UPDATEDONE's lParam, and no question is asked for the same
  // version.
  WriteAnswer(Answer("1.0.55", "/setup.exe", setupHash, "99"));
  auto result = Check(Request());
  EXPECT_TRUE(result.success);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_UPDATEDONE, WM_NOUPDATE}));
  EXPECT_EQ(Find(WM_UPDATEDONE)->lParam, 99);
}

TEST_F(UpdateServerTest, FailuresOfTheServerAndTheDownload) {
  // Each route is one way to fail: a 500 for the answer, a download cut short, a 404, and the real
  // setup served for the hash cases.
  Serve({L"/update.php=file:{answer}", L"/error.php=status:500", L"/setup.exe=file:{setup}",
         L"/cut.exe=cut:{setup}", L"/missing.exe=status:404"});
  struct Case {
    const char* what;
    std::string filePath, hash;
    std::u16string requestPath;
    // The LPARAM the WM_UPDATEERROR message must carry: 0 where the answer request fails, 1 where
    // the download fails, 2 where the hash does not match or is missing.
    LPARAM error;
  } cases[] = {
      {"server error", "/setup.exe", setupHash, u"/error.php", 0},
      {"download cut short", "/cut.exe", setupHash, u"/update.php", 1},
      {"download not found", "/missing.exe", setupHash, u"/update.php", 1},
      {"hash mismatch", "/setup.exe", std::string(64, 'a'), u"/update.php", 2},
      {"no hash", "/setup.exe", "", u"/update.php", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAnswer(Answer("9.0.0", c.filePath, c.hash));
    auto request = Request();
    // Swaps the 11 characters of "/update.php" in the request address for the case's path, e.g.
    // /error.php for the server error case.
    request.fReq.replace(request.fReq.find(u"/update.php"), 11, c.requestPath);
    auto result = Check(request);
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.downloaded);
    ASSERT_NE(Find(WM_UPDATEERROR), nullptr);
    EXPECT_EQ(Find(WM_UPDATEERROR)->lParam, c.error);
    EXPECT_EQ(Find(WM_UPDATEDONE)->wParam, 0u);
    EXPECT_EQ(Find(WM_UPDATEINSTALL), nullptr);
    EXPECT_EQ(Find(WM_UPDATELOADED), nullptr);
    EXPECT_FALSE(Exists(downloadFolder + L"TavolixSetup.exe"))
        << "a setup that cannot be run stays";
  }
  // Nobody listening.
  server.End();
  auto result = Check(Request());
  ASSERT_NE(Find(WM_UPDATEERROR), nullptr);
  EXPECT_EQ(Find(WM_UPDATEERROR)->lParam, 0);
  EXPECT_FALSE(result.success);
}

TEST_F(UpdateServerTest, TheMainWindowChecksDownloadsAndHandsOverToTheInstaller) {
  // TEMP points to the test folder, so the program's download folder is downloadFolder and the
  // setup's log is written there.
  tve2e::ScopedVariable temp(L"TEMP", folder.Path().c_str());
  Serve({L"/update.php=file:{answer}", L"/setup.exe=file:{setup}"});
  WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash, "7"));
  std::thread worker;
  {
    TtvMain window;
    CommandLine cl;
    ASSERT_TRUE(window.Create(cl));
    window.Updates().Options.UpdateServer = u"http://127.0.0.1:" + ToU16(std::to_string(port));
    // Replaces the window's own thread with a worker that always answers yes and sends its
    // messages to the main window; the worker is joined only after the window is gone.
    window.startUpdateThread = [&](const UpdateCheckRequest& request, const UpdateThreadTexts& t) {
      HWND hwnd = window.hwnd();
      worker = std::thread([hwnd, request, t] {
        RunUpdateCheckOnThisThread(hwnd, nullptr, request, t,
                                   [](const std::u16string&) { return true; });
      });
    };
    ASSERT_TRUE(window.app().Commands.Execute(CmdId::UpdateAct));
    EXPECT_FALSE(window.app().Commands[CmdId::UpdateAct].enabled) << "one check at a time";
    // The setup is verified, tvinst runs it with the installer switches, the window closes.
    const std::wstring log = downloadFolder + L"TavolixSetup.exe.log";
    // tvsetup.exe writes a "started" record with its command line to this log, which shows tvinst
    // started it with the installer switches.
    tve2e::EventLogFile setupLog(log);
    auto started = setupLog.WaitFor("started");
    ASSERT_TRUE(started) << "the setup was not started";
    EXPECT_EQ(started->Str("text"), "/QLTUPDATE /NORESTART /VERYSILENT /SP- /NOICONS");
    // The main window closes on its own once the installer has been handed over.
    EXPECT_TRUE(testing::PumpUntil([&] { return !IsWindow(window.hwnd()); }));
    EXPECT_TRUE(window.Updates().Options.NextUpdate.has_value());
    EXPECT_FALSE(window.Updates().Options.LastUpdateFailed);
  }
  worker.join();
  // Any WM_QUIT left in the thread's queue is removed so later message pumps on this thread do not
  // see it.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// A server that sends a byte now and then: the request ends at its deadline (here made short),
// headers and all, and so does the download, whose partial file does not stay.
TEST_F(UpdateServerTest, ASlowServerCannotHoldTheCheckBeyondItsDeadlines) {
  Serve({L"/update.php=trickle:20000|{answer}"});
  WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash));
  auto request = Request();
  // Both deadlines are shortened to 2000 ms so the trickling server is cut off well within the
  // test.
  request.answerDeadlineMs = 2000;
  request.downloadDeadlineMs = 2000;
  auto result = Check(request);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_UPDATEERROR, WM_UPDATEDONE}));
  EXPECT_EQ(Find(WM_UPDATEERROR)->lParam, kUpdateErrorRequestTimeout);

  // The server serves one request at a time: another one for the download.
  Serve({L"/update.php=file:{answer}", L"/setup.exe=drip:500|{setup}"}, proxy, port);
  WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash));
  request = Request();
  request.answerDeadlineMs = 2000;
  request.downloadDeadlineMs = 2000;
  result = Check(request);
  EXPECT_FALSE(result.success);
  EXPECT_FALSE(result.downloaded);
  ASSERT_NE(Find(WM_UPDATEERROR), nullptr);
  EXPECT_EQ(Find(WM_UPDATEERROR)->lParam, kUpdateErrorDownloadTimeout);
  EXPECT_EQ(Find(WM_UPDATEINSTALL), nullptr);
  // The partial file may be removed after the error message, so the test waits for it to go.
  EXPECT_TRUE(tve2e::WaitUntil([&] { return !Exists(downloadFolder + L"TavolixSetup.exe"); }))
      << "the part of the download stays";
}

// The user's proxy (Internet settings of the user) carries the request and the download alike.
TEST_F(UpdateServerTest, TheAnswerAndTheDownloadGoThroughTheUsersProxy) {
  Serve({L"/update.php=file:{answer}", L"/setup.exe=file:{setup}"});
  Serve({L"/update.php=file:{answer}", L"/setup.exe=file:{setup}"}, proxy, proxyPort);
  WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash));
  // The current user's Internet Settings key holds the proxy values the check is expected to use;
  // the Saved objects put them back when their scope ends.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                            nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The user's values come back afterwards.
  struct Saved {
    HKEY key;
    const wchar_t* name;
    std::vector<BYTE> data;
    DWORD type = 0;
    bool had = false;
    // Reads up to 4096 bytes of the value; when it was absent, had stays false and the destructor
    // deletes the value instead of restoring it.
    Saved(HKEY k, const wchar_t* n) : key(k), name(n), data(4096) {
      DWORD size = static_cast<DWORD>(data.size());
      had = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
      data.resize(size);
    }
    ~Saved() {
      if (had)
        RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
      else
        RegDeleteValueW(key, name);
    }
  };
  {
    Saved enable(key, L"ProxyEnable"), serverName(key, L"ProxyServer");
    const DWORD on = 1;
    RegSetValueExW(key, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    // Plain http requests go to the proxy helper's port, so the check reaches the proxy and never
    // the server directly.
    const std::wstring value = L"http=127.0.0.1:" + std::to_wstring(proxyPort) + L";https=127.0.0.1:1";
    RegSetValueExW(key, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    auto result = Check(Request());
    EXPECT_TRUE(result.downloaded);
  }
  RegCloseKey(key);
  std::vector<std::string> proxied;
  for (const auto& r : proxy.Log().Read("request")) {
    proxied.push_back(r.Str("path"));
    EXPECT_EQ(r.Str("host"), "127.0.0.1:" + std::to_string(port)) << "not asked for the server";
    EXPECT_EQ(r.Int("pragma"), 1) << "asked past caches";
  }
  EXPECT_EQ(proxied, (std::vector<std::string>{"/update.php", "/setup.exe"}));
  // An empty server log shows neither request bypassed the proxy.
  EXPECT_TRUE(server.Log().Read("request").empty()) << "something went around the proxy";
}

// The command bar's button of a command: enabled or grayed.
bool ButtonEnabled(TtvMain& window, CmdId id) {
  // With no command bar, or no item for that command, the button counts as grayed.
  auto item = window.Ribbon() ? window.Ribbon()->ItemOf(id) : std::nullopt;
  return item && item->enabled;
}

// A visible message box of this process (any thread) with that caption, or null.
struct BoxSearch {
  std::wstring caption;
  HWND found = nullptr;
};

// Matches a visible window of this process with the standard dialog class and the exact caption;
// returning FALSE stops EnumWindows at the first match.
BOOL CALLBACK MatchBox(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<BoxSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[16] = {}, title[256] = {};
  GetClassNameW(w, cls, 16);
  GetWindowTextW(w, title, 256);
  if (pid == GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpW(cls, L"#32770") == 0 &&
      s->caption == title) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND FindBox(const std::wstring& caption) {
  BoxSearch search{caption};
  EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring BoxText(HWND box) {
  wchar_t text[1024] = {};
  // Reads up to 1023 characters of the box's item with id 0xFFFF; a longer text would be cut.
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

// The user's check from the command bar with the real thread and its real question box: the command
// is grayed while the check runs; No downloads nothing; an answer without anything newer says so in
// a balloon; a server that cannot be reached gets its message box.
TEST_F(UpdateServerTest, TheUsersCheckFromTheCommandBar) {
  tve2e::ScopedVariable temp(L"TEMP", folder.Path().c_str());
  Serve({L"/update.php=file:{answer}", L"/setup.exe=file:{setup}"});
  std::vector<std::u16string> balloons;
  {
    TtvMain window;
    window.onBalloon = [&](const std::u16string& text, TBubbleType, uint32_t) {
      balloons.push_back(text);
    };
    ASSERT_TRUE(window.Create(CommandLine{}));
    HWND main = window.hwnd();
    auto& options = window.Updates().Options;
    options.UpdateServer = u"http://127.0.0.1:" + ToU16(std::to_string(port));
    const auto text = [&](int n) { return W(window.Texts().Text(n)); };
    auto runCommand = [&] {
      PostMessageW(main, WM_COMMAND, kCommandIdBase + static_cast<UINT>(CmdId::UpdateAct), 0);
    };
    ASSERT_TRUE(ButtonEnabled(window, CmdId::UpdateAct));
    EXPECT_FALSE(ButtonEnabled(window, CmdId::ExportAct)) << "nothing to transfer";

    // A newer version: the question, answered No.
    WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash, "7"));
    runCommand();
    HWND question = nullptr;
    ASSERT_TRUE(testing::PumpUntil([&] {
      return (question = FindBox(text(txt::QuestionCaption))) != nullptr;
    })) << "no question";
    EXPECT_EQ(BoxText(question),
              W(FormatUiText(window.Texts().Text(txt::UpdateAvailableQuestion), {u"9.0.0"})));
    EXPECT_FALSE(ButtonEnabled(window, CmdId::UpdateAct)) << "one check at a time";
    // Posting IDNO answers the real question box as the user would, from outside its modal loop.
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(testing::PumpUntil([&] { return ButtonEnabled(window, CmdId::UpdateAct); }));
    EXPECT_FALSE(Exists(downloadFolder + L"TavolixSetup.exe"));
    // Only the answer was requested, since the setup is fetched only after a yes.
    EXPECT_EQ(server.Log().Read("request").size(), 1u) << "nothing was downloaded";
    ASSERT_TRUE(options.NextUpdate.has_value());
    // More than 6.9 leaves room for the time the check itself took against the answer's 7.
    EXPECT_GT(*options.NextUpdate - LocalNow(), 6.9) << "the answer's interval of 7 days";
    EXPECT_FALSE(options.LastUpdateFailed);

    // Nothing newer: a balloon (balloon tips and hints are on).
    WriteAnswer(Answer("1.0.55", "/setup.exe", setupHash));
    runCommand();
    ASSERT_TRUE(testing::PumpUntil([&] { return !balloons.empty(); })) << "no word";
    EXPECT_EQ(balloons.back(), window.Texts().Text(txt::LatestVersion));
    ASSERT_TRUE(testing::PumpUntil([&] { return ButtonEnabled(window, CmdId::UpdateAct); }));
    // With balloon hints off in the settings: a message box.
    window.fdoBubbleHints = false;
    {
      std::wstring said;
      testing::DialogDriver driver([&](HWND box) {
        said = BoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      runCommand();
      ASSERT_TRUE(testing::PumpUntil([&] { return driver.Ran(); }, 60000)) << "no message";
      EXPECT_EQ(said, text(txt::LatestVersion));
      ASSERT_TRUE(testing::PumpUntil([&] { return ButtonEnabled(window, CmdId::UpdateAct); }));
    }
    // Still one balloon: the second check with nothing newer was reported only in the box.
    EXPECT_EQ(balloons.size(), 1u);

    // Nobody listening: the box, and the next automatic check in 15 minutes.
    server.End();
    std::wstring shown, caption;
    {
      testing::DialogDriver driver([&](HWND box) {
        wchar_t title[256] = {};
        GetWindowTextW(box, title, 256);
        caption = title;
        shown = BoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      runCommand();
      ASSERT_TRUE(testing::PumpUntil([&] { return driver.Ran(); }, 60000)) << "no message";
      ASSERT_TRUE(testing::PumpUntil([&] { return ButtonEnabled(window, CmdId::UpdateAct); }));
    }
    EXPECT_EQ(caption, text(txt::ErrorCaption));
    EXPECT_EQ(shown, text(txt::UpdateServerUnreachable));
    EXPECT_TRUE(options.LastUpdateFailed);
    // The failed check sets the next one about 15 minutes ahead; 16 minutes allows for slack.
    EXPECT_LT(*options.NextUpdate - LocalNow(), 16 * kOneSecond * 60);
    DestroyWindow(main);
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// The user's check that runs out of time says so in its box.
TEST_F(UpdateServerTest, TheUsersCheckThatRunsOutOfTimeSaysSo) {
  tve2e::ScopedVariable temp(L"TEMP", folder.Path().c_str());
  Serve({L"/update.php=trickle:20000|{answer}"});
  WriteAnswer(Answer("9.0.0", "/setup.exe", setupHash));
  std::thread worker;
  {
    TtvMain window;
    ASSERT_TRUE(window.Create(CommandLine{}));
    window.Updates().Options.UpdateServer = u"http://127.0.0.1:" + ToU16(std::to_string(port));
    window.startUpdateThread = [&](const UpdateCheckRequest& request, const UpdateThreadTexts& t) {
      HWND hwnd = window.hwnd();
      // Only this copy of the request gets the 2000 ms answer deadline, so the trickling answer
      // times out quickly.
      UpdateCheckRequest shortened = request;
      shortened.answerDeadlineMs = 2000;
      worker = std::thread([hwnd, shortened, t] {
        RunUpdateCheckOnThisThread(hwnd, nullptr, shortened, t, [](const std::u16string&) {
          return true;
        });
      });
    };
    std::wstring said, caption;
    {
      testing::DialogDriver driver([&](HWND box) {
        wchar_t title[256] = {};
        GetWindowTextW(box, title, 256);
        caption = title;
        said = BoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      ASSERT_TRUE(window.app().Commands.Execute(CmdId::UpdateAct));
      ASSERT_TRUE(testing::PumpUntil([&] { return driver.Ran(); }, 60000)) << "no message";
    }
    EXPECT_EQ(said, W(window.Texts().Text(txt::UpdateServerTimeout)));
    EXPECT_EQ(caption, W(window.Texts().Text(txt::ErrorCaption)));
    // The command is enabled again once the check has ended and its box is closed.
    EXPECT_TRUE(testing::PumpUntil([&] { return window.app().Commands[CmdId::UpdateAct].enabled; }));
    DestroyWindow(window.hwnd());
  }
  worker.join();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// The automatic check at start: once DelayTimer has nothing else to do, a check that is due
// asks the server quietly; started minimized, the program asks nothing.
TEST_F(UpdateServerTest, TheAutomaticCheckAtStart) {
  tve2e::ScopedVariable temp(L"TEMP", folder.Path().c_str());
  Serve({L"/update.php=file:{answer}"});
  WriteAnswer(Answer("1.0.55", "/setup.exe", setupHash, "5"));
  for (const bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "minimized" : "shown");
    const size_t asked = server.Log().Read("request").size();
    std::vector<std::u16string> balloons;
    {
      TtvMain window;
      window.onBalloon = [&](const std::u16string& text, TBubbleType, uint32_t) {
        balloons.push_back(text);
      };
      CommandLine cl;
      // Starting minimized sets kSwMinimized, which DelayTimer checks and clears.
      if (minimized) cl.switches = kSwMinimized;
      ASSERT_TRUE(window.Create(cl));
      window.ShowAtStart();
      auto& options = window.Updates().Options;
      options.UpdateServer = u"http://127.0.0.1:" + ToU16(std::to_string(port));
      options.NextUpdate = LocalNow() - 2;  // due since the day before yesterday
      if (!minimized) {
        ASSERT_TRUE(testing::PumpUntil([&] {
          // A new request in the log together with NextUpdate moved more than 4 days ahead, from
          // the answer's interval of 5, shows the check ran and finished.
          return server.Log().Read("request").size() > asked && options.NextUpdate > LocalNow() + 4;
        })) << "no automatic check";
        EXPECT_TRUE(balloons.empty()) << "an automatic check says nothing when nothing is new";
      } else {
        // DelayTimer's minimized branch ran (it clears the switch) and started no check, which
        // would have moved NextUpdate on at once.
        ASSERT_TRUE(
            testing::PumpUntil([&] { return !(window.app().CmdExtraData & kSwMinimized); }));
        EXPECT_LT(*options.NextUpdate, LocalNow());
        EXPECT_EQ(server.Log().Read("request").size(), asked);
      }
      DestroyWindow(window.hwnd());
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
}

}  // namespace
}  // namespace tv
