// The program's settings: every key round trips, a missing or damaged file gives the defaults,
// the settings folder of each mode, the main window's place at start, the recent files, the
// sensitivity scale.
#include "settings/program_settings.h"

#include <gtest/gtest.h>

#include "every_key_changed.h"
#include "fakes/mini_xml.h"
#include "platform/memory_file_system.h"
#include "settings/setting_keys.h"
#include "settings/settings_recovery.h"
#include "util/text.h"

namespace tv {
namespace {

using testing::EveryKeyChanged;

// Every fixture helper reads and writes this one path, so each test sees the bytes the previous
// step left in the memory file system.
const std::u16string kFile = u"C:\\cfg\\config.xml";

class ProgramSettingsTest : public ::testing::Test {
 protected:
  // The folder has to exist before the first write, so that UpdateFile can create config.xml in
  // it.
  ProgramSettingsTest() { fs.AddFolder(u"C:\\cfg"); }
  // Each call builds a new file object from the current bytes, so a second Open sees what an
  // earlier UpdateFile wrote.
  TXMLConfigFile Open() { return TXMLConfigFile(dom, fs, kFile, u"utf-8", kSettingsHeader); }
  // Reading starts from a default TSettings, so any key the file lacks or cannot parse keeps its
  // default.
  TSettings Read() {
    TSettings s;
    TXMLConfigFile f(dom, fs, kFile, u"utf-8", kSettingsHeader);
    ReadSettings(f, s);
    return s;
  }
  // Replaces the whole file with the text's bytes, one byte per char, with no encoding applied.
  void Put(const std::string& text) { fs.SetFile(kFile, {text.begin(), text.end()}); }
  // The settings as written: equal texts, equal settings.
  std::u16string Written(const TSettings& s) {
    // This file is built from text and never touches fs. Two settings count as equal here when
    // they write the same XML text.
    TXMLConfigFile f(dom, u"<xml><tvconfig/></xml>");
    WriteSettings(f, s, true);
    return f.XMLText();
  }

