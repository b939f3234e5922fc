// Program start, single instance and what a second start sends to the running one.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

std::string Hex(long long v) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%llX", v);
  return buf;
}

TEST(ProgramStart, ShowsTheMainWindowAndEndsWhenItCloses) {
  Tavolix app;
  ASSERT_TRUE(app.Start());
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app.Caption().rfind(L"Tavolix", 0), 0u) << Utf8(app.Caption());
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

// A stand-in for the running instance receives what second starts of the real program send.
class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(running.Start(L"tvfakemain.exe", folder));
  }

  // Starts tavolix.exe with `args`, expects it to end by itself, and returns the records that
  // reached the running window meanwhile.
  std::vector<LogEvent> Run(const std::vector<std::wstring>& args,
                            const std::wstring& workingFolder = L"") {
    size_t before = running.Log().Read().size();
    Tavolix second;
    EXPECT_TRUE(second.Start(args, L"", workingFolder));
    EXPECT_EQ(second.WaitExit(), 0u) << "a second start ends at once";
    EXPECT_TRUE(second.Windows(L"TtvMain").empty());
    auto all = running.Log().Read();
    std::vector<LogEvent> records;
    for (size_t i = before; i < all.size(); ++i) {
      if (all[i].type == "copydata") records.push_back(all[i]);
    }
    return records;
  }

  TempFolder folder;
  LoggingHelper running;
};

TEST_F(SecondStart, ForwardsTheCommandLineAsInstanceRecords) {
  ASSERT_TRUE(folder.Write(L"Existing.tvx", "x"));
  const std::wstring existing = folder.File(L"Existing.tvx");
  struct Record {
    unsigned code;
    std::wstring text;
    unsigned wParam;
  };
  struct Case {
    std::vector<std::wstring> args;
    std::vector<Record> expected;
  } cases[] = {
      {{L"-run=C:\\m.tvx", L"-repeat=3", L"-exit"}, {{1, L"C:\\m.tvx", 0x30005}}},
      {{L"-stop"}, {{3, L"", 0x10}}},
      {{L"-exportpath=", L"-exit"}, {{3, L"", 0x1}}},
      {{L"-exportpath=C:\\Out dir\\", L"-LOAD=C:\\a b.tvx", L"-Silent"},
       {{4, L"C:\\Out dir\\", 0}, {0, L"C:\\a b.tvx", 0x402}}},
      {{L"-exportpath=C:\\Out\\"}, {{4, L"C:\\Out\\", 0}}},
      {{existing, L"-record", L"nosuchfile.tvx"}, {{0, existing, 0xA}}},
      {{existing, L"-RUN=D:\\Macro.TVX", L"-hidden", L"-portable"}, {{1, L"D:\\Macro.TVX", 0x6}}},
      {{L"-run", L"-repeat=2", L"-minimized", L"-shutdown", L"-restart", L"-export",
        L"-exportexit"},
       {{3, L"", 0x20000 | 0x3E4}}},
  };
  for (const auto& c : cases) {
    std::wstring described;
    for (const auto& a : c.args) described += a + L" ";
    SCOPED_TRACE(Utf8(described));
    auto records = Run(c.args);
    ASSERT_EQ(records.size(), c.expected.size());
    for (size_t i = 0; i < records.size(); ++i) {
      const auto& got = records[i];
      const auto& want = c.expected[i];
      EXPECT_EQ(got.Int("code"), want.code);
      EXPECT_EQ(got.Str("wparam"), Hex(want.wParam));
      EXPECT_EQ(got.Str("text"), Utf8(want.text));
      if (want.text.empty()) {
        EXPECT_EQ(got.Int("cb"), 0) << "no text, no data";
        EXPECT_EQ(got.Int("data"), 0);
      } else {
        EXPECT_EQ(got.Int("cb"), static_cast<long long>((want.text.size() + 1) * 2));
        EXPECT_EQ(got.Int("nul"), 1);
      }
    }
  }
}

