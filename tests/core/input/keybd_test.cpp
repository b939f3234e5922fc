/*
 * Drives KeyBd against a fake desktop and a sink that records each event, and checks the exact key
 * and mouse events it builds. The cases cover button flags and button numbers, scan codes taken
 * from the layout, the extended flag, Unicode typing, absolute coordinates over a two-monitor
 * desktop, relative moves with pointer settings changed around them, wheel clamping, modifier
 * state and the blocked release of modifiers. The fixture builds a fresh desktop, sink and KeyBd
 * for each test. Tests that loop over cases clear the sink's records or log before each one.
 */
#include "input/keybd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_desktop.h"
#include "fakes/recording_input_sink.h"
#include "input/input_codes.h"
#include "input/markers.h"

namespace tv {
namespace {

using ::testing::ElementsAre;
using testing::FakeDesktop;
using testing::RecordingInputSink;

class KeyBdTest : public ::testing::Test {
 protected:
  FakeDesktop desktop;
  RecordingInputSink sink;
  KeyBd keys{sink, desktop};
};

TEST_F(KeyBdTest, MouseButtonCodesSendButtonEventsWithTheirFlagsAndButtonNumbers) {
  // Presses and releases of each mouse code. Codes 5 and 6 share one pair of flags and differ only
  // in the button number carried in mouseData.
  struct Case {
    uint16_t code;
    bool press;
    uint32_t flags;
    uint32_t data;
  } cases[] = {
      {1, true, 0x0002, 0}, {1, false, 0x0004, 0}, {2, true, 0x0008, 0}, {2, false, 0x0010, 0},
      {4, true, 0x0020, 0}, {4, false, 0x0040, 0}, {5, true, 0x0080, 1}, {5, false, 0x0100, 1},
      {6, true, 0x0080, 2}, {6, false, 0x0100, 2},
  };
  for (const Case& c : cases) {
    sink.records.clear();
    // The arguments are the codes, press or release, the marker stored in extraInfo and the
    // extended flag. The return value counts the events the sink accepted.
    EXPECT_EQ(keys.SendKeys({c.code}, c.press, kPlaybackMarker, false), 1);
    ASSERT_EQ(sink.records.size(), 1u);
    MouseInput expected;
    expected.flags = c.flags;
    expected.mouseData = c.data;
    expected.extraInfo = kPlaybackMarker;
    EXPECT_EQ(std::get<MouseInput>(sink.records[0]), expected) << "code " << c.code;
  }
}

TEST_F(KeyBdTest, SendKeysSendsOneKeyEventPerCodeWithTheLayoutsScanCode) {
  // In these logs 0x1 marks an extended key and 0x2 a key going up, so the second call, a release
  // with extended set, reads 0x3.
  EXPECT_EQ(keys.SendKeys({0x41, 0x2E}, true, kPlaybackMarker, false), 2);
  EXPECT_EQ(keys.SendKeys({0x2E}, false, kReleaseMarker, true), 1);
  // The extended flag is the caller's; the table of extended keys is not consulted here.
  EXPECT_THAT(sink.log, ElementsAre("key vk=0x41 scan=0x1E flags=0x0 play",
                                    "key vk=0x2E scan=0x53 flags=0x0 play",
                                    "key vk=0x2E scan=0x53 flags=0x3 release"));
}

TEST_F(KeyBdTest, SendKeysCountsOnlyAcceptedEvents) {
  sink.accept = false;
  // A sink that refuses every event still receives all three events, mouse code 1 included, yet
  // the count stays 0.
  EXPECT_EQ(keys.SendKeys({0x41, 1, 0x42}, true, kPlaybackMarker, false), 0);
  EXPECT_EQ(sink.records.size(), 3u);
}

TEST_F(KeyBdTest, SendKeysAtPutsThePositionIntoButtonEventsOnly) {
  // A 1920-wide monitor left of the primary makes a desktop that runs from x -1920 to 1920, 3840
  // pixels wide.
  desktop.monitors = {{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, false},
                      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}};
  // Button events carry the absolute-move flags 0xC001 combined with their own, as 0xC003 and
  // 0xC081 in the log show. Key 0x41 between them gets no position. The point -1920,0 is the
  // desktop's top left, so it becomes dx 0, dy 0.
  EXPECT_EQ(keys.SendKeysAt({1, 6, 0x41}, true, kPlaybackMarker, false, {1919, 1079}), 3);
  EXPECT_EQ(keys.SendKeysAt({1}, false, kPlaybackMarker, false, {-1920, 0}), 1);
  EXPECT_THAT(sink.log, ElementsAre("mouse flags=0xC003 data=0 dx=65519 dy=65476 play",
                                    "mouse flags=0xC081 data=2 dx=65519 dy=65476 play",
                                    "key vk=0x41 scan=0x1E flags=0x0 play",
                                    "mouse flags=0xC005 data=0 dx=0 dy=0 play"));
}

TEST_F(KeyBdTest, SendKeyChoosesTheVirtualKeyAndTheExtendedFlag) {
  // Each case gives the virtual key, the scan code and press or release. Virtual keys written in
  // decimal appear as hex in the log, so 46 shows as 0x2E.
  struct Case {
    uint16_t vk, scan;
    bool press;
    const char* expected;
  } cases[] = {
      // No virtual key: taken from the scan code through the layout.
      {0, 0x1E, true, "key vk=0x41 scan=0x1E flags=0x0 play"},
      // The Windows keys' scan codes name the keys themselves, which are extended.
      {0, 0x5B, true, "key vk=0x5B scan=0x5B flags=0x1 play"},
      {0x41, 0x5C, false, "key vk=0x5C scan=0x5C flags=0x3 play"},
      {46, 0x53, true, "key vk=0x2E scan=0x53 flags=0x1 play"},    // Delete
      {161, 0x36, true, "key vk=0xA1 scan=0x36 flags=0x1 play"},   // right Shift
      {160, 0x2A, false, "key vk=0xA0 scan=0x2A flags=0x2 play"},  // left Shift is not
      {0x25, 0x4B, true, "key vk=0x25 scan=0x4B flags=0x1 play"},  // arrow left
      {0x41, 0x1E, false, "key vk=0x41 scan=0x1E flags=0x2 play"},
  };
  for (const Case& c : cases) {
    sink.log.clear();
    EXPECT_TRUE(keys.SendKey(c.vk, c.scan, c.press, kPlaybackMarker));
    EXPECT_THAT(sink.log, ElementsAre(c.expected));
  }
}

TEST_F(KeyBdTest, ExtendedKeyTableHoldsTheNineteenKeys) {
  int count = 0;
  // Counting the table over every one-byte virtual key makes any extra entry fail the test. The
  // loop below then names each of the nineteen keys.
  for (int k = 0; k < 256; ++k) count += KeyBd::IsExtendedKey(static_cast<uint16_t>(k));
  EXPECT_EQ(count, 19);
  for (uint16_t k :
       {37, 39, 38, 40, 161, 163, 165, 44, 45, 46, 33, 34, 35, 36, 91, 92, 93, 111, 144})
    EXPECT_TRUE(KeyBd::IsExtendedKey(k)) << k;
}

TEST_F(KeyBdTest, UnicodeCharacterGoesDownAndUpAsTwoEvents) {
  // A Unicode character goes out with no virtual key and the code unit in the scan field: flags
  // 0x4 on the press and 0x6 on the release.
  EXPECT_TRUE(keys.SendUnicodeChar(u'\u00e9', kPlaybackMarker));
  EXPECT_THAT(sink.log, ElementsAre("key vk=0x00 scan=0xE9 flags=0x4 play",
                                    "key vk=0x00 scan=0xE9 flags=0x6 play"));
}

TEST_F(KeyBdTest, TypeTextPressesTabAndEnterAndTypesTheRestAsUnicode) {
  // Tab and carriage return go out as real key presses with scan codes 0x0F and 0x1C. The letter
  // goes out as a Unicode pair.
  keys.TypeText(u"\ta\r", kPlaybackMarker);
  EXPECT_THAT(
      sink.log,
      ElementsAre("key vk=0x09 scan=0x0F flags=0x0 play", "key vk=0x09 scan=0x0F flags=0x2 play",
                  "key vk=0x00 scan=0x61 flags=0x4 play", "key vk=0x00 scan=0x61 flags=0x6 play",
                  "key vk=0x0D scan=0x1C flags=0x0 play", "key vk=0x0D scan=0x1C flags=0x2 play"));
}

TEST_F(KeyBdTest, TypeTextNeverTurnsControlCharactersIntoMouseClicks) {
  // Code units 1, 2, 4, 5 and 6 are the codes SendKeys turns into mouse buttons, so TypeText must
  // keep them off that path. The zero is appended separately because a string built from a literal
  // ends at its first zero.
  keys.TypeText(std::u16string(u"\x01\x02\x04\x05\x06") + char16_t{0}, kPlaybackMarker);
  for (const auto& r : sink.records) EXPECT_FALSE(std::holds_alternative<MouseInput>(r));
}

TEST_F(KeyBdTest, TypeCharsUsesTheForegroundLayoutAndNoShift) {
  // The foreground window's thread 42 and the desktop are both given the same layout value.
  const WindowHandle w = desktop.AddWindow(u"Editor", u"Edit", {0, 0, 100, 100});
  desktop.Window(w).threadId = 42;
  desktop.foreground = w;
  desktop.layoutOfThread[42] = 0x04070407;
  desktop.layout = 0x04070407;
  // The high byte 0x01 is the shift state that the comment calls Shift. The expected log has no
  // Shift event, only the A key from the low byte 0x41.
  desktop.vkScanOf[u'A'] = 0x0141;  // Shift+A
  keys.TypeChars(u"A\u00e4", kPlaybackMarker);
  // Upper-case A presses only the A key; the character without a key goes out as the virtual
  // key of its upper-case code unit.
  EXPECT_THAT(
      sink.log,
      ElementsAre("key vk=0x41 scan=0x1E flags=0x0 play", "key vk=0x41 scan=0x1E flags=0x2 play",
                  "key vk=0xE4 scan=0x00 flags=0x0 play", "key vk=0xE4 scan=0x00 flags=0x2 play"));
}

TEST(AbsoluteCoordinate, EveryPixelMapsBackToItselfThroughTheSystemsFloor) {
  // The system takes a normalised coordinate v back to pixel floor(v * extent / 65536).
  for (int32_t extent : {1, 2, 3, 7, 640, 1366, 1600, 1920, 2560, 3840, 5760, 7680, 23040}) {
    for (int32_t p = 0; p < extent; ++p) {
      // Every pixel of each extent, including odd extents such as 3 and 1366, must come back as
      // itself, and its value must stay within 0..65535.
      const int32_t v = KeyBd::AbsoluteCoordinate(p, extent);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 65535) << extent << " " << p;
      ASSERT_EQ(int64_t{v} * extent / 65536, p) << "extent " << extent << " pixel " << p;
    }
  }
}

