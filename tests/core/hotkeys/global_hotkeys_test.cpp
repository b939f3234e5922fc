/*
 * Tests GlobalHotkeys with a fake registrar, host and notifier. Setters register and unregister
 * codes with the registrar, a pressed code goes to the recording commands, the player or a dialog,
 * and refused codes are reported and tried again. The fixture binds the app's recording query and
 * commands to a local flag and log, so each test reads what a press did from log and recording.
 * Registrar calls are expected as "+" or "-" and the code in decimal, so 0x0C52 appears as 3154
 * and 0x0C50 as 3152.
 */
#include "hotkeys/global_hotkeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_main_window.h"
#include "fakes/fake_hotkey_registrar.h"
#include "fakes/fake_notifier.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"

namespace tv {
namespace {

using testing::FakeRegistrar;

// The tests set its answers by hand, and its callbacks only count, so a test can see whether a
// press went to a dialog or to the player.
struct FakeHost final : GlobalHotkeysHost {
  bool hidden = false;
  bool otherForm = false;
  int dialogHotkeys = 0;
  int playPresses = 0;
  bool HiddenInTray() override { return hidden; }
  bool OtherFormActive() override { return otherForm; }
  void PostDialogHotkey() override { ++dialogHotkeys; }
  void PlayHotkeyPressed() override { ++playPresses; }
};

class GlobalHotkeysTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so window, app, registrar, host, notifier and texts
  // exist before hotkeys is given them; reordering the fields would hand it unbuilt objects.
  GlobalHotkeysTest() : app(window), hotkeys(app, registrar, host, notifier, texts) {
    bound += app.ops.isRecording.Bind([this] { return recording; });
    bound += app.ops.stopRecording.Bind([this] {
      recording = false;
      log.push_back("stop");
    });
    bound += app.Commands[CmdId::RecordAct].onExecute.Bind([this] {
      recording = true;
      log.push_back("new");
    });
    bound += app.Commands[CmdId::RecInsertAct].onExecute.Bind([this] {
      recording = true;
      log.push_back("insert");
    });
  }

