// The update check of the real program against a server on the loopback address (tvhttpd.exe),
// set up as a user or an organisation would: the server named in config.xml. The portable kinds
// fetch their own setup into their own folder and hand it to tvinst, which runs it; messages that
// another program posts to the main window while a check runs neither close the program nor
// start the helper.
#include <windows.h>
// windows.h first
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/messages.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

// A settings file that points the update check at `server`; `due` makes the automatic check
// run at start.
std::string UpdateConfig(int port, bool due, bool balloons) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n  <tvconfig>\r\n"
         "    <UI>\r\n      <ShowBubbleHints>" +
         std::string(balloons ? "1" : "0") +
         "</ShowBubbleHints>\r\n    </UI>\r\n"
         "    <Updates>\r\n      <CheckUpdates>" +
         std::string(due ? "1" : "0") +
         "</CheckUpdates>\r\n      <NextUpdate>40000</NextUpdate>\r\n"
         "      <UpdateServer>http://127.0.0.1:" +
         std::to_string(port) + "</UpdateServer>\r\n    </Updates>\r\n  </tvconfig>\r\n</xml>\r\n";
}

// An answer offering 9.0.0: the standard setup and the portable one (the "usb" entry), each with
// the SHA-256 of tvsetup.exe.
std::string OfferAnswer(int port, const std::string& version) {
  const std::string hash = FileSha256Hex(BinPath(L"tvsetup.exe"));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tavolixupdate><interval>1</interval>"
         "<client><versions><majorupdate>" +
         version +
         "</majorupdate></versions><installationtype>"
         "<standard><files><majorupdate sha256=\"" +
         hash + "\">" + base +
         "/standard.exe</majorupdate></files></standard>"
         "<usb><files><majorupdate sha256=\"" +
         hash + "\">" + base +
         "/usb.exe</majorupdate></files></usb>"
         "</installationtype></client></tavolixupdate>";
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}

// A visible message box of the program whose text contains `part`, or null.
HWND BoxSaying(const Tavolix& app, const std::wstring& part) {
  for (HWND w : app.Windows(L"#32770", true))
    if (MessageBoxText(w).find(part) != std::wstring::npos) return w;
  return nullptr;
}

class ProgramUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  }
  void TearDown() override { server.End(); }
  void Serve(const std::vector<std::wstring>& routes) {
    ASSERT_TRUE(server.Start(L"tvhttpd.exe", folder, routes));
    port = static_cast<int>(server.Log().Read("ready").front().Int("port"));
  }
  std::vector<std::string> RequestedPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : server.Log().Read("request")) paths.push_back(r.Str("path"));
    return paths;
  }

  TempFolder folder;
  LoggingHelper server;
  int port = 0;
};

