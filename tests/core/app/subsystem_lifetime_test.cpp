// The subsystems lend callbacks to the App (its operations, its command handlers, the refresh);
// whichever of them is destroyed first, in whatever order, the App never calls into one that is
// gone, and a gone subsystem's commands and operations are absent rather than dangling. Run
// under AddressSanitizer and UBSan, a call into a destroyed object fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "../editor/tree_fixture.h"
#include "../playback/player_fakes.h"
#include "app/app.h"
#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "fake_main_window.h"
#include "fakes/quiet_ports.h"
#include "i18n/default_texts.h"
#include "platform/memory_file_system.h"
#include "playback/player.h"
#include "update/update_controller.h"

namespace tv {
namespace {

using namespace tv::testing;

// Everything a player needs, made and destroyed with it.
struct PlayerUnit {
  explicit PlayerUnit(App& app) : rows(app.Document), player(app, Ports()) {}
  Player::Ports Ports() {
    return {sink, desktop, clock, host, hook, rows, notifier, feedback, texts};
  }
  FakeDesktop desktop;
  FakeClock clock;
  TimedSink sink{clock, desktop};
  FakePlayerHost host{clock};
  FakeInputHook hook;
  FakeRows rows;
  FakeNotifier notifier{clock};
  FakeFeedback feedback;
  NumberedTexts texts;
  Player player;
};

// The tree and its editor go together: the editor works on the tree.
struct EditingUnit {
  explicit EditingUnit(App& app) : tree(app, app.Document, texts), editor(app, tree, texts) {}
  TreeTexts texts;
  MacroTreeModel tree;
  MacroEditor editor;
};

struct UpdateUnit {
  explicit UpdateUnit(App& app) : updates(app, port, notifier, files, texts, Env()) {}
  static UpdateController::Environment Env() {
    UpdateController::Environment env;
    env.languageNumber = [] { return 7; };
    env.portable = [] { return false; };
    env.tempFolder = [] { return std::u16string(u"C:\\Temp\\"); };
    return env;
  }
  QuietUpdatePort port;
  FakeNotifier notifier;
  MemoryFileSystem files;
  DefaultTextSource texts;
  UpdateController updates;
};

// What the App does with the lent callbacks: a refresh, Stop, the caption, the due check.
void UseTheApp(App& app) {
  app.Refresh();
  app.Stop();
  (void)app.Caption();
  (void)app.IsBusy();
  app.Commands.Execute(CmdId::PauseAct);
  app.Commands.Execute(CmdId::EditSelectAllAct);
  app.DelayTimerTimer();
}

TEST(SubsystemLifetime, TheAppNeverCallsASubsystemThatIsGoneInAnyOrder) {
  enum Unit { kPlayer, kEditing, kUpdate };
  std::array<int, 3> order{kPlayer, kEditing, kUpdate};
  do {
    SCOPED_TRACE(::testing::Message() << "destroyed in the order " << order[0] << order[1]
                                      << order[2]);
    FakeMainWindow window;
    App app{window};
    auto player = std::make_unique<PlayerUnit>(app);
    auto editing = std::make_unique<EditingUnit>(app);
    auto update = std::make_unique<UpdateUnit>(app);
    app.Document.AppendAction(TreeFixture::Click(10, 20));
    UseTheApp(app);
    EXPECT_TRUE(app.ops.isPlaying);
    EXPECT_TRUE(app.Commands[CmdId::InsertAct].onExecute);
    EXPECT_TRUE(app.ops.checkUpdateDue);

    for (int unit : order) {
      switch (unit) {
        case kPlayer:
          player.reset();
          EXPECT_FALSE(app.ops.isPlaying) << "the player's operations left with it";
          EXPECT_FALSE(app.ops.play);
          EXPECT_FALSE(app.Commands[CmdId::PlayAct].onExecute);
          EXPECT_FALSE(app.Commands.Execute(CmdId::PlayAct));
          break;
        case kEditing:
          editing.reset();
          EXPECT_FALSE(app.Commands[CmdId::InsertAct].onExecute);
          EXPECT_FALSE(app.Commands[CmdId::ShowKeysAct].onExecute);
          break;
        case kUpdate:
          update.reset();
          EXPECT_FALSE(app.ops.checkUpdateDue);
          EXPECT_FALSE(app.Commands[CmdId::UpdateAct].onExecute);
          break;
      }
      UseTheApp(app);
    }
    // The App's own commands stay.
    EXPECT_TRUE(app.Commands[CmdId::StopAct].onExecute);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SubsystemLifetime, ASubsystemOutlivingTheAppLetsGoOfNothing) {
  // The App ends first (a test's or a shutdown's order): the subsystem's subscriptions end
  // later without touching it.
  auto window = std::make_unique<FakeMainWindow>();
  auto app = std::make_unique<App>(*window);
  Subscriptions lent;
  lent += app->ops.isPlaying.Bind([] { return true; });
  lent += app->ops.updateStatusBar.Connect([] {});
  lent += app->Commands[CmdId::PlayAct].onExecute.Bind([] {});
  app.reset();
  lent.Clear();
  SUCCEED();
}

TEST(SubsystemLifetime, RefreshListenersRunInOrderAndMayLeaveWhileCalled) {
  Signal<std::string&> refresh;
  std::string calls;
  Subscription second;
  Subscription first = refresh.Connect([&](std::string& s) {
    s += "1";
    second.Reset();  // a listener ends another one during the call
  });
  second = refresh.Connect([](std::string& s) { s += "2"; });
  Subscription third = refresh.Connect([](std::string& s) { s += "3"; });
  Subscription front = refresh.Connect([](std::string& s) { s += "0"; }, true);
  refresh(calls);
  EXPECT_EQ(calls, "013");
  Operation<int()> op;
  Subscription older = op.Bind([] { return 1; });
  {
    Subscription newer = op.Bind([] { return 2; });
    EXPECT_EQ(op(), 2);
    older.Reset();  // an older binding ending leaves the newer one in place
    EXPECT_EQ(op(), 2);
  }
  EXPECT_FALSE(op) << "an operation has one implementer: none is left";
}

}  // namespace
}  // namespace tv
