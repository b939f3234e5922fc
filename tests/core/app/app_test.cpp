/*
 * Drives App through a FakeMainWindow and records, in `calls`, which bound operations and commands
 * run, so each test can check the order of effects. Forwarded instance records arrive through
 * OnCopyData, which only stores the text, switches and repeat count and posts a forward code. The
 * actual work happens later in OnForwardCmd. DelayTimerTimer then works off the switches in
 * CmdExtraData one per tick. Stop, Refresh and the command states read the recording and playing
 * flags that the fixture exposes through the bound isRecording and isPlaying.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <tuple>

#include "fake_main_window.h"

namespace tv {
namespace {

// Field order matters: window is declared before app, which is built on it, and the fake state
// flags exist before SetUp binds the callbacks that read them.
struct AppFixture : ::testing::Test {
  testing::FakeMainWindow window;
  App app{window};
  std::vector<std::string> calls;
  bool recording = false;
  bool playing = false;

  // Each fake operation appends a tag to `calls`. The two stop operations also clear their flag,
  // so a later Stop in the same test sees the state the earlier one left.
  void SetUp() override {
    bound += app.ops.openDocument.Bind([this](const std::u16string& f) {
      calls.push_back("open:" + std::string(f.begin(), f.end()));
    });
    bound += app.Commands[CmdId::PlayAct].onExecute.Bind([this] { calls.push_back("play"); });
    bound += app.Commands[CmdId::RecordAct].onExecute.Bind([this] { calls.push_back("record"); });
    bound += app.ops.isRecording.Bind([this] { return recording; });
    bound += app.ops.isPlaying.Bind([this] { return playing; });
    bound += app.ops.stopRecording.Bind([this] {
      calls.push_back("stopRecording");
      recording = false;
    });
    bound += app.ops.stopPlaying.Bind([this] {
      calls.push_back("stopPlaying");
      playing = false;
    });
    bound += app.ops.checkUpdateDue.Bind([this] { calls.push_back("updateCheck"); });
  }

  // Empty text goes as a null pointer with size zero, and any other text as the encoded record
  // bytes. wParam carries the repeat count in its high 16 bits and the switches in the low ones,
  // e.g. (3u << 16) | kSwRun.
  bool Send(uint32_t code, const std::u16string& text, uint32_t wParam) {
    auto bytes = EncodeRecordText(text);
    return app.OnCopyData(code, text.empty() ? nullptr : bytes.data(),
                          text.empty() ? 0 : static_cast<uint32_t>(bytes.size()), wParam);
  }
  Subscriptions bound;  // ends before the objects its callbacks use
};

// When the -run file does not exist, only -exit survives of -run, -shutdown, -restart and -exit,
// yet the name is still kept for the empty document.
TEST_F(AppFixture, StartWithoutExistingFileClearsFileAndPowerSwitches) {
  auto cl = ParseCommandLine(
      {u"-run=missing.tvx", u"-shutdown", u"-restart", u"-exit"},
      [](const std::u16string&) { return false; }, true);
  app.ApplyCommandLine(cl, [](const std::u16string&) { return false; });
  EXPECT_EQ(app.CmdExtraData, kSwExit);
  EXPECT_EQ(app.CommandLineFile, u"missing.tvx") << "the empty document keeps the name";
}

TEST_F(AppFixture, StartWithExistingFileKeepsSwitches) {
  auto exists = [](const std::u16string&) { return true; };
  app.ApplyCommandLine(ParseCommandLine({u"-run=m.tvx", u"-shutdown"}, exists, true), exists);
  EXPECT_EQ(app.CmdExtraData, kSwRun | kSwShutdown);
}

// A record replaces CmdExtraData wholesale and takes the repeat count 3 from the high half of
// wParam. It stores the text in PostPonedData and only posts the code; the open and play run once
// OnForwardCmd handles that code.
TEST_F(AppFixture, CopyDataReplacesSwitchSetAndPostsWork) {
  app.CmdExtraData = kSwExit | kSwSilent;
  ASSERT_TRUE(Send(kCmdOpenAndPlay, u"C:\\m.tvx", (3u << 16) | kSwRun));
  EXPECT_EQ(app.CmdExtraData, kSwRun) << "replaced, not merged";
  EXPECT_EQ(app.ForceRepeatCount, 3);
  EXPECT_EQ(app.PostPonedData, u"C:\\m.tvx");
  EXPECT_EQ(window.postedForwardCommands, std::vector<uint32_t>{kCmdOpenAndPlay});
  EXPECT_TRUE(calls.empty()) << "nothing is done inside the sender's SendMessage";

  app.OnForwardCmd(kCmdOpenAndPlay);
  EXPECT_EQ(calls, (std::vector<std::string>{"open:C:\\m.tvx", "play"}));
}

// The export path code is handled inside OnCopyData itself and posts nothing.
TEST_F(AppFixture, ExportPathIsStoredAtOnce) {
  ASSERT_TRUE(Send(kCmdExportPath, u"C:\\In\\", 0));
  EXPECT_EQ(app.ExportPath, u"C:\\In\\");
  EXPECT_TRUE(window.postedForwardCommands.empty());
}

// kCmdOpen opens PostPonedData and shows the window, and kCmdClose asks the window to close.
// kCmdDeferred, and any code the switch does not know, starts the delay timer.
TEST_F(AppFixture, ForwardedCodes) {
  app.PostPonedData = u"a.tvx";
  app.OnForwardCmd(kCmdOpen);
  EXPECT_EQ(calls, std::vector<std::string>{"open:a.tvx"});
  EXPECT_EQ(window.showRequests, 1);

  app.OnForwardCmd(kCmdClose);
  EXPECT_EQ(window.closeRequests, 1);

  app.OnForwardCmd(kCmdDeferred);
  EXPECT_TRUE(window.delayTimerRunning);
  window.delayTimerRunning = false;
  app.OnForwardCmd(77);
  EXPECT_TRUE(window.delayTimerRunning) << "unknown codes start the timer too";
}

// A record without a terminating NUL, or one with an odd byte count, is refused before any field
// is touched. The previous switches, count, text and posted list therefore all survive.
TEST_F(AppFixture, MalformedRecordChangesNothing) {
  app.CmdExtraData = kSwExit;
  app.ForceRepeatCount = 2;
  app.PostPonedData = u"keep";
  std::vector<uint8_t> noTerminator = {'a', 0, 'b', 0};
  EXPECT_FALSE(app.OnCopyData(0, noTerminator.data(), 4, 0xFFFFFFFF));
  std::vector<uint8_t> odd = {'a', 0, 0, 0, 0};
  EXPECT_FALSE(app.OnCopyData(1, odd.data(), 5, 0xFFFFFFFF));
  EXPECT_EQ(app.CmdExtraData, kSwExit);
  EXPECT_EQ(app.ForceRepeatCount, 2);
  EXPECT_EQ(app.PostPonedData, u"keep");
  EXPECT_TRUE(window.postedForwardCommands.empty());
}

// Each tick handles only the first pending switch it finds and leaves the rest for later ticks:
// with Run, Record and Stop it plays and leaves Record and Stop. The first tick with only -exit
// pending runs the due update check; the repeated -exit case shows that a later tick does not.
TEST_F(AppFixture, DelayTimerRunsExactlyOneDeferredSwitch) {
  struct Case {
    uint16_t switches;
    std::vector<std::string> calls;
    uint16_t left;
  } cases[] = {
      {kSwExit, {"updateCheck"}, kSwExit},
      {kSwRun | kSwRecord | kSwStop, {"play"}, kSwRecord | kSwStop},
      {kSwRecord | kSwStop, {"record"}, kSwStop},
      {kSwExit, {}, kSwExit},  // only the tick at start looks for a due update check
  };
  for (const auto& c : cases) {
    calls.clear();
    app.CmdExtraData = c.switches;
    // The timer is marked running before each tick, so the expectation below proves that the tick
    // stopped it.
    window.delayTimerRunning = true;
    app.DelayTimerTimer();
    EXPECT_FALSE(window.delayTimerRunning);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(app.CmdExtraData, c.left);
  }
}

// Stop while playing stops playback and keeps only -exit and -exportexit. -minimized alone
// minimizes the window, clears the switches and skips the update check.
TEST_F(AppFixture, DelayTimerStopAndMinimize) {
  playing = true;
  app.CmdExtraData = kSwStop | kSwExit | kSwSilent;
  app.DelayTimerTimer();
  EXPECT_EQ(calls, std::vector<std::string>{"stopPlaying"});
  EXPECT_EQ(app.CmdExtraData, kSwExit) << "Stop keeps only -exit and -exportexit";

  calls.clear();
  app.CmdExtraData = kSwMinimized;
  app.DelayTimerTimer();
  EXPECT_EQ(app.CmdExtraData, 0);
  EXPECT_EQ(window.minimizeRequests, 1);
  EXPECT_TRUE(calls.empty()) << "no update check when starting minimized";
}

// With both recording and playing set, one Stop ends only the recording. It also resets
// ForceRepeatCount and brings the window to the front unless the window is minimized. With nothing
// active, it leaves the switches as they are.
TEST_F(AppFixture, StopEndsRecordingFirstAndResetsRepeat) {
  recording = playing = true;
  app.ForceRepeatCount = 5;
  app.CmdExtraData = kSwExit | kSwExportExit | kSwRun | kSwSilent;
  app.Stop();
  EXPECT_EQ(calls, std::vector<std::string>{"stopRecording"});
  EXPECT_EQ(app.CmdExtraData, kSwExit | kSwExportExit);
  EXPECT_EQ(app.ForceRepeatCount, 0);
  EXPECT_EQ(window.bringToFrontRequests, 1);

  calls.clear();
  window.minimized = true;
  app.Stop();
  EXPECT_EQ(calls, std::vector<std::string>{"stopPlaying"});
  EXPECT_EQ(window.bringToFrontRequests, 1) << "a minimized window stays where it is";

  calls.clear();
  app.CmdExtraData = kSwRun;
  app.Stop();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(app.CmdExtraData, kSwRun) << "nothing to stop changes nothing";
}

// Between BeginUpdate and EndUpdate, Refresh changes no command state; EndUpdate then runs exactly
// one refresh.
TEST_F(AppFixture, RefreshIsSuppressedWhileUpdating) {
  app.BeginUpdate();
  int before = window.commandStateChanges;
  app.Refresh();
  EXPECT_EQ(window.commandStateChanges, before);
  app.EndUpdate();
  EXPECT_EQ(window.commandStateChanges, before + 1);
}

// The caption carries the portable marker for each of the three portable flags, then the caption
// file name, then a star when the document is modified.
TEST_F(AppFixture, CaptionParts) {
  app.doPortable = true;
  Subscriptions bound;
  bound += app.ops.captionFileName.Bind([] { return std::u16string(u"report"); });
  bound += app.ops.documentModified.Bind([] { return true; });
  app.Refresh();
  EXPECT_EQ(window.caption, u"Tavolix 1.0.55 - Portable - report*");
  // Every portable mode says so.
  app.doPortable = false;
  app.doPortableApps = true;
  app.Refresh();
  EXPECT_EQ(window.caption, u"Tavolix 1.0.55 - Portable - report*");
  app.doPortableApps = false;
  app.doU3 = true;
  app.Refresh();
  EXPECT_EQ(window.caption, u"Tavolix 1.0.55 - Portable - report*");
}

// Settings is enabled only when neither recording nor playing. Execute returns that same enabled
// state, so a disabled command does not run.
TEST_F(AppFixture, SettingsOnlyWhileNothingRecordsOrPlays) {
  Subscriptions bound;
  bound += app.Commands[CmdId::SettingsAct].onExecute.Bind([] {});
  bool recording = false, playing = false;
  bound += app.ops.isRecording.Bind([&] { return recording; });
  bound += app.ops.isPlaying.Bind([&] { return playing; });
  for (auto [rec, play, enabled] : {std::tuple{false, false, true}, std::tuple{true, false, false},
                                    std::tuple{false, true, false}}) {
    recording = rec;
    playing = play;
    app.Refresh();
    EXPECT_EQ(app.Commands[CmdId::SettingsAct].enabled, enabled) << rec << play;
    EXPECT_EQ(app.Commands.Execute(CmdId::SettingsAct), enabled);
  }
}

// With only the fixture's bindings, Settings has no handler and stays disabled, while Play has one
// and is enabled. Stop is disabled while nothing records or plays.
TEST_F(AppFixture, CommandsWithoutHandlerAreDisabled) {
  app.Refresh();
  EXPECT_FALSE(app.Commands[CmdId::SettingsAct].enabled);
  EXPECT_FALSE(app.Commands.Execute(CmdId::SettingsAct));
  EXPECT_TRUE(app.Commands[CmdId::PlayAct].enabled);
  EXPECT_FALSE(app.Commands[CmdId::StopAct].enabled) << "not busy";
}

}  // namespace
}  // namespace tv
