/*
 * Tests the command-line parser, the planning of the records a second start forwards to the first
 * instance, and the decoding of such records. ParseCommandLine takes the arguments, a file-exists
 * check and whether this is the first instance. PlanForwarding turns the arguments into
 * InstanceCommand records, each holding a code, a text and a wParam. DecodeInstanceCommand checks
 * a record's raw UTF-16 bytes and splits wParam into switches and repeat count.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>

#include "util/text.h"

namespace tv {
namespace {

using Args = std::vector<std::u16string>;

// Answers from a fixed set by exact, case-sensitive match. The set is captured by value, so the
// check outlives the argument.
FileExistsFn Files(std::set<std::u16string> existing) {
  return [existing](const std::u16string& p) { return existing.count(p) > 0; };
}

// Switch names match without case, while file names keep theirs, and the last file given wins. An
// argument that is no switch counts as a file only when the check says it exists, which is why
// -exit2 loads and -exit3 is dropped. A -repeat value is trimmed and accepted only as a
// non-negative number; values above 16 bits become 0xFFFF.
TEST(CommandLineParser, RulesInOrder) {
  struct Case {
    const char* name;
    Args args;
    uint16_t switches;
    uint16_t repeat;
    std::u16string file;
    bool fromRun;
  } cases[] = {
      {"run prefix keeps the file's case", {u"-RUN=File.tvx"}, kSwRun, 0, u"File.tvx", true},
      {"load", {u"-load=a.tvx"}, kSwLoad, 0, u"a.tvx", false},
      {"open", {u"-Open=b.tvx"}, kSwLoad, 0, u"b.tvx", false},
      {"later file wins", {u"-run=a.tvx", u"-load=b.tvx"}, kSwRun | kSwLoad, 0, u"b.tvx", false},
      {"bare existing file", {u"exists.tvx"}, kSwLoad, 0, u"exists.tvx", false},
      {"bare missing file ignored", {u"missing.tvx"}, 0, 0, u"", false},
      {"named switches ignore case",
       {u"-Exit", u"-MINIMIZED", u"-silent"},
       kSwExit | kSwMinimized | kSwSilent,
       0,
       u"",
       false},
      {"all named switches",
       {u"-exit", u"-run", u"-minimized", u"-shutdown", u"-restart", u"-record", u"-stop",
        u"-export", u"-exportexit", u"-silent"},
       0x7FD,
       0,
       u"",
       false},
      {"-exit2 is not -exit but an existing file", {u"-exit2"}, kSwLoad, 0, u"-exit2", false},
      {"-exit3 neither switch nor file", {u"-exit3"}, 0, 0, u"", false},
      {"repeat trimmed", {u"-repeat= 3\t"}, 0, 3, u"", false},
      {"repeat not a number", {u"-repeat=abc"}, 0, 0, u"", false},
      {"repeat empty", {u"-repeat="}, 0, 0, u"", false},
      {"repeat negative is no count", {u"-repeat=-1"}, 0, 0, u"", false},
      {"repeat above 16 bits saturates", {u"-repeat=70000"}, 0, 0xFFFF, u"", false},
      {"run= with empty name", {u"-run="}, kSwRun, 0, u"", true},
      {"file then switch",
       {u"-run=C:\\m.tvx", u"-repeat=3", u"-exit"},
       kSwRun | kSwExit,
       3,
       u"C:\\m.tvx",
       true},
      {"PortableApps is not a switch", {u"-PortableApps"}, 0, 0, u"", false},
  };
  auto exists = Files({u"exists.tvx", u"-exit2"});
  for (const auto& c : cases) {
    CommandLine cl = ParseCommandLine(c.args, exists, true);
    EXPECT_EQ(cl.switches, c.switches) << c.name;
    EXPECT_EQ(cl.repeatCount, c.repeat) << c.name;
    EXPECT_EQ(cl.file, c.file) << c.name;
    // fileFromRun is checked only for cases that expect a file.
    if (!c.file.empty()) {
      EXPECT_EQ(cl.fileFromRun, c.fromRun) << c.name;
    }
  }
}

// A second instance ignores -hidden and -portable altogether. Even with a file named -hidden
// present, the argument is not taken as a file.
TEST(CommandLineParser, HiddenAndPortableOnlyInFirstInstance) {
  CommandLine first = ParseCommandLine({u"-hidden", u"-Portable"}, Files({}), true);
  EXPECT_TRUE(first.hidden);
  EXPECT_TRUE(first.portable);
  EXPECT_EQ(first.switches, 0);
  CommandLine second = ParseCommandLine({u"-hidden", u"-portable"}, Files({u"-hidden"}), false);
  EXPECT_FALSE(second.hidden);
  EXPECT_FALSE(second.portable);
  EXPECT_EQ(second.switches, 0) << "ignored, not taken as a file";
}

// The callback sees every -exportpath value in order, empty ones included. The parsed result keeps
// the last value and marks the path as given.
TEST(CommandLineParser, ExportPathReportedAsMet) {
  std::vector<std::u16string> seen;
  CommandLine cl =
      ParseCommandLine({u"-exportpath=C:\\In\\", u"-exportpath=", u"-EXPORTPATH=D:\\"}, Files({}),
                       true, [&](const std::u16string& p) { seen.push_back(p); });
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"C:\\In\\", u"", u"D:\\"}));
  EXPECT_EQ(cl.exportPath, u"D:\\");
  EXPECT_TRUE(cl.exportPathGiven);
}

// A second start sends nothing for -repeat alone, for -hidden, for an empty export path or for no
// arguments. Otherwise the export path goes first, as its own record with wParam 0. The rest
// becomes one record: open-and-play for -run with a file, open for a loaded file, and deferred
// otherwise. Its wParam puts the repeat count above bit 16 and the switches below.
TEST(Forwarding, PlansRecordsInOrder) {
  auto exists = Files({u"C:\\m.tvx"});
  struct Case {
    const char* name;
    Args args;
    std::vector<InstanceCommand> plan;
  } cases[] = {
      {"run with repeat and exit",
       {u"-run=C:\\m.tvx", u"-repeat=3", u"-exit"},
       {{kCmdOpenAndPlay, u"C:\\m.tvx", (3u << 16) | 0x5}}},
      {"repeat alone sends nothing", {u"-repeat=5"}, {}},
      {"nothing at all", {}, {}},
      {"stop", {u"-stop"}, {{kCmdDeferred, u"", kSwStop}}},
      {"run without file plays what is loaded", {u"-run"}, {{kCmdDeferred, u"", kSwRun}}},
      {"bare file opens", {u"C:\\m.tvx"}, {{kCmdOpen, u"C:\\m.tvx", kSwLoad}}},
      {"load after run gives code 0",
       {u"-run=x", u"-load=y"},
       {{kCmdOpen, u"y", kSwRun | kSwLoad}}},
      {"empty export path sends no code 4", {u"-exportpath="}, {}},
      {"export path at once, then the rest",
       {u"-exportexit", u"-exportpath=C:\\In\\", u"-record"},
       {{kCmdExportPath, u"C:\\In\\", 0}, {kCmdDeferred, u"", kSwExportExit | kSwRecord}}},
      {"second start ignores hidden", {u"-hidden"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanForwarding(c.args, exists), c.plan) << c.name;
}

// wParam (3u << 16) | 0x5 splits into switches 0x5 and repeat count 3. A null record with size
// zero decodes to empty text.
TEST(InstanceRecord, DecodesWellFormedRecords) {
  auto bytes = EncodeRecordText(u"C:\\m.tvx");
  auto rc =
      DecodeInstanceCommand(1, bytes.data(), static_cast<uint32_t>(bytes.size()), (3u << 16) | 0x5);
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->code, 1u);
  EXPECT_EQ(rc->switches, 0x5);
  EXPECT_EQ(rc->repeatCount, 3);
  EXPECT_EQ(rc->text, u"C:\\m.tvx");

  auto empty = DecodeInstanceCommand(3, nullptr, 0, kSwStop);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text, u"");

  // Text stops at the first NUL even when more data follows.
  std::vector<uint8_t> padded = {'a', 0, 0, 0, 'b', 0, 0, 0};
  auto early = DecodeInstanceCommand(0, padded.data(), 8, 0);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->text, u"a");
}

// Refused records: no NUL before the end, an odd byte count, text ten units over
// kMaxRecordTextUnits even though it is terminated, and a nonzero size with null data.
TEST(InstanceRecord, RejectsMalformedRecords) {
  std::vector<uint8_t> noTerminator = {'a', 0, 'b', 0};
  std::vector<uint8_t> odd = {'a', 0, 0, 0, 0};
  std::vector<uint8_t> huge((kMaxRecordTextUnits + 10) * 2, 'x');
  huge[huge.size() - 1] = 0;
  huge[huge.size() - 2] = 0;
  EXPECT_FALSE(DecodeInstanceCommand(0, noTerminator.data(), 4, 0));
  EXPECT_FALSE(DecodeInstanceCommand(0, odd.data(), 5, 0));
  EXPECT_FALSE(DecodeInstanceCommand(0, huge.data(), static_cast<uint32_t>(huge.size()), 0));
  EXPECT_FALSE(DecodeInstanceCommand(0, nullptr, 8, 0)) << "size without data";
}

// The buffer holds kMaxRecordTextUnits little-endian 'x' units, made by zeroing every odd byte,
// followed by one NUL unit. Text of exactly the maximum length is accepted.
TEST(InstanceRecord, AcceptsTextOfMaximumLength) {
  std::vector<uint8_t> max((kMaxRecordTextUnits + 1) * 2, 'x');
  for (size_t i = 1; i < max.size(); i += 2) max[i] = 0;
  max[max.size() - 2] = 0;
  auto rc = DecodeInstanceCommand(0, max.data(), static_cast<uint32_t>(max.size()), 0);
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->text.size(), kMaxRecordTextUnits);
}

}  // namespace
}  // namespace tv
