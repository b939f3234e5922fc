/*
 * Tests the XML-backed settings store and the value conversions it relies on: the text forms of
 * booleans, integers, floats, dates and hex byte streams, XML escaping, and then TXMLConfigFile
 * built over a fake DOM factory and an in-memory file system. Each fixture test opens the file
 * through Open, writes or reads values by section and name, and checks both the API results and
 * the exact bytes that UpdateFile leaves on the fake disk. Writes stay in memory until UpdateFile,
 * so several tests close a scope to drop one instance before opening another on the same path,
 * which shows what a fresh load sees.
 */
#include "settings/xml_config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fakes/mini_xml.h"
#include "platform/memory_file_system.h"
#include "settings/config_values.h"
#include "settings/xml_text.h"
#include "util/text.h"

namespace tv {
namespace {

// Skeleton used when no readable file exists; the tests expect its first element under the
// document element, tvconfig, to become the root node.
const std::u16string kHeader = u"<xml>\n<tvconfig/>\n</xml>";
// Lies in the C:\cfg folder that the fixture creates, so saves have an existing parent folder.
const std::u16string kConfigFile = u"C:\\cfg\\config.xml";

// Copies each char as one byte, so a string built with an explicit length keeps embedded NUL
// bytes.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
// A null pointer maps to "<missing>", so comparing an absent file against expected text fails with
// a readable message instead of dereferencing null.
std::string Text(const std::vector<uint8_t>* bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// --- Conversions ----------------------------------------------------------------------------

TEST(ConfigValues, NamesLoseTheirSpaces) {
  // Every space is dropped, leading, trailing and inner, because XML element names cannot contain
  // blanks.
  EXPECT_EQ(ConfigElementName(u"Main Window"), u"MainWindow");
  EXPECT_EQ(ConfigElementName(u" a b  c "), u"abc");
  EXPECT_EQ(ConfigElementName(u"Left"), u"Left");
}

// Booleans are written as 1 and 0; on reading, only the exact text "0" is false, and only empty
// text has no value, so the caller falls back to its default.
TEST(ConfigValues, BooleansAndIntegers) {
  EXPECT_EQ(ConfigBoolText(true), u"1");
  EXPECT_EQ(ConfigBoolText(false), u"0");
  struct BoolCase {
    std::u16string text;
    std::optional<bool> value;
  };
  for (const auto& c : std::vector<BoolCase>{{u"1", true},
                                             {u"0", false},
                                             {u"yes", true},
                                             {u"false", true},  // only "0" is false
                                             {u"00", true},
                                             {u"", std::nullopt}}) {
    EXPECT_EQ(ParseConfigBool(c.text), c.value) << Utf16ToUtf8(c.text);
  }
  struct IntCase {
    std::u16string text;
    std::optional<int32_t> value;
  };
  // Integer parsing is strict: the full signed 32-bit range is accepted, one past the maximum is
  // rejected, and a plus sign, blanks, unit suffixes and hex prefixes all fail.
  for (const auto& c : std::vector<IntCase>{{u"0", 0},
                                            {u"-17", -17},
                                            {u"2147483647", 2147483647},
                                            {u"-2147483648", INT32_MIN},
                                            {u"2147483648", std::nullopt},
                                            {u"+5", std::nullopt},
                                            {u" 5", std::nullopt},
                                            {u"5px", std::nullopt},
                                            {u"0x10", std::nullopt},
                                            {u"", std::nullopt},
                                            {u"-", std::nullopt}}) {
    EXPECT_EQ(ParseConfigInteger(c.text), c.value) << Utf16ToUtf8(c.text);
  }
  EXPECT_EQ(ConfigIntegerText(-42), u"-42");
}

TEST(ConfigValues, FloatsAreWrittenWithACommaAndReadWithEitherSeparator) {
  struct Case {
    double value;
    std::u16string text;
  };
  // Written floats use a comma and at most 15 significant digits: 1234567890123456 rounds to
  // 1,23456789012346E15, while 123456789012345 stays plain; 0.00001 is still plain but 0.000001
  // becomes 1E-6.
  for (const auto& c : std::vector<Case>{{1.5, u"1,5"},
                                         {46000.25, u"46000,25"},
                                         {-0.125, u"-0,125"},
                                         {100, u"100"},
                                         {0, u"0"},
                                         {0.00001, u"0,00001"},
                                         {0.000001, u"1E-6"},
                                         {1.5e20, u"1,5E20"},
                                         {123456789012345.0, u"123456789012345"},
                                         {1234567890123456.0, u"1,23456789012346E15"},
                                         {0.1, u"0,1"}}) {
    EXPECT_EQ(ConfigFloatText(c.value), c.text) << c.value;
    // Each written text must parse back with either separator argument; the tolerance is relative,
    // so 0 and 100 must come back exactly.
    for (char16_t sep : {u'.', u','}) {
      auto back = ParseConfigFloat(c.text, sep);
      ASSERT_TRUE(back) << Utf16ToUtf8(c.text);
      EXPECT_NEAR(*back, c.value, std::abs(c.value) * 1e-14) << Utf16ToUtf8(c.text);
    }
  }
  // The separator argument does not restrict input: both '.' and ',' are accepted, surrounding
  // blanks are trimmed and a leading separator reads as 0.5.
  EXPECT_EQ(ParseConfigFloat(u"1.5", u','), 1.5);
  EXPECT_EQ(ParseConfigFloat(u"1,5", u'.'), 1.5);
  EXPECT_EQ(ParseConfigFloat(u" 2,25 ", u'.'), 2.25);
  EXPECT_EQ(ParseConfigFloat(u",5", u'.'), 0.5);
  // Rejected: repeated separators, an exponent without digits, NAN and INF, overflow such as
  // 1e999, an inner blank and a doubled sign.
  for (std::u16string bad :
       {u"", u"abc", u"1,5,5", u"1.5.5", u"1e", u"NAN", u"INF", u"1e999", u"1 5", u"--1"}) {
    EXPECT_FALSE(ParseConfigFloat(bad, u'.')) << Utf16ToUtf8(bad);
  }
}

// Whole days count from 1899-12-30 and the fraction is the time of day: 12:00 adds 0.5, and
// 1899-12-29 06:00 is day -1 plus 0.25, which gives -0.75.
TEST(ConfigValues, DatesCountDaysFromTheEndOf1899) {
  EXPECT_EQ(DateTimeFromCivil(1899, 12, 30), 0.0);
  EXPECT_EQ(DateTimeFromCivil(1900, 1, 1), 2.0);
  EXPECT_EQ(DateTimeFromCivil(2024, 3, 1, 12), 45352.5);
  EXPECT_EQ(DateTimeFromCivil(1899, 12, 29, 6), -0.75);
}

TEST(ConfigValues, HexadecimalStreams) {
  // Written hex uses uppercase pairs; reading accepts either case, stops at the first pair that is
  // not hex while keeping the bytes before it, and drops an unpaired last digit.
  EXPECT_EQ(ConfigHexText({0x00, 0xAB, 0x7f}), u"00AB7F");
  EXPECT_EQ(ParseConfigHex(u"00ab7F"), (std::vector<uint8_t>{0x00, 0xAB, 0x7F}));
  EXPECT_EQ(ParseConfigHex(u"0102zz03"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(ParseConfigHex(u"010"), (std::vector<uint8_t>{1}));
  EXPECT_TRUE(ParseConfigHex(u"").empty());
}

TEST(XmlText, EscapingKeepsEveryCharacterThatXmlCanHold) {
  // In text, only <, > and & are escaped; CR becomes &#13; because XML parsers normalize CRLF to
  // LF; control characters, U+FFFE and lone surrogates are dropped while a valid surrogate pair is
  // kept; in attributes, quotes, tab and newline become references, since attribute normalization
  // would turn the last two into spaces.
  EXPECT_EQ(EscapeXmlText(u"a<b>&c\"d'"), u"a&lt;b&gt;&amp;c\"d'");
  EXPECT_EQ(EscapeXmlText(u"line\r\nnext\ttab"), u"line&#13;\nnext\ttab");
  EXPECT_EQ(EscapeXmlText(u"x\x01y\x1F\xFFFEz"), u"xyz");
  EXPECT_EQ(EscapeXmlText(u"\xD83D\xDE00 \xD83D ok \xDE00"), u"\xD83D\xDE00  ok ");
  EXPECT_EQ(EscapeXmlAttribute(u"\"a\"\t\n"), u"&quot;a&quot;&#9;&#10;");
}

// --- The configuration file -------------------------------------------------------------------

class XmlConfigFileTest : public ::testing::Test {
 protected:
  XmlConfigFileTest() { fs.AddFolder(u"C:\\cfg"); }
  // Each call makes a new instance on the same DOM factory and file system, so a second Open reads
  // what the first one saved.
  std::unique_ptr<TXMLConfigFile> Open() {
    auto config = std::make_unique<TXMLConfigFile>(dom, fs, kConfigFile, u"utf-8", kHeader);
    config->SetUserDecimalSeparator(u',');
    return config;
  }
  std::string OnDisk() const { return Text(fs.File(kConfigFile)); }

  tvtest::MiniXmlFactory dom;
  MemoryFileSystem fs;
};

// Names with spaces become element names without them, and reads accept either spelling; the saved
// file has a declaration, CRLF line ends, two spaces of indent per level and sections in order of
// first write.
TEST_F(XmlConfigFileTest, AWrittenFileHasOneElementPerLineAndReadsBack) {
  {
    auto c = Open();
    EXPECT_FALSE(c->FailedToLoad());
    c->WriteInteger(u"Main Window", u"Left", -1280);
    c->WriteBool(u"UI", u"StayOnTop", true);
    c->WriteString(u"File", u"Recent", u"C:\\a & b.tvx|D:\\<c>.tvx");
    c->WriteFloat(u"Updates", u"NextUpdate", 46000.25);
    EXPECT_TRUE(fs.File(kConfigFile) == nullptr) << "nothing is written before UpdateFile";
    // The argument is the delete-if-empty switch exercised further below.
    c->UpdateFile(false);
  }
  EXPECT_EQ(OnDisk(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<xml>\r\n"
            "  <tvconfig>\r\n"
            "    <MainWindow>\r\n"
            "      <Left>-1280</Left>\r\n"
            "    </MainWindow>\r\n"
            "    <UI>\r\n"
            "      <StayOnTop>1</StayOnTop>\r\n"
            "    </UI>\r\n"
            "    <File>\r\n"
            "      <Recent>C:\\a &amp; b.tvx|D:\\&lt;c&gt;.tvx</Recent>\r\n"
            "    </File>\r\n"
            "    <Updates>\r\n"
            "      <NextUpdate>46000,25</NextUpdate>\r\n"
            "    </Updates>\r\n"
            "  </tvconfig>\r\n"
            "</xml>\r\n");
  auto c = Open();
  EXPECT_FALSE(c->FailedToLoad());
  EXPECT_EQ(c->ReadInteger(u"Main Window", u"Left", 0), -1280);
  EXPECT_EQ(c->ReadInteger(u"MainWindow", u"Left", 0), -1280);
  EXPECT_TRUE(c->ReadBool(u"UI", u"StayOnTop", false));
  EXPECT_EQ(c->ReadString(u"File", u"Recent", u""), u"C:\\a & b.tvx|D:\\<c>.tvx");
  EXPECT_EQ(c->ReadFloat(u"Updates", u"NextUpdate", 0), 46000.25);
  EXPECT_EQ(c->RootNode()->Name(), u"tvconfig");
}

TEST_F(XmlConfigFileTest, TextsSurviveTheRoundTrip) {
  // Leading blanks, tab, CRLF, quotes, a CDATA terminator, literal entity text, a surrogate pair
  // and a non-ASCII letter must all come back unchanged; the CRLF relies on CR being escaped.
  const std::u16string tricky = u"  lead\ttab\r\nCRLF \"q\" 'a' ]]> &amp; \xD83D\xDE00 Ü";
  {
    auto c = Open();
    c->WriteString(u"S", u"V", tricky);
    c->WriteString(u"S", u"Control", u"a\x01\x02z");  // XML cannot hold these: left out
    c->WriteDateTime(u"S", u"When", DateTimeFromCivil(2024, 3, 1, 18));
    c->WriteBinaryStream(u"S", u"Blob", {0xDE, 0xAD, 0x00, 0x01});
    c->WriteXML(u"S", u"Tree", u"<a x='1'><b>t&amp;</b><!--c--></a>");
    c->UpdateFile(false);
  }
  auto c = Open();
  ASSERT_FALSE(c->FailedToLoad()) << OnDisk();
  EXPECT_EQ(c->ReadString(u"S", u"V", u""), tricky);
  EXPECT_EQ(c->ReadString(u"S", u"Control", u""), u"az");
  // 2024-03-01 is day 45352, and 18:00 adds 0.75.
  EXPECT_EQ(c->ReadDateTime(u"S", u"When", 0), 45352.75);
  EXPECT_EQ(c->ReadBinaryStream(u"S", u"Blob"), (std::vector<uint8_t>{0xDE, 0xAD, 0x00, 0x01}));
  // ReadXML returns the value element itself with its subtree, with attribute quotes rewritten as
  // double quotes and the comment kept.
  EXPECT_EQ(c->ReadXML(u"S", u"Tree", u""), u"<Tree><a x=\"1\"><b>t&amp;</b><!--c--></a></Tree>");
  // An element that holds elements has no value of its own.
  EXPECT_EQ(c->ReadString(u"S", u"Tree", u"def"), u"def");
}

TEST_F(XmlConfigFileTest, ReadsGiveTheirDefaultAndCreateNothing) {
  // Holds a dotted float, a self-closed element and a number with a suffix, to test the fallbacks
  // of each reader.
  fs.SetFile(kConfigFile, Bytes("<xml><tvconfig><UI><A>yes</A><B>0</B><C/><N>12x</N>"
                          "<F>1.5</F></UI></tvconfig></xml>"));
  auto c = Open();
  // Snapshot used at the end to show that reads of missing values create no elements.
  const std::u16string before = c->XMLText();
  EXPECT_TRUE(c->ReadBool(u"UI", u"A", false));
  EXPECT_FALSE(c->ReadBool(u"UI", u"B", true));
  EXPECT_TRUE(c->ReadBool(u"UI", u"C", true));  // no value: the default
  EXPECT_FALSE(c->ReadBool(u"UI", u"C", false));
  EXPECT_FALSE(c->ReadBool(u"UI", u"Missing", false));
  // Unlike ReadBool, ReadString of an empty element gives empty text, not the default.
  EXPECT_EQ(c->ReadString(u"UI", u"C", u"def"), u"");
  // "12x" fails strict integer parsing, so the default 7 comes back.
  EXPECT_EQ(c->ReadInteger(u"UI", u"N", 7), 7);
  EXPECT_EQ(c->ReadFloat(u"UI", u"F", 0), 1.5);  // the other separator
  EXPECT_EQ(c->ReadInteger(u"Missing Section", u"X", 3), 3);
  EXPECT_FALSE(c->ValueExists(u"Missing Section", u"X"));
  EXPECT_FALSE(c->SectionExists(u"Missing Section"));
  EXPECT_EQ(c->XMLText(), before);
}

// For each broken file: loading fails with an error text, reads give defaults from the header
// skeleton, the disk stays unchanged, the rejected bytes are kept when within the size limit, and
// the next save replaces the file with one that loads.
TEST_F(XmlConfigFileTest, AnUnreadableFileGivesDefaultsAndIsKeptUntilTheNextSave) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The value alone is kMaxConfigFileSize bytes, so the wrapped file is over the limit and its
  // bytes are not expected to be kept.
  const std::string bigValue(kMaxConfigFileSize, 'x');
  for (const auto& bad : std::vector<Case>{
           {"cut short", "<xml><tvconfig><UI><StayOnTop>1</StayOnT"},
           {"not xml", std::string("\0\1\2 garbage", 12)},
           {"two roots", "<xml/><xml/>"},
           {"entity expansion",
            "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
            "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><xml><tvconfig><UI><StayOnTop>&b;</StayOnTop>"
            "</UI></tvconfig></xml>"},
           {"bad utf-8", "<xml><tvconfig><A>\xC3\x28</A></tvconfig></xml>"},
           {"too large", "<xml><tvconfig><A>" + bigValue + "</A></tvconfig></xml>"}}) {
    SCOPED_TRACE(bad.what);
    fs.SetFile(kConfigFile, Bytes(bad.bytes));
    auto c = Open();
    EXPECT_TRUE(c->FailedToLoad());
    EXPECT_FALSE(c->LoadError().empty());
    EXPECT_TRUE(c->ReadBool(u"UI", u"StayOnTop", true));
    EXPECT_EQ(c->RootNode()->Name(), u"tvconfig") << "the header's skeleton";
    EXPECT_EQ(OnDisk(), bad.bytes) << "nothing changes before the next save";
    if (bad.bytes.size() <= kMaxConfigFileSize) {
      EXPECT_EQ(std::string(c->RejectedBytes().begin(), c->RejectedBytes().end()), bad.bytes);
    }
    c->WriteBool(u"UI", u"StayOnTop", false);
    c->UpdateFile(false);
    // Reopening proves that the save replaced the broken file.
    auto again = Open();
    EXPECT_FALSE(again->FailedToLoad());
    EXPECT_FALSE(again->ReadBool(u"UI", u"StayOnTop", true));
  }
}

// A file that cannot be opened fails to load with a "Cannot open" error, and no rejected bytes are
// kept since nothing was read.
TEST_F(XmlConfigFileTest, AFileThatCannotBeOpenedGivesDefaults) {
  fs.SetFile(kConfigFile, Bytes("<xml><tvconfig/></xml>"));
  fs.unreadable.insert(kConfigFile);
  auto c = Open();
  EXPECT_TRUE(c->FailedToLoad());
  EXPECT_NE(c->LoadError().find(u"Cannot open"), std::u16string::npos);
  EXPECT_TRUE(c->RejectedBytes().empty());
}

// A UTF-8 file with a byte order mark and declaration is read; then an instance created with
// utf-16 saves with a little-endian byte order mark, and an instance created with utf-8 still
// reads that file.
TEST_F(XmlConfigFileTest, ByteOrderMarksAndUtf16AreRead) {
  fs.SetFile(kConfigFile, Bytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<xml><tvconfig><A><B>\xC3\xBC</B></A></tvconfig></xml>"));
  EXPECT_EQ(Open()->ReadString(u"A", u"B", u""), u"ü");
  {
    auto c = std::make_unique<TXMLConfigFile>(dom, fs, kConfigFile, u"utf-16", kHeader);
    c->WriteString(u"A", u"B", u"\x20AC");
    c->UpdateFile(false);
  }
  const auto* bytes = fs.File(kConfigFile);
  ASSERT_TRUE(bytes && bytes->size() > 2);
  EXPECT_EQ((*bytes)[0], 0xFF);
  EXPECT_EQ((*bytes)[1], 0xFE);
  EXPECT_EQ(Open()->ReadString(u"A", u"B", u""), u"\x20AC");
}

// A save that throws FileError, for lack of space or a read-only target, leaves the previous file
// byte for byte and no output stream open.
TEST_F(XmlConfigFileTest, AFailedSaveLeavesThePreviousFile) {
  {
    auto c = Open();
    c->WriteInteger(u"A", u"B", 1);
    c->UpdateFile(false);
  }
  const std::string before = OnDisk();
  auto c = Open();
  c->WriteString(u"A", u"Long", std::u16string(5000, u'x'));
  // Only 100 bytes free, far less than the 5000-character value needs.
  fs.freeSpace = 100;
  EXPECT_THROW(c->UpdateFile(false), FileError);
  EXPECT_EQ(OnDisk(), before);
  EXPECT_EQ(fs.openOutputs, 0);
  fs.freeSpace.reset();
  fs.SetReadOnly(kConfigFile, true);
  EXPECT_THROW(c->UpdateFile(false), FileError);
  EXPECT_EQ(OnDisk(), before);
}

// Saving into a folder that does not exist throws FileError.
TEST_F(XmlConfigFileTest, SaveIntoAMissingFolderThrows) {
  TXMLConfigFile c(dom, fs, u"C:\\nowhere\\config.xml", u"utf-8", kHeader);
  c.WriteInteger(u"A", u"B", 1);
  EXPECT_THROW(c.UpdateFile(false), FileError);
}

// With delete-if-empty set, a document whose element holds nothing deletes the file instead of
// writing it.
TEST_F(XmlConfigFileTest, DeleteIfEmptyRemovesTheFileOfAnEmptyDocument) {
  fs.SetFile(kConfigFile, Bytes("<xml><tvconfig/></xml>"));
  TXMLConfigFile empty(dom, fs, kConfigFile, u"utf-8", u"<xml/>");
  empty.SetXMLText(u"<xml/>");
  empty.UpdateFile(true);
  EXPECT_FALSE(fs.FileExists(kConfigFile));
  auto c = Open();
  c->UpdateFile(true);  // the document element holds tvconfig: written
  EXPECT_TRUE(fs.FileExists(kConfigFile));
}

// AddString keeps duplicates in order; IterateSection stops once the callback returns true, here
// after the second item, takes the section name exactly as given, and accepts a null callback.
TEST_F(XmlConfigFileTest, SectionsHoldListsAndAreWalkedInOrder) {
  auto c = Open();
  c->AddString(u"Recent Files", u"File", u"a");
  c->AddString(u"Recent Files", u"File", u"b");
  c->AddString(u"Recent Files", u"File", u"c");
  std::vector<std::u16string> seen;
  c->IterateSection(u"RecentFiles", [&](const XmlNodePtr& node) {
    seen.push_back(ElementText(*node).value_or(u"?"));
    return seen.size() == 2;
  });
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"b"}));
  c->IterateSection(u"Recent Files", [&](const XmlNodePtr&) -> bool {
    ADD_FAILURE() << "section names are taken exactly as given here";
    return true;
  });
  c->IterateSection(u"RecentFiles", nullptr);

  // WriteInteger strips spaces from the section name, but DeleteValue takes names exactly, so only
  // MainWindow matches.
  c->WriteInteger(u"Main Window", u"Top", 5);
  c->DeleteValue(u"Main Window", u"Top");  // exact names: no such section
  EXPECT_TRUE(c->ValueExists(u"Main Window", u"Top"));
  c->DeleteValue(u"MainWindow", u"Top");
  EXPECT_FALSE(c->ValueExists(u"Main Window", u"Top"));
  EXPECT_TRUE(c->SectionExists(u"MainWindow"));
  c->DeleteSection(u"MainWindow");
  EXPECT_FALSE(c->SectionExists(u"MainWindow"));
}

// Paths start at the document element, a leading slash is allowed, and a path is found both with
// and without the document element's own name as its first step; an empty path gives the document
// element.
TEST_F(XmlConfigFileTest, PathOperationsWorkFromTheDocumentElement) {
  auto c = Open();
  XmlNodePtr node = c->ForceNodes(u"/tvconfig/Plugins/First");
  EXPECT_EQ(node->Name(), u"First");
  EXPECT_TRUE(c->PathExists(u"tvconfig/Plugins/First"));
  EXPECT_TRUE(c->PathExists(u"/xml/tvconfig/Plugins"));
  EXPECT_FALSE(c->PathExists(u"tvconfig/Nothing"));
  EXPECT_EQ(c->FindNode(u"")->Name(), u"xml");
  // WriteValue strips spaces from the value name, creates an element even for empty text, and
  // creates nothing when the parent path is missing.
  c->WriteValue(u"tvconfig/Plugins", u"Second Value", u"two");
  c->WriteValue(u"tvconfig/Plugins", u"Empty", u"");
  c->WriteValue(u"tvconfig/Nowhere", u"X", u"lost");
  EXPECT_EQ(c->SelectXPath(u"tvconfig/Plugins/SecondValue"), u"two");
  EXPECT_TRUE(c->PathExists(u"tvconfig/Plugins/Empty"));
  EXPECT_FALSE(c->PathExists(u"tvconfig/Nowhere"));
  // First, SecondValue and Empty.
  EXPECT_EQ(c->ForceNodes(u"tvconfig/Plugins")->Children().size(), 3u);
  c->DeleteNode(u"tvconfig/Plugins", u"First");
  EXPECT_FALSE(c->PathExists(u"tvconfig/Plugins/First"));
  EXPECT_EQ(c->SelectXPath(u"tvconfig/Missing"), u"");
  // The first value written by WriteString is the one a path finds.
  c->WriteString(u"Plugins", u"Name", u"n");
  EXPECT_EQ(c->SelectXPath(u"tvconfig/Plugins/Name"), u"n");
}

// A document made from text has no file, so UpdateFile does nothing; its root node is cfg, the
// first element under r. Unlike a broken file, broken text gets no header skeleton: reads give
// defaults but writes throw XmlError.
TEST_F(XmlConfigFileTest, ADocumentFromATextHasNoFile) {
  TXMLConfigFile c(dom, u"<r><cfg><S><V>3</V></S></cfg></r>");
  EXPECT_FALSE(c.FailedToLoad());
  EXPECT_EQ(c.ReadInteger(u"S", u"V", 0), 3);
  c.WriteInteger(u"S", u"V", 4);
  c.UpdateFile(false);  // no file name: nothing happens
  TXMLConfigFile broken(dom, u"<r><unclosed></r>");
  EXPECT_TRUE(broken.FailedToLoad());
  EXPECT_EQ(broken.ReadInteger(u"S", u"V", 9), 9);
  EXPECT_THROW(broken.WriteInteger(u"S", u"V", 1), XmlError);
}

// The declaration's standalone attribute and comments before and inside the document element
// survive a save; encoding is added to the declaration, comments get their own indented lines, and
// RootNode skips the comment to find tvconfig.
TEST_F(XmlConfigFileTest, TheRootNodeIsTheFirstElementUnderTheDocumentElement) {
  fs.SetFile(kConfigFile, Bytes("<?xml version=\"1.0\" standalone=\"yes\"?><!-- kept -->"
                          "<xml><!-- note --><tvconfig><A><B>1</B></A></tvconfig></xml>"));
  auto c = Open();
  EXPECT_EQ(c->RootNode()->Name(), u"tvconfig");
  EXPECT_EQ(c->ReadInteger(u"A", u"B", 0), 1);
  c->UpdateFile(false);
  EXPECT_EQ(OnDisk(),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
            "<!-- kept -->\r\n"
            "<xml>\r\n"
            "  <!-- note -->\r\n"
            "  <tvconfig>\r\n"
            "    <A>\r\n"
            "      <B>1</B>\r\n"
            "    </A>\r\n"
            "  </tvconfig>\r\n"
            "</xml>\r\n");
}

}  // namespace
}  // namespace tv