  testing::FakeMainWindow window;
  App app;
  FakeRegistrar registrar;
  FakeHost host;
  testing::FakeNotifier notifier;
  DefaultTextSource texts;
  GlobalHotkeys hotkeys;
  bool recording = false;
  std::vector<std::string> log;
  Subscriptions bound;  // ends before the objects its callbacks use
};

TEST_F(GlobalHotkeysTest, SettersRegisterOnlyWhatChanged) {
  // Setting the same value again makes no call, the change to 0x0C53 unregisters 3154 before it
  // registers 3155, and setting zero only unregisters.
  hotkeys.SetRecHotkey(0x0C52);
  hotkeys.SetRecHotkey(0x0C52);
  hotkeys.SetPlayHotkey(0x0C50);
  hotkeys.SetRecHotkey(0x0C53);
  hotkeys.SetPlayHotkey(0);
  EXPECT_EQ(registrar.calls,
            (std::vector<std::string>{"+3154", "+3152", "-3154", "+3155", "-3152"}));
}

TEST_F(GlobalHotkeysTest, ACodeInTwoFieldsStaysRegisteredUntilBothLetGo) {
  hotkeys.SetRecHotkey(0x0C52);
  // Both fields hold 0x0C52, which is registered once; moving play away makes no unregister call
  // because the recording field still uses the code.
  hotkeys.SetPlayHotkey(0x0C52);
  hotkeys.SetPlayHotkey(0x0C50);
  EXPECT_EQ(registrar.calls, (std::vector<std::string>{"+3154", "+3152"}));
  EXPECT_EQ(hotkeys.Registered().count(0x0C52), 1u);
}

TEST_F(GlobalHotkeysTest, ThePlayHotkeyIsLetGoWhileAMacroPlays) {
  hotkeys.SetPlayHotkey(0x0C50);
  // Letting go twice gives 3152 back only once, and a code set while playback holds the hotkey
  // back is registered only when playback lets it, as 3153.
  hotkeys.SetPlayHotkeyRegistered(false);
  hotkeys.SetPlayHotkeyRegistered(false);
  hotkeys.SetPlayHotkey(0x0C51);  // stored, registered once playback lets it
  hotkeys.SetPlayHotkeyRegistered(true);
  EXPECT_EQ(registrar.calls, (std::vector<std::string>{"+3152", "-3152", "+3153"}));
}

TEST_F(GlobalHotkeysTest, TheRecordingHotkeyStartsAndStops) {
  hotkeys.SetRecHotkey(0x0C52);
  // With no recording running, the press inserts into the recording; the second press stops it and
  // shows the stopped balloon for 2000 ms.
  hotkeys.OnHotkey(0x0C52);
  EXPECT_TRUE(recording);
  hotkeys.OnHotkey(0x0C52);
  EXPECT_FALSE(recording);
  EXPECT_EQ(log, (std::vector<std::string>{"insert", "stop"}));
  EXPECT_EQ(notifier.BalloonTexts(), (std::vector<std::u16string>{DefaultText(txt::RecordingStopped)}));
  EXPECT_EQ(notifier.balloons[0].timeoutMs, 2000u);
}

TEST_F(GlobalHotkeysTest, WithADialogInFrontTheRecordingHotkeyGoesToIt) {
  hotkeys.SetRecHotkey(0x0C52);
  // A form in front gets the press posted to it instead of starting a recording.
  host.otherForm = true;
  hotkeys.OnHotkey(0x0C52);
  EXPECT_EQ(host.dialogHotkeys, 1);
  EXPECT_TRUE(log.empty()) << "no recording starts";
  host.hidden = true;  // living in the tray, no dialog can be in front
  hotkeys.OnHotkey(0x0C52);
  EXPECT_EQ(log, (std::vector<std::string>{"insert"}));
}

TEST_F(GlobalHotkeysTest, TheNewRecordingHotkeyStopsARecordingWithABalloon) {
  hotkeys.SetNewRecHotkey(0x0C4E);
  hotkeys.SetRecHotkey(0x0C4E);  // the same code: the first match wins
  hotkeys.OnHotkey(0x0C4E);
  EXPECT_EQ(log, (std::vector<std::string>{"new"}));
  // The second press stops what the first began and shows one balloon; codes no field holds, zero
  // included, change nothing.
  hotkeys.OnHotkey(0x0C4E);
  EXPECT_EQ(log, (std::vector<std::string>{"new", "stop"}));
  EXPECT_EQ(notifier.balloons.size(), 1u);
  hotkeys.OnHotkey(0x1234);  // not ours
  hotkeys.OnHotkey(0);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(GlobalHotkeysTest, ARefusedCombinationIsRememberedNamedAndTriedAgain) {
  constexpr uint16_t kCtrlAltP = 0x0C50, kCtrlAltR = 0x0C52;
  // The fake registrar refuses Ctrl+Alt+P, so only the recording code becomes active.
  registrar.heldElsewhere = {kCtrlAltP};
  hotkeys.SetRecHotkey(kCtrlAltR);
  hotkeys.SetPlayHotkey(kCtrlAltP);
  EXPECT_TRUE(hotkeys.Active(kCtrlAltR));
  EXPECT_FALSE(hotkeys.Active(kCtrlAltP));
  EXPECT_TRUE(hotkeys.Refused(kCtrlAltP));
  ASSERT_EQ(hotkeys.InactiveHotkeys().size(), 1u);
  EXPECT_EQ(hotkeys.InactiveHotkeys()[0].index, 2);  // play, third on the page
  EXPECT_EQ(hotkeys.InactiveHotkeys()[0].code, kCtrlAltP);

  // Playback lets the play hotkey go: a refused one was never held, so nothing is given back.
  registrar.calls.clear();
  hotkeys.SetPlayHotkeyRegistered(false);
  EXPECT_TRUE(registrar.calls.empty());
  EXPECT_TRUE(hotkeys.InactiveHotkeys().empty()) << "not refused while playback holds it back";
  hotkeys.SetPlayHotkeyRegistered(true);
  EXPECT_TRUE(hotkeys.Refused(kCtrlAltP)) << "asked again, still held elsewhere";

  // The other program let it go: trying again gives it to the program.
  registrar.heldElsewhere.clear();
  // With the code free, retrying registers it, so clearing the play field afterwards has a held
  // code to give back.
  hotkeys.RetryRefused();
  EXPECT_TRUE(hotkeys.Active(kCtrlAltP));
  EXPECT_TRUE(hotkeys.InactiveHotkeys().empty());
  registrar.calls.clear();
  hotkeys.SetPlayHotkey(0);
  EXPECT_EQ(registrar.calls, (std::vector<std::string>{"-3152"}));
}

TEST_F(GlobalHotkeysTest, ThePlayHotkeyGoesToThePlayer) {
  hotkeys.SetPlayHotkey(0x0C50);
  hotkeys.OnHotkey(0x0C50);
  EXPECT_EQ(host.playPresses, 1);
}

}  // namespace
}  // namespace tv
