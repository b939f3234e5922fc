// The settings file over the real MSXML 6 and real files: what the program writes reads back,
// files from elsewhere (a byte-order mark, UTF-16, a standalone declaration) are read, and a
// damaged or hostile file gives defaults quickly without harm.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/file_system.h"
#include "settings/xml_config_file.h"
#include "win/settings/msxml_dom.h"

namespace tv {
namespace {

// The starting document when the file gives none, so RootNode is tvconfig even after a failed
// load, as the damaged-file test checks.
const std::u16string kHeader = u"<xml>\n<tvconfig/>\n</xml>";

class MsxmlConfigTest : public ::testing::Test {
 protected:
  // A random folder name keeps separate runs from sharing one file.
  void SetUp() override {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("tavolix-xml-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    fs_ = MakePlatformFileSystem();
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::u16string File() const { return (dir_ / "config.xml").u16string(); }
  // Binary mode writes the bytes exactly as given, with no CRLF translation.
  void Put(const std::string& bytes) const {
    std::ofstream(dir_ / "config.xml", std::ios::binary) << bytes;
  }
  std::string Get() const {
    std::ifstream in(dir_ / "config.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each call reads the file again; u"utf-8" is the encoding used when writing.
  std::unique_ptr<TXMLConfigFile> Open() {
    return std::make_unique<TXMLConfigFile>(dom_, *fs_, File(), u"utf-8", kHeader);
  }

  MsxmlDomFactory dom_;
  std::filesystem::path dir_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_F(MsxmlConfigTest, WhatIsWrittenReadsBack) {
  // Holds &, <, >, a non-ASCII letter and a surrogate pair, all of which must be escaped or
  // encoded and come back intact.
  const std::u16string path = u"C:\\Users\\Zoë\\Macros\\a & <b>.tvx|D:\\\xD83D\xDE00.tvx";
  {
    auto c = Open();
    EXPECT_FALSE(c->FailedToLoad());
    c->WriteString(u"File", u"Recent", path);
    c->WriteString(u"File", u"Lines", u"one\r\ntwo\tthree");
    // Written under "Main Window" but read back at the MainWindow check, so the space is dropped
    // from the element name.
    c->WriteInteger(u"Main Window", u"Left", -1920);
    c->WriteBool(u"UI", u"StayOnTop", true);
    c->WriteFloat(u"Updates", u"NextUpdate", 45352.75);
    c->WriteXML(u"Extra", u"Tree", u"<a x='1'><b>t</b></a>");
    c->UpdateFile(false);
  }
  const std::string text = Get();
  EXPECT_EQ(
      text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n  <tvconfig>\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("      <Left>-1920</Left>\r\n"), std::string::npos) << text;
  // C3 AB is the UTF-8 encoding of ë.
  EXPECT_NE(text.find("Zo\xC3\xAB"), std::string::npos) << "UTF-8 on disk";

  auto c = Open();
  ASSERT_FALSE(c->FailedToLoad()) << c->LoadError().size();
  EXPECT_EQ(c->RootNode()->Name(), u"tvconfig");
  EXPECT_EQ(c->ReadString(u"File", u"Recent", u""), path);
  EXPECT_EQ(c->ReadString(u"File", u"Lines", u""), u"one\r\ntwo\tthree");
  EXPECT_EQ(c->ReadInteger(u"MainWindow", u"Left", 0), -1920);
  EXPECT_TRUE(c->ReadBool(u"UI", u"StayOnTop", false));
  EXPECT_EQ(c->ReadFloat(u"Updates", u"NextUpdate", 0), 45352.75);
  // The element itself comes back with its content, and the single quotes around the attribute are
  // normalised to double quotes.
  EXPECT_EQ(c->ReadXML(u"Extra", u"Tree", u""), u"<Tree><a x=\"1\"><b>t</b></a></Tree>");
  // XPath, as MSXML evaluates it.
  EXPECT_EQ(c->SelectXPath(u"tvconfig/Extra/Tree/a/@x"), u"1");
  EXPECT_EQ(c->SelectXPath(u"//b"), u"t");
  // The third child of tvconfig is UI, after File and MainWindow, in the order the values were
  // first written.
  EXPECT_EQ(c->SelectXPath(u"tvconfig/*[3]/StayOnTop"), u"1");
  // A malformed path gives false rather than an error.
  EXPECT_FALSE(c->PathExists(u"tvconfig/[bad"));
  // Writing the same document again gives the same bytes.
  c->UpdateFile(false);
  EXPECT_EQ(Get(), text);
}

TEST_F(MsxmlConfigTest, FilesFromElsewhereAreRead) {
  // A byte-order mark, a standalone declaration, a comment and tab indentation.
  Put("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<!-- edited by hand -->\n<xml>\n\t<tvconfig>\n\t\t<UI><Language>2</Language></UI>\n"
      "\t</tvconfig>\n</xml>\n");
  {
    auto c = Open();
    ASSERT_FALSE(c->FailedToLoad());
    EXPECT_EQ(c->ReadInteger(u"UI", u"Language", 0), 2);
    c->UpdateFile(false);
  }
  // On rewrite the mark is dropped and the encoding is lower case, while standalone and the
  // comment stay; tabs become two-space indentation and lines end in CRLF.
  EXPECT_EQ(Get(),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
            "<!-- edited by hand -->\r\n"
            "<xml>\r\n"
            "  <tvconfig>\r\n"
            "    <UI>\r\n"
            "      <Language>2</Language>\r\n"
            "    </UI>\r\n"
            "  </tvconfig>\r\n"
            "</xml>\r\n");
  // UTF-16 with its byte-order mark.
  std::u16string wide =
      u"<?xml version=\"1.0\" encoding=\"utf-16\"?><xml><tvconfig><A><B>\x20AC"
      u"</B></A></tvconfig></xml>";
  // UTF-16LE: the FF FE mark, then each unit low byte first, so U+20AC is written as AC 20.
  std::string bytes = "\xFF\xFE";
  for (char16_t ch : wide) {
    bytes += static_cast<char>(ch & 0xFF);
    bytes += static_cast<char>(ch >> 8);
  }
  Put(bytes);
  EXPECT_EQ(Open()->ReadString(u"A", u"B", u""), u"\x20AC");
}

TEST_F(MsxmlConfigTest, DamagedAndHostileFilesGiveDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each of lol1 to lol9 names the previous entity ten times, so &lol9; would expand to 10^9
  // copies of "lol".
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : "") + ";";
    laughs += "\">";
  }
  laughs += "]><xml><tvconfig><UI><StayOnTop>&lol9;</StayOnTop></UI></tvconfig></xml>";
  std::string deep = "<xml><tvconfig>";
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  deep += "</tvconfig></xml>";
  const std::vector<Case> cases = {
      {"cut short", "<xml><tvconfig><UI><StayOnTop>0</Stay"},
      {"binary", std::string("\0\xFF\x13garbage\x01", 11)},
      {"empty", ""},
      {"entity expansion", laughs},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///C:/windows/win.ini\">]>"
       "<xml><tvconfig><UI><StayOnTop>&e;</StayOnTop></UI></tvconfig></xml>"},
      {"deep nesting", deep},
      {"too large",
       "<xml><tvconfig><A>" + std::string(kMaxConfigFileSize, 'x') + "</A></tvconfig></xml>"}};
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    Put(bad.bytes);
    auto c = Open();
    EXPECT_TRUE(c->FailedToLoad());
    // The load failed, so the default given, true, is returned.
    EXPECT_TRUE(c->ReadBool(u"UI", u"StayOnTop", true));
    EXPECT_EQ(c->RootNode()->Name(), u"tvconfig");
    EXPECT_EQ(Get(), bad.bytes) << "the damaged file stays until the next save";
    c->WriteBool(u"UI", u"StayOnTop", false);
    // Saving replaces the damaged file, and the next Open loads it cleanly.
    c->UpdateFile(false);
    auto fixed = Open();
    EXPECT_FALSE(fixed->FailedToLoad());
    EXPECT_FALSE(fixed->ReadBool(u"UI", u"StayOnTop", true));
  }
}

TEST_F(MsxmlConfigTest, ASaveThatCannotHappenLeavesTheFile) {
  Put("<xml><tvconfig><A><B>1</B></A></tvconfig></xml>");
  auto c = Open();
  c->WriteInteger(u"A", u"B", 2);
  // A read-only file makes the save throw FileError and leaves the old content in place.
  SetFileAttributesW(reinterpret_cast<const wchar_t*>(File().c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(c->UpdateFile(false), FileError);
  SetFileAttributesW(reinterpret_cast<const wchar_t*>(File().c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Get(), "<xml><tvconfig><A><B>1</B></A></tvconfig></xml>");
  c->UpdateFile(false);
  EXPECT_EQ(Open()->ReadInteger(u"A", u"B", 0), 2);
  // Nothing else is left in the folder (no temporary files).
  int files = 0;
  // Counts only regular files; config.xml must be the only one.
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(MsxmlConfigTest, NodesAreAddedAndRemovedInTheDocument) {
  // Built from text, with no file behind it.
  TXMLConfigFile c(dom_, u"<r><cfg><S><V>1</V><V>2</V></S></cfg></r>");
  ASSERT_FALSE(c.FailedToLoad());
  XmlNodePtr section = c.FindNode(u"cfg/S");
  ASSERT_TRUE(section);
  auto values = section->Children();
  ASSERT_EQ(values.size(), 2u);
  section->RemoveChild(*values[0]);
  EXPECT_EQ(c.ReadInteger(u"S", u"V", 0), 2);
  // Adds a second V element instead of replacing the one left, so the count is back to 2.
  c.AddString(u"S", u"V", u"3");
  EXPECT_EQ(section->Children().size(), 2u);
  // A name no reader would take is refused, whatever the platform's model lets through.
  EXPECT_THROW(c.WriteString(u"S", u"1bad", u"x"), XmlError);
  EXPECT_FALSE(c.ValueExists(u"S", u"1bad"));
  // Creates each missing element along the path and returns the last one.
  EXPECT_EQ(c.ForceNodes(u"cfg/New/Deep")->Name(), u"Deep");
  EXPECT_TRUE(c.PathExists(u"/r/cfg/New/Deep"));
}

}  // namespace
}  // namespace tv
