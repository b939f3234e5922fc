/*
 * Tests for the macro file format: a 52-byte header followed by the action records, written by
 * WriteMacroFile and read by ReadMacroFile. FileBytes copies sample actions into owned pointers
 * through Assign, because the writer takes a list of unique_ptr. Read wraps the bytes in a memory
 * file and passes kOwn as the reader's own version. The cases cover the exact header layout, the
 * version pair, wrong record counts, files that end early and the per-record facts passed to a
 * callback.
 */
#include "macro/macro_file.h"

#include <gtest/gtest.h>

#include "bytes.h"

namespace tv {
namespace {

using testing::Bytes;

// The version the reader calls its own; a file whose needed version is above it is refused.
constexpr int32_t kOwn = 1000055;

MacroFileHeader SampleHeader() {
  MacroFileHeader h;
  h.writerVersion = kOwn;
  h.desktop = {2, -1920, 0, 1920, 1080};
  h.speed = 250;
  h.showMouseMoves = 0;
  h.showSleeps = 0;
  h.saveMousePath = 0;
  h.pathMode = 2;  // curve
  h.docRepeatCount = 7;
  h.relativeMouseMove = 1;
  return h;
}

std::vector<uint8_t> FileBytes(const MacroFileHeader& h, const std::vector<TMacroAction>& actions) {
  std::vector<std::unique_ptr<TMacroAction>> list;
  for (const auto& a : actions) {
    list.push_back(std::make_unique<TMacroAction>());
    list.back()->Assign(a);
  }
  BufferOutputFile out;
  WriteMacroFile(out, h, list);
  return out.bytes;
}

MacroFileContents Read(const std::vector<uint8_t>& bytes, int32_t own = kOwn,
                       const std::function<void(const RecordInfo&)>& onRecord = {}) {
  MemoryInputFile file(bytes.data(), bytes.size());
  return ReadMacroFile(file, own, onRecord);
}

TEST(MacroFile, HeaderLayoutIsFieldByField) {
  auto bytes = FileBytes(SampleHeader(), {});
  // Offsets: the versions at 0 and 4, the desktop ints at 8-27, the action count at 28 (0 here),
  // speed at 32, six flag bytes at 36, a 16-bit zero at 42, path mode at 44, the repeat count as
  // 16 bits at 48, and two single bytes at 50. That makes 52 in all. The needed version is written
  // as 1000031 although SampleHeader leaves it unset.
  auto expected = Bytes()
                      .i32(kOwn)
                      .i32(1000031)
                      .i32(2)
                      .i32(-1920)
                      .i32(0)
                      .i32(1920)
                      .i32(1080)
                      .i32(0)
                      .i32(250)
                      .raw({0, 1, 0, 0, 1, 0})
                      .u16(0)
                      .i32(2)
                      .u16(7)
                      .u8(1)
                      .u8(0)
                      .v;
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(MacroFileHeader::Decode(bytes.data()), SampleHeader());
}

TEST(MacroFile, AOneActionFileIs92BytesAndStartsWithTheVersionPair) {
  auto bytes = FileBytes(SampleHeader(), {TMacroAction()});
  ASSERT_EQ(bytes.size(), 52u + 40u);
  EXPECT_EQ(GetInt32(bytes.data()), kOwn);
  EXPECT_EQ(GetInt32(bytes.data() + 4), 1000031);
  // Offset 28 holds the action count, which the writer took from the list size.
  EXPECT_EQ(GetInt32(bytes.data() + 28), 1);
}

TEST(MacroFile, WrittenFilesReadBackAndWriteAgainByteForByte) {
  TMacroAction click(atClick), focus(atFocusWindow), text(atText);
  click.fParam1 = kButtonLeft;
  click.fParam3 = -100;
  click.fComment = u"log in";
  focus.fText = u"app.exe|Main – Window|MainClass";
  text.fText = u"Grüße 😀";
  auto bytes = FileBytes(SampleHeader(), {click, focus, text, TMacroAction()});
  auto contents = Read(bytes);
  ASSERT_EQ(contents.status, MacroFileContents::Status::Ok);
  EXPECT_FALSE(contents.cutShort);
  EXPECT_EQ(contents.trailingBytes, 0u);
  ASSERT_EQ(contents.actions.size(), 4u);
  EXPECT_EQ(*contents.actions[1], focus);
  BufferOutputFile again;
  // Writing the read header and actions again gives the same bytes, so nothing read was lost or
  // changed.
  WriteMacroFile(again, contents.header, contents.actions);
  EXPECT_EQ(again.bytes, bytes);
}

TEST(MacroFile, VersionPairDecidesWhetherAFileIsRead) {
  struct Case {
    int32_t writer, needed;
    VersionVerdict verdict;
  } cases[] = {
      {1000031, 1000031, VersionVerdict::Readable},
      {kOwn, kOwn, VersionVerdict::Readable},
      {2000000, 1000031, VersionVerdict::Readable},  // a newer writer that we can still read
      {kOwn + 1, kOwn + 1, VersionVerdict::NeedsNewerProgram},
      {1000030, 1000031, VersionVerdict::WriterTooOld},
      {0, 0, VersionVerdict::WriterTooOld},
      {1000030, kOwn + 1, VersionVerdict::NeedsNewerProgram},  // the needed version comes first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.writer) + "/" + std::to_string(c.needed));
    EXPECT_EQ(CheckVersions(c.writer, c.needed, kOwn), c.verdict);
    MacroFileHeader h;
    h.writerVersion = c.writer;
    h.neededVersion = c.needed;
    // Each verdict is also checked through a real read of a one-action file, and only Ok yields
    // the action.
    auto contents = Read(FileBytes(h, {TMacroAction()}));
    using S = MacroFileContents::Status;
    S expected = c.verdict == VersionVerdict::Readable            ? S::Ok
                 : c.verdict == VersionVerdict::NeedsNewerProgram ? S::NeedsNewerProgram
                                                                  : S::WriterTooOld;
    EXPECT_EQ(contents.status, expected);
    EXPECT_EQ(contents.actions.size(), expected == S::Ok ? 1u : 0u);
  }
}

TEST(MacroFile, FiveAnnouncedThreeThereGivesThreeAndCutShort) {
  MacroFileHeader h = SampleHeader();
  auto bytes = FileBytes(h, {TMacroAction(atClick), TMacroAction(atSleep), TMacroAction(atWheel)});
  // The count at offset 28 is patched to announce five records while only three follow.
  PutInt32(bytes.data() + 28, 5);
  auto contents = Read(bytes);
  EXPECT_EQ(contents.status, MacroFileContents::Status::Ok);
  EXPECT_EQ(contents.actions.size(), 3u);
  EXPECT_TRUE(contents.cutShort);

  // A fourth record that stops halfway is not taken.
  auto partial = bytes;
  auto fourth = FileBytes(h, {TMacroAction(atClick)});
  // The first 20 bytes of a fourth record are added, taken right after that file's 52-byte header.
  partial.insert(partial.end(), fourth.begin() + 52, fourth.begin() + 52 + 20);
  contents = Read(partial);
  EXPECT_EQ(contents.actions.size(), 3u);
  EXPECT_TRUE(contents.cutShort);
}

TEST(MacroFile, CountsFromTheFileNeverSizeAllocations) {
  // 2^31 - 1 records announced in a 92-byte file.
  auto bytes = FileBytes(SampleHeader(), {TMacroAction()});
  PutInt32(bytes.data() + 28, INT32_MAX);
  auto contents = Read(bytes);
  EXPECT_EQ(contents.actions.size(), 1u);
  // A capacity of at most 2 shows that no vector was reserved from the announced count.
  EXPECT_LE(contents.actions.capacity(), 2u);
  EXPECT_TRUE(contents.cutShort);

  // A negative count reads nothing and counts as damaged.
  PutInt32(bytes.data() + 28, -1);
  contents = Read(bytes);
  EXPECT_EQ(contents.actions.size(), 0u);
  EXPECT_TRUE(contents.cutShort);
  // The one record that was not read, 40 bytes, is reported as trailing.
  EXPECT_EQ(contents.trailingBytes, 40u);
}

TEST(MacroFile, FewerAnnouncedThanThereLeavesTrailingBytes) {
  auto bytes = FileBytes(SampleHeader(), {TMacroAction(), TMacroAction()});
  // Announcing one record of two leaves the second record's 40 bytes as trailing, without counting
  // as cut short.
  PutInt32(bytes.data() + 28, 1);
  auto contents = Read(bytes);
  EXPECT_EQ(contents.actions.size(), 1u);
  EXPECT_FALSE(contents.cutShort);
  EXPECT_EQ(contents.trailingBytes, 40u);
}

TEST(MacroFile, AFileEndingInsideTheHeaderIsCutShort) {
  auto bytes = FileBytes(SampleHeader(), {});
  // Every size stops before byte 52. At 8 the version pair is complete but the rest is missing,
  // and the file is still a cut header.
  for (size_t size : {0u, 4u, 7u, 8u, 30u, 51u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + size);
    EXPECT_EQ(Read(part).status, MacroFileContents::Status::HeaderCutShort);
  }
  // Too old is told as soon as the version pair is there.
  std::vector<uint8_t> old = Bytes().i32(1000020).i32(1000020).v;
  EXPECT_EQ(Read(old).status, MacroFileContents::Status::WriterTooOld);
}

TEST(MacroFile, RecordFactsShowWhatTheReaderIgnores) {
  auto bytes = FileBytes(SampleHeader(), {TMacroAction(atClick)});
  // Offset 54 is byte 2 of the first record's kind field. The reader ignores it but reports
  // kindPaddingZero as false.
  bytes[52 + 2] = 0x55;  // padding of the kind field
  std::vector<RecordInfo> seen;
  auto contents = Read(bytes, kOwn, [&](const RecordInfo& r) { seen.push_back(r); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].facts.kindPaddingZero);
  // The first record starts right after the 52-byte header.
  EXPECT_EQ(seen[0].offset, 52u);
  EXPECT_TRUE(seen[0].complete);
  EXPECT_EQ(contents.actions[0]->ActionType(), atClick);
}

}  // namespace
}  // namespace tv