  // The same factory backs every file the fixture opens, whether from fs or from text.
  tvtest::MiniXmlFactory dom;
  MemoryFileSystem fs;
};

// Writes every changed key to disk, reads the file back, then spot-checks a few lines of the raw
// bytes.
TEST_F(ProgramSettingsTest, EveryKeyRoundTrips) {
  const TSettings s = EveryKeyChanged();
  {
    // The inner block ends f before Read opens the same path again.
    TXMLConfigFile f = Open();
    WriteSettings(f, s, true);
    f.UpdateFile(false);
  }
  EXPECT_EQ(Written(Read()), Written(s));
  const auto* bytes = fs.File(kFile);
  const std::string text(bytes->begin(), bytes->end());
  // Indentation grows by two spaces per level. RecordStartStop is matched only up to its value:
  // 3154 is 0x0C52, the RecHotkey from EveryKeyChanged. NextUpdate uses a comma as the decimal
  // separator.
  for (const char* line : {"  <tvconfig>", "    <MainWindow>", "      <Left>-1500</Left>",
                           "      <KeysAsChars>1</KeysAsChars>", "      <RecordStartStop>3154<",
                           "      <NextUpdate>46000,25</NextUpdate>"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// The file is written byte for byte the same by every build of the program (32-bit, 64-bit and
// native), so a settings file moves between them unchanged.
TEST_F(ProgramSettingsTest, TheFileHasTheSameBytesInEveryBuild) {
  TSettings s = EveryKeyChanged();
  // One third never ends in decimal, so the digits written, ten after the comma here, show that
  // every build rounds alike.
  s.NextUpdate = 46000.0 + 1.0 / 3.0;  // a time of day: every digit of the number is written
  {
    TXMLConfigFile f = Open();
    WriteSettings(f, s, true);
    f.UpdateFile(false);
  }
  // The whole file in order: the declaration comes first with no byte-order mark before it. The
  // recent files are joined by '|', and the '&' in a name is escaped as &amp;.
  const char* const kLines[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<xml>",
      "  <tvconfig>",
      "    <File>",
      "      <LastDocument>C:\\m\\a.tvx</LastDocument>",
      "      <Recent>C:\\m\\b.tvx|D:\\c &amp; d.tvx</Recent>",
      "    </File>",
      "    <UI>",
      "      <StayOnTop>1</StayOnTop>",
      "      <ShowBubbleHints>0</ShowBubbleHints>",
      "      <StartMinimized>1</StartMinimized>",
      "      <MinimizeOnRecord>1</MinimizeOnRecord>",
      "      <ShowDelDlg>0</ShowDelDlg>",
      "      <ShowComments>1</ShowComments>",
      "      <Language>3</Language>",
      "    </UI>",
      "    <MainWindow>",
      "      <Maximized>1</Maximized>",
      "      <Left>-1500</Left>",
      "      <Top>20</Top>",
      "      <Width>900</Width>",
      "      <Height>700</Height>",
      "    </MainWindow>",
      "    <Recording>",
      "      <MinSleepInterval>800</MinSleepInterval>",
      "      <MouseMoveInterval>150</MouseMoveInterval>",
      "      <MouseMoveDelta>12</MouseMoveDelta>",
      "      <MouseUpDownSleep>0</MouseUpDownSleep>",
      "      <KeysAsChars>1</KeysAsChars>",
      "      <CharsAsText>0</CharsAsText>",
      "      <NoModifierDownCount>0</NoModifierDownCount>",
      "      <CleanUp>0</CleanUp>",
      "      <DefaultSaveMousePath>0</DefaultSaveMousePath>",
      "      <CountSameActions>1</CountSameActions>",
      "    </Recording>",
      "    <Playback>",
      "      <PauseOnMouse>0</PauseOnMouse>",
      "      <PauseOnKeys>0</PauseOnKeys>",
      "      <BlockInput>1</BlockInput>",
      "      <RestoreMousePos>0</RestoreMousePos>",
      "      <FixWindowRect>0</FixWindowRect>",
      "    </Playback>",
      "    <Hotkeys>",
      "      <RecordStartStop>3154</RecordStartStop>",
      "      <NewRecord>4724</NewRecord>",
      "      <PlayPause>2128</PlayPause>",
      "    </Hotkeys>",
      "    <Updates>",
      "      <CheckUpdates>0</CheckUpdates>",
      "      <NextUpdate>46000,3333333333</NextUpdate>",
      "    </Updates>",
      "  </tvconfig>",
      "</xml>",
  };
  std::string expected;
  // Every line, the last one included, ends in CR LF.
  for (const char* line : kLines) expected += std::string(line) + "\r\n";
  const auto* bytes = fs.File(kFile);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected);
}

// A value other than the default in the key's field, another one for each n.
void ChangeKey(const SettingKey& key, TSettings& s, int n) {
  // Dispatches on the type of the key's field accessor. Each branch chooses a value that differs
  // from the default, and n makes each key's value distinct.
  std::visit(
      [&](auto field) {
        auto& value = field(s);
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::u16string>) {
          // The non-ASCII letter checks that text goes through the file's encoding intact.
          value = u"C:\\\u00C4rger\\" + ToU16(std::to_string(n)) + u".tvx";
        } else if constexpr (std::is_same_v<T, std::vector<std::u16string>>) {
          value = {u"C:\\" + ToU16(std::to_string(n)) + u".tvx", u"D:\\\u00FC & b.tvx"};
        } else if constexpr (std::is_same_v<T, bool>) {
          // Negation differs from the default whichever way the default points.
          value = !value;
        } else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
          // An optional is given a value, so it differs from an unset default. For example, n = 5
          // gives -1005.
          value = -1000 - n;
        } else if constexpr (std::is_same_v<T, std::optional<double>>) {
          value = 46000.25 + n;
        } else {
          // Any other number is shifted and cast back to its own type. For example, a default of 0
          // with n = 2 gives 0x0C41 + 2 = 3139.
          value = static_cast<T>(value + 0x0C41 + n);
        }
      },
      key.field);
}

// The references are not const because the accessor returns a mutable reference, the same one
// ChangeKey assigns through.
bool SameValue(const SettingKey& key, TSettings& a, TSettings& b) {
  return std::visit([&](auto field) { return field(a) == field(b); }, key.field);
}

// Gives "section/name" in UTF-8 for failure traces.
std::string KeyName(const SettingKey& key) {
  return Utf16ToUtf8(std::u16string(key.section) + u"/" + key.name);
}

// Each key on its own: written and read back it holds its value, and no other key changes; a
// key that is only read or only written comes back as its default.
TEST(SettingKeys, EachKeyRoundTripsAndTouchesNoOther) {
  tvtest::MiniXmlFactory dom;
  // Each key is changed on its own in a fresh file, with its index as n.
  const auto keys = SettingKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const SettingKey& key = keys[i];
    SCOPED_TRACE(KeyName(key));
    TSettings defaults, changed, read;
    ChangeKey(key, changed, static_cast<int>(i));
    // Guards the test itself: a ChangeKey branch that left the default would make the round trip
    // prove nothing.
    ASSERT_FALSE(SameValue(key, changed, defaults));
    TXMLConfigFile f(dom, u"<xml><tvconfig/></xml>");
    WriteSettings(f, changed, true);
    ReadSettings(f, read);
    // Only keys stored Always or WhenAsked are both written and read, since WriteSettings is asked
    // to write everything. Any other key is expected back as its default.
    const bool roundTrips = key.store == KeyStore::Always || key.store == KeyStore::WhenAsked;
    for (const SettingKey& other : keys) {
      // Every other key must read as its default, so a key that writes or reads another key's
      // field shows up here.
      TSettings& expected = &other == &key && roundTrips ? changed : defaults;
      EXPECT_TRUE(SameValue(other, read, expected)) << KeyName(other);
    }
  }
}

TEST_F(ProgramSettingsTest, MissingDamagedAndOddValuesGiveTheDefaults) {
  // With no file at all, reading gives the defaults.
  EXPECT_EQ(Written(Read()), Written(TSettings())) << "no file";
  // A file cut inside an element reads as the defaults, just like no file.
  Put("<xml><tvconfig><Playback>");
  EXPECT_EQ(Written(Read()), Written(TSettings())) << "not XML";
  Put("<xml><tvconfig><UI><ShowDelDlg>x</ShowDelDlg><Language>two</Language></UI>"
      "<Hotkeys><PlayPause>70000</PlayPause></Hotkeys><MainWindow><Left></Left></MainWindow>"
      "<Updates><NextUpdate>soon</NextUpdate></Updates></tvconfig></xml>");
  TSettings s = Read();
  // Booleans treat only the text 0 as false, so "x" reads as true.
  EXPECT_TRUE(s.ShowDelDlg) << "any text but 0 is true";
  EXPECT_EQ(s.Language, 0);
  // 70000 does not fit in 16 bits, so the hotkey reads as 0.
  EXPECT_EQ(s.PlayHotkey, 0) << "more than 16 bits is no hotkey";
  // An empty Left and a NextUpdate that is not a number leave both optionals unset.
  EXPECT_FALSE(s.Left);
  EXPECT_FALSE(s.NextUpdate);
  // The last document is kept as stored unless asked to write it.
  Put("<xml><tvconfig><File><LastDocument>C:\\x.tvx</LastDocument></File></tvconfig></xml>");
  {
    TXMLConfigFile f = Open();
    // Writing with false leaves the stored LastDocument in place, even though TSettings() holds a
    // different one.
    WriteSettings(f, TSettings(), false);
    f.UpdateFile(false);
  }
  EXPECT_EQ(Read().LastDocument, u"C:\\x.tvx");
}

// A settings file cut short (a crash while it was written by another program, a full disk)
// still holds the user's hotkeys and language: they are kept, the value the cut ran through is
// not, and the file's bytes are kept beside it.
TEST_F(ProgramSettingsTest, ADamagedFileKeepsWhatCanBeReadAndItsBytes) {
  // Starts with a UTF-8 byte-order mark and is cut inside the PlayPause value. The Extra section
  // is no setting at all.
  const std::string damaged =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n  <tvconfig>\r\n"
      "    <File>\r\n      <Recent>C:\\m\\a &amp; b.tvx</Recent>\r\n    </File>\r\n"
      "    <UI>\r\n      <Language>2</Language>\r\n    </UI>\r\n"
      "    <Extra>\r\n      <Kept>yes</Kept>\r\n    </Extra>\r\n"
      "    <Hotkeys>\r\n      <RecordStartStop>3154</RecordStartStop>\r\n"
      "      <PlayPause>3";
  Put(damaged);
  std::optional<std::u16string> copy;
  TSettings s;
  {
    TXMLConfigFile f = Open();
    ASSERT_TRUE(f.FailedToLoad());
    // Recovery runs before ReadSettings, so the read sees the elements that were recovered.
    copy = RecoverDamagedSettings(f, fs, kSettingsHeader);
    ReadSettings(f, s);
  }
  {
    // Saving opens the file again, still damaged: what it holds beyond the keys is kept too.
    TXMLConfigFile f = Open();
    // The bytes on disk are still damaged at this point, so the second open recovers again and
    // reports a copy again.
    EXPECT_TRUE(RecoverDamagedSettings(f, fs, kSettingsHeader));
    WriteSettings(f, s, true);
    f.UpdateFile(false);
  }
  // Extra survives because WriteSettings writes into the recovered document rather than a fresh
  // one.
  EXPECT_EQ(Open().ReadString(u"Extra", u"Kept", u""), u"yes");
  // The copy sits beside the file, named after it with ".damaged" appended.
  ASSERT_EQ(copy, std::optional<std::u16string>(kFile + u".damaged"));
  const auto* kept = fs.File(*copy);
  ASSERT_NE(kept, nullptr);
  // The copy keeps the byte-order mark and the cut tail exactly as they were.
  EXPECT_EQ(std::string(kept->begin(), kept->end()), damaged) << "the rejected bytes, unchanged";
  // The entity is decoded back to '&'.
  EXPECT_EQ(s.RecentFiles, std::vector<std::u16string>{u"C:\\m\\a & b.tvx"});
  EXPECT_EQ(s.Language, 2);
  EXPECT_EQ(s.RecHotkey, 3154);
  // The element the cut ran through is dropped, so PlayPause reads as 0, the same as an unparsable
  // hotkey.
  EXPECT_EQ(s.PlayHotkey, 0) << "the value the cut ran through";
  // Written back whole: read again, the same settings, and nothing to recover.
  TXMLConfigFile again = Open();
  EXPECT_FALSE(again.FailedToLoad());
  // Once the file loads, there is nothing to recover and no copy is reported.
  EXPECT_FALSE(RecoverDamagedSettings(again, fs, kSettingsHeader));
  EXPECT_EQ(Written(Read()), Written(s));

  // A file with nothing readable left: the defaults, and still a copy.
  Put("\x01\x02garbage<<<");
  {
    TXMLConfigFile f = Open();
    // Even bytes with no readable element still produce a copy.
    EXPECT_TRUE(RecoverDamagedSettings(f, fs, kSettingsHeader));
    TSettings d;
    ReadSettings(f, d);
    EXPECT_EQ(Written(d), Written(TSettings()));
    // Writing into a document that recovered nothing must not throw.
    EXPECT_NO_THROW(WriteSettings(f, d, true));
  }
  // A copy that cannot be written: no word of one, and what was read is kept all the same.
  fs.SetReadOnly(*copy, true);
  Put(damaged);
  TXMLConfigFile f = Open();
  // When the copy cannot be written, recovery reports false, yet the open file still holds the
  // recovered elements, as the RecHotkey below shows.
  EXPECT_FALSE(RecoverDamagedSettings(f, fs, kSettingsHeader));
  TSettings r;
  ReadSettings(f, r);
  EXPECT_EQ(r.RecHotkey, 3154);
}

// Recovery keeps each element closed before the damage and closes the ones still open. A cut
// value, a cut tag and anything after the root are dropped.
TEST(SettingsRecovery, WhatADamagedXmlTextStillHolds) {
  auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  struct Case {
    const char* what;
    std::vector<uint8_t> damaged;
    std::u16string recovered;
  } cases[] = {
      {"cut in a value", bytes("<xml><t><A>1</A><B>23"), u"<xml><t><A>1</A></t></xml>"},
      {"cut in a tag", bytes("<xml><t><A>1</A></t><t2><B"), u"<xml><t><A>1</A></t></xml>"},
      {"an end tag lost in the middle", bytes("<xml><t><A>1<B>2</B></t></xml>"),
       u"<xml><t><A><B>2</B></A></t></xml>"},
      {"another element after the document", bytes("<xml><A>1</A></xml><junk>2</junk>"),
       u"<xml><A>1</A></xml>"},
      {"references and CDATA", bytes("<xml><A>a &amp; b &#x41;&#66; &bogus;</A><B><![CDATA[<x>]]></B>"),
       u"<xml><A>a &amp; b AB &amp;bogus;</A><B>&lt;x&gt;</B></xml>"},
      {"comments, declarations, a stray <", bytes("<?xml version=\"1.0\"?><!-- c --><xml>< <A>1</A>"),
       u"<xml><A>1</A></xml>"},
      {"UTF-16 with its byte-order mark", {0xFF, 0xFE, '<', 0, 'x', 0, '>', 0, '<', 0, 'A', 0, '>', 0,
                                           0xFC, 0, '<', 0, '/', 0, 'A', 0, '>', 0, '<', 0},
       u"<x><A>\u00FC</A></x>"},
      {"nothing whole", bytes("<xml"), u""},
      {"only a cut value", bytes("<A>12"), u""},
      {"no XML at all", bytes("\0\0\0\0"), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf16ToUtf8(RecoverXmlText(c.damaged)), Utf16ToUtf8(c.recovered));
  }
}

// The facts pile up case by case, so each later mode shows that it takes precedence over the
// earlier ones: U3, then PortableApps, then Portable, then Normal.
TEST(SettingsFolders, EachModeHasItsFolders) {
  SettingsFacts facts;
  facts.programFolder = u"X:\\Suite\\App\\Prog\\";
  facts.applicationDataFolder = [] {
    return std::u16string(u"C:\\Users\\u\\AppData\\Roaming\\Tavolix\\");
  };
  facts.longTempFolder = u"C:\\Users\\u\\Temp";
  SettingsFolders f = ChooseSettingsFolders(facts);
  EXPECT_EQ(f.mode, SettingsMode::Normal);
  EXPECT_EQ(f.settingsFolder, u"C:\\Users\\u\\AppData\\Roaming\\Tavolix\\");
  // The temp folder is the long temp path plus a backslash and TavolixTemp.
  EXPECT_EQ(f.tempFolder, u"C:\\Users\\u\\Temp\\TavolixTemp\\");
  facts.applicationDataFolder = [] { return std::u16string(); };
  // An empty application data folder gives an empty settings folder.
  EXPECT_EQ(ChooseSettingsFolders(facts).settingsFolder, u"") << "the current folder";

  facts.removableDrive = true;
  f = ChooseSettingsFolders(facts);
  EXPECT_EQ(f.mode, SettingsMode::Portable);
  EXPECT_EQ(f.settingsFolder, u"X:\\Suite\\App\\Prog\\");
  EXPECT_EQ(f.tempFolder, u"X:\\Suite\\App\\Prog\\TavolixTemp\\");

  facts.portableAppsArgument = true;
  f = ChooseSettingsFolders(facts);
  EXPECT_EQ(f.mode, SettingsMode::PortableApps);
  EXPECT_EQ(f.settingsFolder, u"X:\\Suite\\Data\\");
  EXPECT_EQ(f.tempFolder, u"X:\\Suite\\Data\\TavolixTemp\\");

  facts.u3DeviceSerial = u"";
  // An empty serial counts as unset, so the mode stays PortableApps.
  EXPECT_EQ(ChooseSettingsFolders(facts).mode, SettingsMode::PortableApps) << "empty: not set";
  facts.u3DeviceSerial = u"1234";
  facts.u3AppDataPath = u"U:\\data";
  f = ChooseSettingsFolders(facts);
  EXPECT_EQ(f.mode, SettingsMode::U3);
  // A missing trailing backslash is added, and an existing one is not doubled.
  EXPECT_EQ(f.settingsFolder, u"U:\\data\\") << "config.xml goes into the folder";
  EXPECT_EQ(f.tempFolder, u"U:\\data\\TavolixTemp\\");
  facts.u3AppDataPath = u"U:\\data\\";
  f = ChooseSettingsFolders(facts);
  EXPECT_EQ(f.settingsFolder, u"U:\\data\\");
  EXPECT_EQ(f.tempFolder, u"U:\\data\\TavolixTemp\\");
}

TEST(SettingsFile, LastDocumentIsNotWrittenForADocumentInTheExportFolder) {
  struct Case {
    std::u16string document, exportPath;
    bool written;
  } cases[] = {
      {u"C:\\Export\\m.tvx", u"C:\\Export\\", false},
      {u"C:\\Export\\m.tvx", u"C:\\Export", false},
      {u"c:\\export\\m.tvx", u"C:\\EXPORT", false},
      {u"C:\\Export\\Sub\\m.tvx", u"C:\\Export", true},
      {u"C:\\\u00C4rger\\m.tvx", u"C:\\\u00E4rger", false},
      {u"C:\\m.tvx", u"C:\\Export", true},
      {u"C:\\Macros\\m.tvx", u"", true},
      {u"", u"", false},  // nothing named: the stored value stays
      {u"", u"C:\\Export", true},
  };
  // Only a document directly in the export folder is not written. The match ignores case,
  // non-ASCII letters included, and a trailing backslash on the folder. A subfolder, or an empty
  // export path, is written. An empty document name is written only when an export path is set.
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.document + u" in " + c.exportPath));
    EXPECT_EQ(ShouldWriteLastDocument(c.document, c.exportPath), c.written);
  }
}