TEST_F(SecondStart, RelativeNamesArriveAsFullPaths) {
  // The running instance works in another folder than the one the names were typed in.
  ASSERT_TRUE(folder.Write(L"Here.tvx", "x"));
  auto records = Run({L"Here.tvx", L"-exportpath=out"}, folder.Path());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Int("code"), 4);
  EXPECT_EQ(records[0].Str("text"), Utf8(folder.File(L"out")));
  EXPECT_EQ(records[1].Int("code"), 0);
  EXPECT_EQ(records[1].Str("text"), Utf8(folder.File(L"Here.tvx")));

  records = Run({L"-run=sub\\m.tvx"}, folder.Path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Str("text"), Utf8(folder.File(L"sub\\m.tvx")));
}

TEST_F(SecondStart, RepeatCountAloneSendsNothingButBringsTheWindowToTheFront) {
  OwnWindow other;
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Hwnd(); }))
      << "the test window could not take the foreground";
  EXPECT_TRUE(Run({L"-repeat=5", L"-hidden", L"-portable"}).empty());
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == running.Hwnd(); }));
}

TEST(SecondStartWithoutWindow, EndsSilently) {
  // The mutex is held but no main window exists (yet): nothing to forward to.
  TempFolder folder;
  LoggingHelper holder;
  ASSERT_TRUE(holder.Start(L"tvfakemain.exe", folder, {L"--no-window"}));
  Tavolix second;
  ASSERT_TRUE(second.Start({L"-run=C:\\m.tvx", L"-exit"}));
  EXPECT_EQ(second.WaitExit(), 0u);
  EXPECT_TRUE(second.Windows(nullptr, true).empty());
  EXPECT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr);
}

TEST(FirstInstance, StartsMinimizedAndAForwardedFileShowsTheWindow) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-minimized"}));
  HWND main = app.WaitForWindow(L"TtvMain", false);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(IsWindowVisible(main)) << "-minimized: not shown at start";

  Tavolix second;
  ASSERT_TRUE(second.Start({L"-load=C:\\nothing here.tvx"}));
  EXPECT_EQ(second.WaitExit(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }))
      << "a forwarded file shows a window that was never shown";
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

// The real program answers other processes.
class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.WaitForMainWindow(), nullptr);
  }

  // Runs tvpeer with `commands`; its log.
  std::vector<LogEvent> Peer(const std::vector<std::wstring>& commands, DWORD expectedExit = 0) {
    EventLogFile log(folder.File(L"peer" + std::to_wstring(++peerRuns) + L".log"));
    std::vector<std::wstring> args{log.Path()};
    args.insert(args.end(), commands.begin(), commands.end());
    EXPECT_EQ(RunHelper(L"tvpeer.exe", args), expectedExit);
    return log.Read();
  }

  void ExpectPathAnswer(const LogEvent& e) {
    EXPECT_EQ(e.type, "answer");
    EXPECT_EQ(e.Int("code"), 14);
    EXPECT_EQ(e.Int("wparam"), 0);
    EXPECT_EQ(e.Int("nul"), 1);
    std::wstring path = Wide(e.Str("text"));
    EXPECT_EQ(e.Int("cb"), static_cast<long long>((path.size() + 1) * 2));
    EXPECT_EQ(CompareStringOrdinal(path.c_str(), -1, BinPath(L"tavolix.exe").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << e.Str("text");
  }

  TempFolder folder;
  Tavolix app;
  int peerRuns = 0;
};

TEST_F(RunningProgram, AnswersThePathQueryWithItsExecutablePath) {
  auto log = Peer({L"pathquery", L"send", L"pathquery", L"post"});
  ASSERT_EQ(log.size(), 2u);
  ExpectPathAnswer(log[0]);
  ExpectPathAnswer(log[1]);
}

TEST_F(RunningProgram, IgnoresMalformedRecords) {
  // Code 2 would close the window: had any of these been taken, the program would be gone
  // before the two posted path queries (which queue behind any work a record had posted).
  // (A size without data cannot be sent across processes here: Wine passes it on as an empty
  // record. The core tests cover it.)
  auto log = Peer({L"copydata",  L"2",    L"0",          L"noterm:C:\\a.tvx",
                   L"copydata",  L"2",    L"0",          L"odd:C:\\a.tvx",
                   L"copydata",  L"2",    L"0",          L"long:40000",
                   L"copydata",  L"1",    L"0xFFFFFFFF", L"noterm:x",
                   L"copydata",  L"2",    L"0",          L"odd:",
                   L"pathquery", L"post", L"pathquery",  L"post"});
  ASSERT_EQ(log.size(), 7u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(log[i].type, "sent");
    EXPECT_EQ(log[i].Int("result"), 0) << log[i].line;
  }
  ExpectPathAnswer(log[5]);
  ExpectPathAnswer(log[6]);
  EXPECT_TRUE(app.Running());
  ASSERT_NE(app.MainWindow(), nullptr);

  // Well-formed records still work afterwards: the longest accepted text, then Close.
  log = Peer({L"copydata", L"4", L"0", L"long:32768", L"copydata", L"2", L"0", L"none"});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Int("result"), 1);
  EXPECT_EQ(log[1].Int("result"), 1);
  EXPECT_EQ(app.WaitExit(), 0u) << "code 2 closes the main window";
}