// -PortableApps and a U3 device keep their download beside their data and take the portable
// setup of the answer; the whole road: the question, the download, tvinst, the setup.
TEST_F(ProgramUpdate, ThePortableKindsFetchTheirOwnSetupIntoTheirOwnFolder) {
  Serve({L"/update.php=file:" + folder.File(L"answer.xml"),
         L"/usb.exe=file:" + BinPath(L"tvsetup.exe"),
         L"/standard.exe=file:" + BinPath(L"tvsetup.exe")});
  ASSERT_TRUE(folder.Write(L"answer.xml", OfferAnswer(port, "9.0.0")));
  struct Kind {
    const wchar_t* name;
    std::wstring program, data;  // the program's folder, the folder of its settings
    std::vector<std::wstring> args;
    bool u3;
  } kinds[] = {
      {L"PortableApps", folder.File(L"Suite\\App\\Prog\\"), folder.File(L"Suite\\Data\\"),
       {L"-PortableApps"}, false},
      {L"U3", folder.File(L"U3Prog\\"), folder.File(L"U3Data\\"), {}, true},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(Utf8(kind.name));
    const size_t asked = RequestedPaths().size();
    ASSERT_TRUE(CopyProgram(kind.program));
    ASSERT_TRUE(CreateDirectoryW(kind.data.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(kind.data + L"config.xml", UpdateConfig(port, true, true)));
    ScopedVariable serial(L"U3_DEVICE_SERIAL", kind.u3 ? L"0815" : nullptr);
    ScopedVariable appData(L"U3_APP_DATA_PATH", kind.u3 ? kind.data.c_str() : nullptr);

    Tavolix app;
    ASSERT_TRUE(app.Start(kind.args, kind.program + L"tavolix.exe"));
    // The automatic check at start asks; the user says Yes.
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (question = BoxSaying(app, L"9.0.0")) != nullptr; }, 60000))
        << "no question about the new version";
    HWND yes = GetDlgItem(question, IDYES);
    ASSERT_NE(yes, nullptr);
    SetForegroundWindow(question);
    RECT r{};
    GetWindowRect(yes, &r);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});

    const std::wstring downloaded = kind.data + L"TavolixTemp\\TavolixSetup.exe";
    auto started = EventLogFile(downloaded + L".log").WaitFor("started", 60000);
    ASSERT_TRUE(started) << "the downloaded setup did not run";
    EXPECT_EQ(started->Str("text"), "/QLTUPDATE /NORESTART /VERYSILENT /SP- /NOICONS");
    EXPECT_EQ(started->Int("program"), 0) << "the setup ran while the program was still there";
    EXPECT_EQ(app.WaitExit(), 0u) << "tvinst closed the program";
    const auto paths = RequestedPaths();
    EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(asked), paths.end()),
              (std::vector<std::string>{"/update.php", "/usb.exe"}));
  }
}

// Another program posts "loaded" and "install" to the main window while a check of the user's
// waits for a slow server, with a program of its own where the download would be: the program
// neither closes nor starts the helper; the check then ends as it should.
TEST_F(ProgramUpdate, ForgedUpdateMessagesNeitherCloseTheProgramNorStartTheHelper) {
  const std::wstring flag = folder.File(L"answer-now");
  Serve({L"/update.php=hold:" + flag + L"|" + folder.File(L"answer.xml")});
  ASSERT_TRUE(folder.Write(L"answer.xml", OfferAnswer(port, "1.0.0")));
  const std::wstring program = folder.File(L"Prog\\");
  ASSERT_TRUE(CopyProgram(program));
  ASSERT_TRUE(WriteFileBytes(program + L"config.xml", UpdateConfig(port, false, false)));

  Tavolix app;
  ASSERT_TRUE(app.Start({L"-portable"}, program + L"tavolix.exe"));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  PostCommand(main, tv::CmdId::UpdateAct);
  ASSERT_TRUE(WaitUntil([&] { return !server.Log().Read("request").empty(); }))
      << "the check did not ask the server";
  // Planted after the check began (a check removes an earlier download when it starts).
  ASSERT_TRUE(CreateDirectoryW((program + L"TavolixTemp").c_str(), nullptr));
  const std::wstring planted = program + L"TavolixTemp\\TavolixSetup.exe";
  ASSERT_TRUE(CopyFileW(BinPath(L"tvsetup.exe").c_str(), planted.c_str(), FALSE));
  PostMessageW(main, tv::WM_UPDATELOADED, 0, 0);
  PostMessageW(main, tv::WM_UPDATEINSTALL, 0, 0);
  // Handled in order: once the About box is up, both messages were.
  PostCommand(main, tv::CmdId::AboutAct);
  HWND about = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : app.Windows(L"#32770", true))
      if (TextOf(w) == L"About Tavolix") about = w;
    return about != nullptr;
  })) << "the program did not go on";
  EXPECT_TRUE(app.Running());
  PostMessageW(about, WM_COMMAND, IDOK, 0);

  // The server answers; nothing newer, said in a box (balloons are off).
  ASSERT_TRUE(WriteFileBytes(flag, "now"));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = BoxSaying(app, L"latest version")) != nullptr; }))
      << "the check did not end";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(app.Running()) << "the program closed for a forged message";
  EXPECT_TRUE(EventLogFile(planted + L".log").Read().empty()) << "the planted program ran";
  app.Close();
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