TEST(MainWindowPlacement, StoredBoundsAreCheckedAgainstTheDesktop) {
  PlacementInput in;
  in.primaryMonitor = {0, 0, 1920, 1080};
  in.virtualDesktop = {-1280, 0, 1920, 1080};  // a second monitor left of the primary
  TSettings s;
  // A new user gets 820x600 centred on the primary monitor: (1920 - 820) / 2 = 550 and (1080 -
  // 600) / 2 = 240.
  EXPECT_EQ(PlaceMainWindow(s, in), (PlacementRect{550, 240, 1370, 840})) << "a new user";
  in.dpi = 144;
  // At 144 dpi the width scales by 1.5: 820 becomes 1230.
  EXPECT_EQ(PlaceMainWindow(s, in).Width(), 1230);
  in.dpi = 96;
  in.primaryMonitor = {0, 0, 800, 600};
  // The width is capped at the monitor's 800.
  EXPECT_EQ(PlaceMainWindow(s, in).Width(), 800) << "a narrow monitor";
  in.primaryMonitor = {0, 0, 1920, 1080};

  s.Left = -1200;
  s.Top = 100;
  s.Width = 100;
  s.Height = 2000;
  PlacementRect r = PlaceMainWindow(s, in);
  EXPECT_EQ(r.left, -1200) << "on the left monitor";
  // Left -1200 lies inside the desktop, which reaches to -1280, so it is kept. The width is raised
  // to 600, and the height of 2000 stays.
  EXPECT_EQ(r.Width(), 600) << "raised to the minimum";
  EXPECT_EQ(r.Height(), 2000);
  EXPECT_EQ(r.top, (1080 - 600) / 2) << "too tall to fit from there: the designed top";
  s.Left = -2000;
  // A left edge outside the desktop falls back to the centred 550.
  EXPECT_EQ(PlaceMainWindow(s, in).left, 550) << "outside the desktop";
}

