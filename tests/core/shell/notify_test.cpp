// Where a message of the program ends up: a box, a tray balloon or nowhere, for each of the two
// kinds of message, by the switches, the settings and where the main window is.
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_notifier.h"
#include "platform/main_window_port.h"

namespace tv {
namespace {

using testing::FakeNotifier;

struct Situation {
  const char* what;
  bool silent, visible, hints, balloonTips, tray;
  const char* notify;    // "box", "balloon" or "nothing"
  const char* anywhere;  // the same for NotifyAnywhere
};

std::string Outcome(const FakeNotifier& n) {
  if (n.boxes.size() + n.balloons.size() > 1) return "more than one";
  if (!n.boxes.empty()) return "box";
  if (!n.balloons.empty()) return "balloon";
  return "nothing";
}

TEST(Notifier, AMessageGoesWhereTheUserSeesIt) {
  const Situation cases[] = {
      {"in sight", false, true, true, true, true, "box", "balloon"},
      {"in the tray", false, false, true, true, true, "balloon", "balloon"},
      {"balloon hints off, in the tray", false, false, false, true, true, "box", "box"},
      {"balloon hints off, in sight", false, true, false, true, true, "box", "box"},
      // Windows' switch matters only where a balloon is shown in sight of the window too.
      {"balloon tips off, in the tray", false, false, true, false, true, "balloon", "box"},
      {"balloon tips off, in sight", false, true, true, false, true, "box", "box"},
      {"no tray icon, in the tray", false, false, true, true, false, "box", "box"},
      {"no tray icon, in sight", false, true, true, true, false, "box", "box"},
      {"-silent, in the tray", true, false, true, true, true, "nothing", "nothing"},
      {"-silent, in sight", true, true, true, true, true, "nothing", "nothing"},
      {"-silent, balloon hints off", true, true, false, true, true, "nothing", "nothing"},
  };
  for (const Situation& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool anywhere : {false, true}) {
      FakeNotifier n;
      n.silent = c.silent;
      n.visible = c.visible;
      n.bubbleHints = c.hints;
      n.balloonTips = c.balloonTips;
      n.tray = c.tray;
      if (anywhere)
        n.NotifyAnywhere(u"Text", u"Caption", mb::kIconInformation | mb::kTaskModal, 10000);
      else
        n.Notify(u"Text", u"Caption", mb::kIconInformation, 2000);
      EXPECT_EQ(Outcome(n), anywhere ? c.anywhere : c.notify) << (anywhere ? "anywhere" : "notify");
      // What shows carries the text, and the box its caption and style, the balloon its time.
      for (const auto& box : n.boxes) {
        EXPECT_EQ(box.text, u"Text");
        EXPECT_EQ(box.caption, u"Caption");
        EXPECT_EQ(box.flags,
                  anywhere ? (mb::kIconInformation | mb::kTaskModal) : mb::kIconInformation);
      }
      for (const auto& balloon : n.balloons) {
        EXPECT_EQ(balloon.text, "Text");
        EXPECT_EQ(balloon.type, btNone);
        EXPECT_EQ(balloon.timeoutMs, anywhere ? 10000u : 2000u);
      }
    }
  }
}

// The playback, recording and hotkey balloons: -silent shows none of them either, and a balloon
// that shows can always be taken away.
TEST(Notifier, ABalloonShowsUnlessSilent) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "-silent" : "not silent");
    FakeNotifier n;
    n.silent = silent;
    n.ShowBalloon(u"Paused", btMousePaused, 2000);
    ASSERT_EQ(n.balloons.size(), silent ? 0u : 1u);
    if (!silent) {
      EXPECT_EQ(n.balloons[0].type, btMousePaused);
    }
    n.HideBalloon();
    ASSERT_FALSE(n.balloons.empty());
    EXPECT_EQ(n.balloons.back().text, "");
  }
}

}  // namespace
}  // namespace tv