TEST_F(KeyBdTest, AbsoluteMoveOverADesktopWithAMonitorLeftOfThePrimary) {
  desktop.monitors = {{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, false},
                      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}};
  // Expected values are the pixel's offset from the desktop's left or top, times 65536, divided by
  // the extent and rounded up. For x -1 the offset is 1919, and 1919*65536/3840 = 32750.9 gives
  // 32751. For y 1, 65536/1080 = 60.7 gives 61.
  struct Case {
    Point p;
    int32_t dx, dy;
  } cases[] = {
      {{-1920, 0}, 0, 0},
      // The rounded 65535/3840*3839 = 65518 would land on pixel 1918; 65519 lands on 1919.
      {{1919, 1079}, 65519, 65476},
      {{0, 540}, 32768, 32768},
      {{-1, 1}, 32751, 61},
  };
  for (const Case& c : cases) {
    sink.records.clear();
    // Every absolute move carries flags 0xC001 and no mouseData.
    EXPECT_TRUE(keys.MoveMouseTo(c.p, kPlaybackMarker));
    MouseInput expected;
    expected.flags = 0xC001;
    expected.dx = c.dx;
    expected.dy = c.dy;
    expected.extraInfo = kPlaybackMarker;
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(std::get<MouseInput>(sink.records[0]), expected) << c.p.x << "," << c.p.y;
  }
  // MoveMouse with the offsets the callers pass lands on the same value.
  sink.records.clear();
  // Passing 1920 as the x offset turns 1919 into offset 3839 of 3840, which gives 65519, the same
  // as the second case.
  keys.MoveMouse(1919, 1079, false, 1920, 0, kPlaybackMarker);
  EXPECT_EQ(std::get<MouseInput>(sink.records[0]).dx, 65519);
}