TEST(RecentFiles, TheLastDocumentComesFirstAndGoneFilesGo) {
  // Empty entries between the separators are dropped, so four fields give three entries.
  std::vector<std::u16string> recent = SplitRecent(u"C:\\a.tvx||C:\\gone.tvx|C:\\B.tvx");
  ASSERT_EQ(recent.size(), 3u);
  auto exists = [](const std::u16string& f) { return f != u"C:\\gone.tvx"; };
  // B is already listed under another case, so it keeps its stored spelling and its place. The
  // gone file is removed.
  PrepareRecentFiles(recent, u"c:\\b.TVX", exists, 20);
  EXPECT_EQ(JoinRecent(recent), u"C:\\a.tvx|C:\\B.tvx") << "already there, whatever the case";
  // A new file goes in front, and the limit of 2 then drops the last entry.
  PrepareRecentFiles(recent, u"C:\\new.tvx", exists, 2);
  EXPECT_EQ(JoinRecent(recent), u"C:\\new.tvx|C:\\a.tvx");
}

// A file's name differs from a recent entry only in the case of its letters, of any script:
// the same file, one entry.
TEST(RecentFiles, TheLastDocumentInAnotherCaseIsNoSecondEntry) {
  struct Case {
    std::u16string stored, last;
    size_t entries;
  } cases[] = {
      {u"C:\\m\\\u00C4rger.tvx", u"C:\\m\\\u00E4rger.tvx", 1},
      {u"C:\\\u00C9t\u00E9\\x.tvx", u"c:\\\u00E9T\u00C9\\X.TVX", 1},
      {u"C:\\\u0394\u043B\u0161.tvx", u"C:\\\u03B4\u041B\u0160.tvx", 1},
      {u"C:\\m\\\u00C4rger.tvx", u"C:\\m\\Arger.tvx", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.stored + u" and " + c.last));
    std::vector<std::u16string> recent{c.stored};
    // Case is compared beyond ASCII, in Latin, Greek and Cyrillic. Ä and A are different letters,
    // so they make a second entry. The new name goes in front, leaving the stored one last.
    PrepareRecentFiles(recent, c.last, [](const std::u16string&) { return true; }, 20);
    EXPECT_EQ(recent.size(), c.entries);
    EXPECT_EQ(recent.back(), c.stored);
  }
}

TEST(MouseSensitivity, TheBarMapsToTheMoveInterval) {
  // The bar has 40 positions: an interval of 200 sits at 36, which reads as 36 / 40 = 90%, and
  // position 1 maps to 1950.
  EXPECT_EQ(MouseSensePosition(200), 36);
  EXPECT_EQ(MouseSensePercent(36), u"90%");
  EXPECT_EQ(MouseSenseInterval(36), 200);
  EXPECT_EQ(MouseSenseInterval(1), 1950);
  // Intervals beyond the range clamp to the ends of the bar: 5000 to position 1, and 0 to position
  // 40.
  EXPECT_EQ(MouseSensePosition(5000), 1) << "kept on the bar";
  EXPECT_EQ(MouseSensePosition(0), 40);
}

}  // namespace
}  // namespace tv
