// The subsystems as the Session connects them, from fakes of the ports alone: a global hotkey
// reaches the player and the recorder, the player hands the play hotkey back to the hotkeys,
// the settings go in and come out unchanged, and the Session can go in any state. Run under
// AddressSanitizer and UBSan, a call into a subsystem that is gone fails.
#include "session/session.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../editor/tree_fixture.h"
#include "../playback/player_fakes.h"
#include "../settings/every_key_changed.h"
#include "fake_main_window.h"
#include "fakes/fake_hotkey_registrar.h"
#include "fakes/mini_xml.h"
#include "fakes/quiet_ports.h"
#include "i18n/default_texts.h"
#include "platform/memory_file_system.h"
#include "settings/setting_keys.h"

namespace tv {
namespace {

using namespace tv::testing;

constexpr uint16_t kPlayKey = 0x0850;    // Ctrl+P
constexpr uint16_t kNewRecKey = 0x1274;  // Alt+F5
constexpr uint16_t kRecKey = 0x0C52;     // Ctrl+Alt+R

class SessionRecorderHost final : public RecorderHost {
 public:
  WindowHandle main = kNoWindow;
  WindowHandle MainWindowHandle() override { return main; }
  std::u16string RecordHotkeyText() override { return {}; }
};

class SessionHotkeyWindow final : public HotkeyWindowPort {
 public:
  bool HiddenInTray() override { return false; }
  bool OtherFormActive() override { return false; }
  void PostDialogHotkey() override {}
};

// The world around one main window, and the Session made from it.
struct SessionWorld {
  SessionWorld() {
    mainWnd = desktop.AddWindow(u"Tavolix", u"TtvMain", {0, 0, 400, 300});
    desktop.Window(mainWnd).threadId = 1;
    desktop.Window(mainWnd).processId = 1;
    target = desktop.AddWindow(u"Target", u"TvTarget", {400, 0, 1200, 800});
    recorderHost.main = mainWnd;
    desktop.foreground = mainWnd;
    session = std::make_unique<Session>(SessionPorts{
        window,        texts,          notifier,        hook,         files,    dialogs,
        Documents(),   companion,      updatePort,      Updates(),    sink,     desktop,
        clock,         playerHost,     feedback,        desktop,      clock,    recorderHost,
        registrar,     hotkeyWindow});
    session->TreeModel().SetView(&view);
    // As the window shows them.
    playerStatus = session->showPlayerStatus.Bind([this] {
      window.SetStatusText(1, session->GetPlayer().StatusPanel1());
      window.SetStatusText(2, session->GetPlayer().StatusPanel2());
    });
  }

  static DocumentEnvironment Documents() {
    DocumentEnvironment env;
    env.currentDesktop = [] { return VirtualDesktop{1, 0, 0, 1920, 1080}; };
    env.text = [](int n) { return DefaultText(n); };
    return env;
  }
  static UpdateController::Environment Updates() {
    UpdateController::Environment env;
    env.languageNumber = [] { return 9; };
    env.portable = [] { return false; };
    env.tempFolder = [] { return std::u16string(u"C:\\Temp\\"); };
    return env;
  }

  App& app() { return session->app(); }
  void SetHotkeys() {
    TSettings s;
    session->CollectSettings(s);
    s.PlayHotkey = kPlayKey;
    s.NewRecHotkey = kNewRecKey;
    s.RecHotkey = kRecKey;
    session->ApplySettings(s);
  }
  void Load(std::vector<std::unique_ptr<TMacroAction>> actions) {
    app().Document.ReplaceActions(std::move(actions));
    app().Document.SetModified(false);
    app().Refresh();
  }
  // The codes the registrar holds now.
  std::map<std::string, int> Held() const {
    std::map<std::string, int> held;
    for (const std::string& call : registrar.calls) {
      held[call.substr(1)] += call[0] == '+' ? 1 : -1;
      if (held[call.substr(1)] == 0) held.erase(call.substr(1));
    }
    return held;
  }