TEST_F(KeyBdTest, RelativeMoveNeutralisesPointerSpeedForOneEventAndRestoresIt) {
  // The pointer speed is set to 10 and acceleration to {65535, 65535, 0} for this one event. Then
  // the earlier 14 and {6, 10, 1} are written back, leaving the speed where it started. The
  // offsets 500, 500 play no part in a relative move, since dx stays -37.
  EXPECT_TRUE(keys.MoveMouse(-37, 21, true, 500, 500, kPlaybackMarker));
  EXPECT_THAT(sink.log, ElementsAre("mouse flags=0x0001 data=0 dx=-37 dy=21 play"));
  EXPECT_THAT(desktop.pointerSpeedWrites, ElementsAre(10, 14));
  EXPECT_THAT(desktop.accelerationWrites,
              ElementsAre(MouseAcceleration{65535, 65535, 0}, MouseAcceleration{6, 10, 1}));
  EXPECT_EQ(desktop.pointerSpeed, 14);
}

TEST_F(KeyBdTest, RelativeMoveLeavesSettingsItCannotReadAlone) {
  // With the speed unreadable, no speed is written at all. Acceleration is still set and restored,
  // which makes two writes.
  desktop.pointerSpeed.reset();
  EXPECT_TRUE(keys.MoveMouse(5, 5, true, 0, 0, kPlaybackMarker));
  EXPECT_TRUE(desktop.pointerSpeedWrites.empty());
  EXPECT_EQ(desktop.accelerationWrites.size(), 2u);
}