// A peer started in the background, for what the test watches while it runs.
struct BackgroundPeer {
  EventLogFile log;
  Process process;
  BackgroundPeer(const TempFolder& folder, const std::wstring& name,
                 const std::vector<std::wstring>& commands)
      : log(folder.File(name)) {
    std::vector<std::wstring> args{log.Path()};
    args.insert(args.end(), commands.begin(), commands.end());
    process.Start(BinPath(L"tvpeer.exe"), args);
  }
};

// The main window still takes messages: a hung or busy window gives no answer in time.
bool Answers(HWND main) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored) != 0;
}

TEST_F(RunningProgram, AFloodOfOpenRequestsShowsOneBoxAtATime) {
  ASSERT_TRUE(folder.Write(L"damaged.tvx", "not a macro file at all"));
  BackgroundPeer peer(folder, L"flood.log",
                      {L"flood", L"1000", L"0", L"0x2", L"text:" + folder.File(L"damaged.tvx")});
  ASSERT_TRUE(peer.process.Started());
  size_t mostBoxes = 0;
  // Every request is taken while the first error box is up; no box opens inside another.
  ASSERT_TRUE(WaitUntil([&] {
    mostBoxes = std::max(mostBoxes, app.Windows(L"#32770", true).size());
    return !peer.process.Running();
  }, 120000));
  auto flood = peer.log.Read("flood");
  ASSERT_EQ(flood.size(), 1u);
  EXPECT_EQ(flood[0].Int("accepted"), 1000);
  // The user dismisses the boxes: the requests that waited behind one come after it, one box
  // at a time, until none is left.
  int dismissed = 0;
  for (;;) {
    std::vector<HWND> boxes;
    const bool more = WaitUntil([&] {
      boxes = app.Windows(L"#32770", true);
      mostBoxes = std::max(mostBoxes, boxes.size());
      return !boxes.empty();
    }, 3000);
    if (!more) break;
    ASSERT_LT(++dismissed, 50) << "the boxes do not stop coming";
    PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(boxes.front()); }, 10000);
  }
  EXPECT_EQ(mostBoxes, 1u);
  EXPECT_GE(dismissed, 1) << "the damaged file was never reported";
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(Answers(app.MainWindow()));
}

TEST_F(RunningProgram, ARecordTooLargeToDeliverIsLostNotTheProgram) {
  // 2 MB: more than the system hands over in one message under Wine.
  auto log = Peer({L"copydata", L"0", L"0x2", L"long:1048576"});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Int("result"), 0);
  ASSERT_TRUE(app.Running());
  ASSERT_NE(app.MainWindow(), nullptr);
  log = Peer({L"pathquery", L"post"});
  ASSERT_EQ(log.size(), 1u);
  ExpectPathAnswer(log[0]);
}

TEST_F(RunningProgram, ASlowAskerDoesNotHoldTheWindow) {
  HWND main = app.MainWindow();
  // Ten questions, each answer taken 4.5 s late by the asker.
  BackgroundPeer peer(folder, L"slow.log", {L"slowpathqueries", L"10", L"4500"});
  ASSERT_TRUE(peer.process.Started());
  ASSERT_TRUE(peer.log.WaitFor("answer")) << "the first query was not answered";
  // While the asker takes its time, the window goes on answering everybody else.
  EXPECT_TRUE(Answers(main));
  EXPECT_FALSE(TextOf(main).empty());
  EXPECT_TRUE(Answers(main));
  EXPECT_TRUE(peer.process.WaitExit(120000).has_value());
  auto answers = peer.log.Read("answers");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_GE(answers[0].Int("count"), 1);
}

}  // namespace
}  // namespace tve2e
