/*
 * Unit tests for TMacroAction: its defaults and the 40-byte record of a new action, the timeout
 * preset of the kind setter, Reset, Assign and byte-level round trips. Records are laid out as a
 * four-byte kind field, the delay, fParam1 to fParam5 and the count, then text and comment, each
 * as a byte-length prefix followed by UTF-16 units. The reader tests cut, pad and distort that
 * layout to check partial reads, odd and negative lengths, huge announced lengths and buffer
 * refills.
 */
#include "macro/macro_action.h"

#include <gtest/gtest.h>

#include "bytes.h"
#include "input/input_codes.h"

namespace tv {
namespace {

using testing::Bytes;
using testing::ReadRecord;
using testing::RecordBytes;

// The record of a new action: FF 00 00 00, 50, five zeros, 1, and the two empty text lengths:
// ten fields of four bytes.
TEST(MacroAction, NewActionHasDefaultsAndA40ByteRecord) {
  TMacroAction a;
  EXPECT_EQ(a.ActionType(), atNone);
  EXPECT_EQ(a.fDelay, 50);
  EXPECT_EQ(a.fCount, 1);
  EXPECT_EQ(a.fParam1 | a.fParam2 | a.fParam3 | a.fParam4 | a.fParam5, 0);
  EXPECT_TRUE(a.fText.empty());
  EXPECT_TRUE(a.fComment.empty());
  EXPECT_EQ(a.Node(), kNoNode);
  auto expected = Bytes()
                      .raw({0xFF, 0, 0, 0})
                      .i32(50)
                      .i32(0)
                      .i32(0)
                      .i32(0)
                      .i32(0)
                      .i32(0)
                      .i32(1)
                      .i32(0)
                      .i32(0)
                      .v;
  EXPECT_EQ(RecordBytes(a), expected);
  EXPECT_EQ(a.RecordSize(), 40u);
}

TEST(MacroAction, KindSetterPresetsTheTimeoutOnlyOnAChange) {
  for (TActionType waitKind : {atFocusWindow, atWaitPixel}) {
    TMacroAction a;
    a.SetActionType(waitKind);
    // 0x30078 is 0x30000 + 0x78. The 0x78 (120) is what TimeoutSeconds returns, and the 0x30000
    // part is what TimeoutModeOf reads as tmStop.
    EXPECT_EQ(a.fDelay, 0x30078);
    EXPECT_EQ(TimeoutSeconds(a.fDelay), 120);
    EXPECT_EQ(TimeoutModeOf(a.fDelay), tmStop);
    a.fDelay = 7;
    a.SetActionType(waitKind);  // the same kind again: nothing changes
    EXPECT_EQ(a.fDelay, 7);
  }
  // A kind without a timeout leaves a delay that was set before SetActionType untouched.
  TMacroAction click;
  click.fDelay = 33;
  click.SetActionType(atClick);
  EXPECT_EQ(click.fDelay, 33);
  EXPECT_EQ(TimeoutModeOf(5), tmContinue);  // mode 0 behaves as continue
}

TEST(MacroAction, ResetKeepsKindAndNode) {
  TMacroAction a(atClick);
  a.SetNode(17);
  a.fDelay = 9;
  a.fParam1 = a.fParam2 = a.fParam3 = a.fParam4 = a.fParam5 = 3;
  a.fCount = 2;
  a.fText = u"x";
  a.fComment = u"y";
  a.Reset();
  EXPECT_EQ(a.ActionType(), atClick);
  EXPECT_EQ(a.Node(), 17u);
  // operator== leaves the node out (see the Assign test), so this checks that every other field is
  // back at its constructor value; the node is checked on its own above.
  EXPECT_EQ(a, TMacroAction(atClick));
}

TEST(MacroAction, AssignCopiesEverythingButTheNode) {
  TMacroAction source(atFocusWindow);
  source.SetNode(5);
  source.fDelay = 1;
  source.fParam1 = -2;
  source.fParam2 = 3;
  source.fParam3 = 4;
  source.fParam4 = 5;
  source.fParam5 = 4;
  source.fCount = 2;
  source.fText = u"notepad.exe|Untitled|Notepad";
  source.fComment = u"c";
  TMacroAction target;
  target.SetNode(9);
  target.Assign(source);
  // The objects are equal although their nodes differ (5 and 9), which shows that equality ignores
  // the node.
  EXPECT_EQ(target, source);
  EXPECT_EQ(target.Node(), 9u);
  // Self-assignment must leave every field as it was.
  target.Assign(target);
  EXPECT_EQ(target, source);
}

TEST(MacroAction, RecordsRoundTripFieldByField) {
  struct Case {
    const char* name;
    TMacroAction action;
  };
  // Params are filled in order from fParam1; any not listed keep the value set by the constructor.
  auto make = [](TActionType kind, int32_t delay, std::initializer_list<int32_t> params,
                 int32_t count, std::u16string text, std::u16string comment) {
    TMacroAction a(kind);
    a.fDelay = delay;
    int32_t* fields[] = {&a.fParam1, &a.fParam2, &a.fParam3, &a.fParam4, &a.fParam5};
    size_t i = 0;
    for (int32_t p : params) *fields[i++] = p;
    a.fCount = count;
    a.fText = std::move(text);
    a.fComment = std::move(comment);
    return a;
  };
  // Negative coordinates, a surrogate pair (four units for "a😀b"), INT32 extremes and kinds
  // outside the enum must all survive the trip. The byte 200 is -56 as int8_t, and it comes back
  // unchanged through the kind byte.
  const Case cases[] = {
      {"move on a monitor left of the primary",
       make(atMouseMove, 16, {-1920, 300, -1800, 310}, 1, u"", u"")},
      {"double click", make(atClick, 0, {1, 0, 640, 480}, 2, u"", u"open it")},
      {"wheel back", make(atWheel, 50, {kWheelVertical, -240}, 1, u"", u"")},
      {"focus window", make(atFocusWindow, 0x20000 | 30, {10, 20, 800, 600, 3}, 2,
                            u"notepad.exe|Ünïcode – Editor|Notepad", u"")},
      {"text outside the BMP", make(atText, 50, {}, 1, u"a\U0001F600b", u"😀")},
      {"extreme values", make(atSleep, INT32_MIN, {INT32_MAX, INT32_MIN, -1, 0, 1}, -5, u"", u"")},
      {"unknown kind", make(static_cast<TActionType>(77), 1, {}, 1, u"", u"")},
      {"kind byte 200",
       make(static_cast<TActionType>(static_cast<int8_t>(200)), 1, {}, 1, u"", u"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = RecordBytes(c.action);
    // RecordSize is checked against the writer's real output before reading, so a size mismatch
    // fails here rather than somewhere inside the round trip.
    ASSERT_EQ(bytes.size(), c.action.RecordSize());
    TMacroAction back;
    uint64_t consumed = 0;
    EXPECT_TRUE(ReadRecord(bytes, back, &consumed));
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(back, c.action);
    // Writing the read action again gives identical bytes, so the reader normalizes no field.
    EXPECT_EQ(RecordBytes(back), bytes);
  }
}

TEST(MacroAction, CommentAbIsWrittenAsFourBytesAfterAnEmptyText) {
  TMacroAction a(atClick);
  a.fComment = u"ab";
  auto bytes = RecordBytes(a);
  // 32 fixed bytes, two 4-byte lengths and the 4 bytes of "ab" make 44. The tail from offset 32 is
  // a text length of 0, then a comment length of 4.
  ASSERT_EQ(bytes.size(), 44u);
  auto tail = std::vector<uint8_t>(bytes.begin() + 32, bytes.end());
  EXPECT_EQ(tail, (Bytes().i32(0).i32(4).raw({'a', 0, 'b', 0}).v));
}

TEST(MacroAction, ReadingTakesTheKindFromByteZeroAndHandlesOddAndNegativeLengths) {
  // Kind field 03 AA BB CC: bytes 1..3 are ignored. Text length 3: one unit, three bytes.
  // Comment length -4: empty, nothing consumed. A marker record follows.
  auto bytes = Bytes()
                   .raw({3, 0xAA, 0xBB, 0xCC})
                   .i32(10)
                   .i32(1)
                   .i32(2)
                   .i32(3)
                   .i32(4)
                   .i32(5)
                   .i32(1)
                   .i32(3)
                   .raw({'x', 0, 0x7F})
                   .i32(-4)
                   .v;
  TMacroAction a;
  uint64_t consumed = 0;
  EXPECT_TRUE(ReadRecord(bytes, a, &consumed));
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(a.ActionType(), atClick);
  EXPECT_EQ(a.fText, u"x");
  EXPECT_TRUE(a.fComment.empty());
  // A fParam5 of 5 shows that the fixed fields stayed aligned after the junk bytes in the kind
  // field.
  EXPECT_EQ(a.fParam5, 5);
}

TEST(MacroAction, ARecordCutShortKeepsWhatItHadAndSaysSo) {
  TMacroAction full(atClick);
  full.fDelay = 0x11223344;
  full.fParam1 = 2;
  full.fParam3 = 0x0A0B0C0D;
  full.fText = u"hello";
  full.fComment = u"world";
  const auto bytes = RecordBytes(full);

  // Every cut: never a crash, never complete, never a field from beyond the data.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
    TMacroAction a;
    EXPECT_FALSE(ReadRecord(part, a));
    // A text can never hold more units than the bytes present allow, since each unit needs two
    // bytes.
    EXPECT_LE(a.fText.size() * 2, cut);
    EXPECT_LE(a.fComment.size() * 2, cut);
  }

  // Cut inside the fixed part after the kind, delay and half of param1's bytes... the remaining
  // fields keep their Create defaults; a field cut in half takes only the bytes that are there.
  std::vector<uint8_t> part(bytes.begin(), bytes.begin() + 14);  // kind, delay, param1, 2 of param2
  TMacroAction a;
  // A pre-filled fParam2 shows what a half field does: only bytes 12 and 13 arrive (00 00 from the
  // written 0), replacing the low half, and the 0x7F7F high half stays.
  a.fParam2 = 0x7F7F7F7F;
  EXPECT_FALSE(ReadRecord(part, a));
  EXPECT_EQ(a.ActionType(), atClick);
  EXPECT_EQ(a.fDelay, 0x11223344);
  EXPECT_EQ(a.fParam1, 2);
  EXPECT_EQ(a.fParam2, 0x7F7F0000);
  // If it had been read, fParam3 would be 0x0A0B0C0D. Its default of 0 shows that nothing past the
  // cut was taken.
  EXPECT_EQ(a.fParam3, 0);
  EXPECT_EQ(a.fCount, 1);

  // Cut inside the text: the text keeps the units that were there.
  std::vector<uint8_t> inText(bytes.begin(), bytes.begin() + 36 + 5);
  TMacroAction b;
  EXPECT_FALSE(ReadRecord(inText, b));
  EXPECT_EQ(b.fText, std::u16string(u"he") + static_cast<char16_t>('l'));
}

TEST(MacroAction, AHugeTextLengthNeverAllocatesBeyondTheData) {
  // Each announced length far exceeds the 4 bytes of text present; the reader must stop at "ab"
  // and report the record as incomplete.
  for (int32_t length : {INT32_MAX, INT32_MAX - 1, 1 << 30}) {
    auto bytes = Bytes()
                     .u8(atText)
                     .raw({0, 0, 0})
                     .i32(1)
                     .i32(0)
                     .i32(0)
                     .i32(0)
                     .i32(0)
                     .i32(0)
                     .i32(1)
                     .i32(length)
                     .raw({'a', 0, 'b', 0})
                     .v;
    TMacroAction a;
    EXPECT_FALSE(ReadRecord(bytes, a));
    EXPECT_EQ(a.fText, u"ab");
    // The small capacity shows that storage is not reserved from the announced length.
    EXPECT_LT(a.fText.str().capacity(), 64u);
  }
}

TEST(MacroAction, ReadsTheSameThroughATinyBuffer) {
  TMacroAction a(atFocusWindow);
  a.fText = u"explorer.exe|Documents|CabinetWClass";
  a.fComment = u"a comment long enough to cross buffer refills";
  auto bytes = RecordBytes(a);
  TMacroAction back;
  // A 64-byte buffer forces refills in the middle of both texts; the result must match a read
  // through the default buffer.
  EXPECT_TRUE(ReadRecord(bytes, back, nullptr, 64));
  EXPECT_EQ(back, a);
}

TEST(MacroAction, StaysSmallForMillionActionDocuments) {
  // Two texts, seven integers, the node and index slots and the kind byte.
  EXPECT_LE(sizeof(TMacroAction), 2 * sizeof(std::u16string) + 40);
}

}  // namespace
}  // namespace tv
