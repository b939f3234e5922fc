/*
 * Checks that HeldInput tracks which mouse buttons and keys are down from its Note calls, and that
 * ReleaseAll sends one release per held item through KeyBd, tagged with the release marker, and
 * then forgets them. In the logged order here the button goes up before the keys.
 */
#include "input/held_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_desktop.h"
#include "fakes/recording_input_sink.h"

namespace tv {
namespace {

using ::testing::ElementsAre;

TEST(HeldInput, ReleasesHeldButtonsAndKeysWithTheReleaseMarkerOnce) {
  testing::FakeDesktop desktop;
  testing::RecordingInputSink sink;
  KeyBd keys(sink, desktop);
  HeldInput held;
  EXPECT_TRUE(held.Empty());

  held.Note(0x41, true);  // a key action pressed A
  held.Note(1, true);     // a drag pressed the left button
  held.Note(0xA1, true);  // right Shift
  held.Note(2, true);
  // A later Note with false drops the entry, so button 2 is neither held nor released below.
  held.Note(2, false);      // the right button went up again
  held.Note(0x1234, true);  // no such virtual key: ignored
  EXPECT_TRUE(held.IsHeld(1));
  EXPECT_FALSE(held.IsHeld(2));
  EXPECT_EQ(held.KeyboardState()[0x41], 0x80);

  // Three items remain: button 1, key 0x41 and key 0xA1. The unknown code 0x1234 and the released
  // button 2 add nothing.
  EXPECT_EQ(held.ReleaseAll(keys), 3);
  EXPECT_THAT(sink.TakeLog(), ElementsAre("mouse flags=0x0004 data=0 dx=0 dy=0 release",
                                          "key vk=0x41 scan=0x1E flags=0x2 release",
                                          "key vk=0xA1 scan=0x36 flags=0x2 release"));
  EXPECT_TRUE(held.Empty());
  // The first call emptied the set, so a second ReleaseAll sends nothing. TakeLog cleared the log
  // above, so the empty log proves it.
  EXPECT_EQ(held.ReleaseAll(keys), 0);
  EXPECT_TRUE(sink.log.empty());
}

TEST(HeldInput, ButtonsGoUpAtTheGivenPointKeysAsUsual) {
  testing::FakeDesktop desktop;
  testing::RecordingInputSink sink;
  KeyBd keys(sink, desktop);
  HeldInput held;
  held.Note(1, true);
  held.Note(0x41, true);
  // A dx and dy of 32768 are the middle of the 0..65535 range. 0xC005 is the absolute-move flags
  // 0xC001 combined with the button-1 release flag 0x0004.
  held.ReleaseAll(keys, Point{960, 540});
  EXPECT_THAT(sink.log, ElementsAre("mouse flags=0xC005 data=0 dx=32768 dy=32768 release",
                                    "key vk=0x41 scan=0x1E flags=0x2 release"));
}

TEST(HeldInput, ExtraButtonsAreReleasedWithTheirButtonNumbers) {
  testing::FakeDesktop desktop;
  testing::RecordingInputSink sink;
  KeyBd keys(sink, desktop);
  HeldInput held;
  // Buttons 5 and 6 share one release flag and are told apart only by the data field, 1 and 2.
  held.Note(5, true);
  held.Note(6, true);
  held.ReleaseAll(keys);
  EXPECT_THAT(sink.log, ElementsAre("mouse flags=0x0100 data=1 dx=0 dy=0 release",
                                    "mouse flags=0x0100 data=2 dx=0 dy=0 release"));
}

}  // namespace
}  // namespace tv