  FakeMainWindow window;
  DefaultTextSource texts;
  FakeClock clock;
  FakeNotifier notifier{clock};
  FakeInputHook hook;
  MemoryFileSystem files;
  NoDialogs dialogs;
  NoCompanion companion;
  QuietUpdatePort updatePort;
  FakeDesktop desktop;
  TimedSink sink{clock, desktop};
  FakePlayerHost playerHost{clock};
  FakeFeedback feedback;
  SessionRecorderHost recorderHost;
  FakeRegistrar registrar;
  SessionHotkeyWindow hotkeyWindow;
  FakeRowView view;
  WindowHandle mainWnd = kNoWindow, target = kNoWindow;
  std::unique_ptr<Session> session;
  Subscription playerStatus;
};

TEST(Session, ThePlayHotkeyPlaysTheMacroAndIsLetGoWhileItPlays) {
  SessionWorld w;
  w.SetHotkeys();
  w.Load([] {
    std::vector<std::unique_ptr<TMacroAction>> actions;
    actions.push_back(TreeFixture::Click(700, 300));
    actions.push_back(TreeFixture::Click(800, 400, kButtonRight));
    return actions;
  }());
  w.registrar.calls.clear();
  w.session->Hotkeys().OnHotkey(kPlayKey);

  EXPECT_FALSE(w.app().IsPlaying());
  std::vector<std::string> buttons;
  for (const SentEvent& e : w.sink.Buttons()) buttons.push_back(e.Text());
  EXPECT_EQ(buttons, (std::vector<std::string>{"down 1 700,300", "up 1 700,300", "down 2 800,400",
                                               "up 2 800,400"}));
  // The key reaches the program in front while the macro plays, and plays again afterwards.
  const std::string play = std::to_string(kPlayKey);
  EXPECT_EQ(w.registrar.calls, (std::vector<std::string>{"-" + play, "+" + play}));
  EXPECT_TRUE(w.session->Hotkeys().Active(kPlayKey));
}

TEST(Session, TheRecordingHotkeysStartAndStopARecording) {
  for (const uint16_t key : {kNewRecKey, kRecKey}) {
    SCOPED_TRACE(key);
    SessionWorld w;
    w.SetHotkeys();
    w.session->Hotkeys().OnHotkey(key);
    ASSERT_TRUE(w.app().IsRecording());
    EXPECT_TRUE(w.hook.on);
    // The recorder's panel is not overwritten by the idle player's.
    w.app().Refresh();
    EXPECT_FALSE(w.window.statusTexts[1].empty());
    // The user clicks in another program.
    Recorder& recorder = w.session->GetRecorder();
    w.desktop.foreground = w.target;
    w.desktop.cursor = {600, 200};
    w.clock.now += 100;
    recorder.MouseMoved({600, 200}, w.clock.now);
    recorder.MouseButton(kButtonLeft, 1, w.clock.now);
    w.clock.now += 60;
    recorder.MouseButton(kButtonLeft, 0, w.clock.now);
    w.clock.now += 500;
    w.session->Hotkeys().OnHotkey(key);

    EXPECT_FALSE(w.app().IsRecording());
    EXPECT_FALSE(w.hook.on);
    bool clicked = false;
    for (const auto& a : w.app().Document.MacroList())
      clicked |= a->ActionType() == atClick && a->fParam3 == 600 && a->fParam4 == 200;
    EXPECT_TRUE(clicked);
  }
}

// The settings as the file would hold them: equal texts, equal settings.
std::u16string Written(const TSettings& s) {
  tvtest::MiniXmlFactory dom;
  TXMLConfigFile f(dom, u"<xml><tvconfig/></xml>");
  WriteSettings(f, s, true);
  return f.XMLText();
}

TEST(Session, SettingsAppliedToTheSubsystemsAreCollectedUnchanged) {
  SessionWorld w;
  const TSettings applied = EveryKeyChanged();
  w.session->ApplySettings(applied);
  EXPECT_TRUE(w.session->Hotkeys().Active(applied.PlayHotkey));
  EXPECT_TRUE(w.app().StartsMinimized());

  // The last document is the open document's file.
  w.app().Document.SetCurrentFileName(applied.LastDocument);
  TSettings collected;
  // The window keeps these itself.
  collected.StayOnTop = applied.StayOnTop;
  collected.Language = applied.Language;
  collected.Maximized = applied.Maximized;
  collected.Left = applied.Left;
  collected.Top = applied.Top;
  collected.Width = applied.Width;
  collected.Height = applied.Height;
  w.session->CollectSettings(collected);
  EXPECT_EQ(Written(collected), Written(applied));
}

// Whatever runs when the Session goes, nothing calls into a subsystem that is gone, and no
// hotkey stays registered for a window that no longer listens.
TEST(Session, GoesInAnyStateAndLetsGoOfItsHotkeys) {
  enum class State { Idle, Recording, PausedPlayback, PreviewShown };
  for (const State state :
       {State::Idle, State::Recording, State::PausedPlayback, State::PreviewShown}) {
    SCOPED_TRACE(static_cast<int>(state));
    SessionWorld w;
    w.SetHotkeys();
    w.Load([] {
      std::vector<std::unique_ptr<TMacroAction>> actions;
      actions.push_back(TreeFixture::Sleep(5000));
      actions.push_back(TreeFixture::Click(700, 300));
      return actions;
    }());
    switch (state) {
      case State::Idle: break;
      case State::Recording:
        w.session->Hotkeys().OnHotkey(kNewRecKey);
        ASSERT_TRUE(w.app().IsRecording());
        break;
      case State::PausedPlayback:
        w.clock.After(1000, [&] { w.session->GetPlayer().PauseActExecute(); });
        w.session->Hotkeys().OnHotkey(kPlayKey);
        ASSERT_TRUE(w.session->GetPlayer().Paused());
        break;
      case State::PreviewShown:
        w.session->TreeModel().SelectRow(1);
        break;
    }
    w.session.reset();
    EXPECT_TRUE(w.Held().empty());
  }
}

}  // namespace
}  // namespace tv