TEST_F(KeyBdTest, WheelDistanceIsClampedToASignedByte) {
  // Distances outside -128..127 are cut to the nearer end: 240 gives 127 and -300 gives -128,
  // which reads 0xFFFFFF80 in the unsigned field.
  struct Case {
    uint32_t flag;
    int32_t distance;
    uint32_t data;
  } cases[] = {{0x0800, 120, 120},         {0x0800, 240, 127},         {0x1000, -120, 0xFFFFFF88},
               {0x0800, -300, 0xFFFFFF80}, {0x1000, -128, 0xFFFFFF80}, {0x0800, 0, 0}};
  for (const Case& c : cases) {
    sink.records.clear();
    EXPECT_TRUE(keys.TurnWheel(c.flag, c.distance, kPlaybackMarker));
    MouseInput expected;
    expected.flags = c.flag;
    expected.mouseData = c.data;
    expected.extraInfo = kPlaybackMarker;
    EXPECT_EQ(std::get<MouseInput>(sink.records[0]), expected) << c.distance;
  }
}

TEST_F(KeyBdTest, ModifierStateReadsEachKeyAndCapsLockToggle) {
  // A key counts as down when its state is negative, as 0x8000, 0xFF80 and -1 are. Only key 0x14
  // reports its toggle, from the low bit. The last case's 0x1E is 0x02|0x04|0x08|0x10, so 0xA0,
  // 0xA5, 0x11 and 0x5B each set the same bit as 0xA1, 0x12, 0xA2 and 0x5C above.
  struct Case {
    std::map<uint16_t, int16_t> states;
    uint32_t expected;
  } cases[] = {
      {{}, 0},
      {{{0xA1, int16_t(0x8000)}}, 0x02},
      {{{0x12, int16_t(0xFF80)}}, 0x04},
      {{{0xA2, int16_t(0x8001)}}, 0x08},
      {{{0x5C, int16_t(0x8000)}}, 0x10},
      {{{0x14, 1}}, 0x20},
      {{{0x14, 0}, {0x10, 1}}, 0},  // toggled but not down
      {{{0xA0, int16_t(0x8000)}, {0xA5, int16_t(0x8000)}, {0x11, int16_t(0x8000)}, {0x5B, -1}},
       0x1E},
  };
  for (const Case& c : cases) {
    desktop.keyStates = c.states;
    EXPECT_EQ(keys.GetModifierState(), c.expected);
  }
}

TEST_F(KeyBdTest, ReleaseModifiersReleasesInOrderWithInputBlocked) {
  // With no key reported down, each of these eight keys is still released, in this fixed order,
  // between blocking and unblocking input. 0xA1 and 0xA3 are sent as extended keys.
  keys.ReleaseModifiers();
  EXPECT_THAT(sink.log, ElementsAre("block on",  //
                                    "key vk=0xA0 scan=0x2A flags=0x2 release",
                                    "key vk=0x10 scan=0x2A flags=0x2 release",
                                    "key vk=0x11 scan=0x1D flags=0x2 release",
                                    "key vk=0xA2 scan=0x1D flags=0x2 release",
                                    "key vk=0x5B scan=0x5B flags=0x2 release",
                                    "key vk=0x5C scan=0x5C flags=0x2 release",
                                    "key vk=0xA1 scan=0x36 flags=0x3 release",
                                    "key vk=0xA3 scan=0x1D flags=0x3 release",  //
                                    "block off"));
}

TEST_F(KeyBdTest, ReleaseModifiersLetsGoOfAltAndOfAWindowsKeyStillDown) {
  // Keys 0xA4 and 0x5C reported down add four releases to the usual eight, 14 lines with the block
  // lines. The extra releases are 0x12, 0xA4 and 0xA5, then 0x5C a second time, all before input
  // is unblocked.
  desktop.keyStates = {{0xA4, int16_t(0x8000)}, {0x5C, int16_t(0x8000)}};
  keys.ReleaseModifiers();
  const std::vector<std::string> log = sink.log;
  ASSERT_EQ(log.size(), 14u);
  EXPECT_THAT(std::vector<std::string>(log.begin() + 9, log.end()),
              ElementsAre("key vk=0x12 scan=0x38 flags=0x2 release",
                          "key vk=0xA4 scan=0x38 flags=0x2 release",
                          "key vk=0xA5 scan=0x38 flags=0x3 release",
                          "key vk=0x5C scan=0x5C flags=0x2 release", "block off"));
}

}  // namespace
}  // namespace tv
