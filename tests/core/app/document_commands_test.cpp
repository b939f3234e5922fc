/*
 * Tests DocumentCommands, which opens, saves, clears and remembers macro documents for an App. It
 * runs against a MemoryFileSystem, fake file dialogs and a main window that answers message boxes
 * from a queue. Test files are written by WriteMacroFile through the fixture and then patched at
 * fixed offsets to make newer, older, cut-short or moved-desktop files. Tests go through
 * app.Commands where a command's enabled state and Execute matter. They call the DocumentCommands
 * methods directly for the open, save, recovery and recent-file rules.
 */
#include "app/document_commands.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/version.h"
#include "fake_main_window.h"
#include "i18n/default_texts.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "macro/byte_stream.h"
#include "platform/memory_file_system.h"
#include "util/text.h"

namespace tv {
namespace {

// The desktop the fixture reports as current. A written header holds its first two values, 2 and
// -1280, at offsets 8 and 12.
constexpr VirtualDesktop kDesktop{2, -1280, 0, 1920, 1080};

struct AnsweringWindow : testing::FakeMainWindow {
  std::deque<int> answers;  // the user's answers to the next boxes; OK/No when none is left
  // Records every box and returns the next queued answer. With the queue empty, a yes/no box gets
  // No and any other box OK, so an unqueued question is declined.
  int ShowMessage(const std::u16string& text, const std::u16string& cap, uint32_t flags) override {
    messages.push_back({text, cap, flags});
    if (answers.empty()) return (flags & mb::kYesNo) ? mb::kIdNo : mb::kIdOk;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Records each request and returns the next queued answer. An empty queue or a queued nullopt acts
// as the user cancelling.
struct FakeDialogs : FileDialogs {
  std::vector<FileDialogRequest> requests;
  std::deque<std::optional<std::u16string>> answers;
  std::optional<std::u16string> ShowFileDialog(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

class DocumentCommandsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so window, fs and dialogs exist before app and
  // commands take them, and doc binds to app.Document last.
  DocumentCommandsTest()
      : app(window), commands(app, fs, dialogs, Environment()), doc(app.Document) {
    fs.AddFolder(u"C:\\m");
    fs.AddFolder(u"C:\\other");
  }

  // The lambdas capture this and read desktop and recoveryFile on each call, so a test can change
  // those fields after the commands are built. nowText is fixed so that the proposed file name is
  // predictable.
  DocumentEnvironment Environment() {
    DocumentEnvironment env;
    env.currentDesktop = [this] { return desktop; };
    env.nowText = [] { return std::u16string(u"3/21/2024 2:05:33 PM"); };
    env.openUrl = [this](const std::u16string& url) { openedUrls.push_back(url); };
    env.text = [](int n) { return DefaultText(n); };
    env.recoveryFile = [this] { return recoveryFile; };
    return env;
  }

  // A file as this program writes it on this desktop.
  std::vector<uint8_t> FileWith(std::vector<TMacroAction> actions, MacroFileHeader h = {}) {
    // Both fields are overwritten whatever the caller passed, so every test file looks written by
    // this version on the current desktop until its bytes are patched.
    h.writerVersion = ProgramVersionNumber();
    h.desktop = desktop;
    // Each action is copied into an owned list in the form WriteMacroFile is given.
    std::vector<std::unique_ptr<TMacroAction>> list;
    for (auto& a : actions) {
      list.push_back(std::make_unique<TMacroAction>());
      list.back()->Assign(a);
    }
    BufferOutputFile out;
    WriteMacroFile(out, h, list);
    return out.bytes;
  }

  // A left click with fParam3 set to x, so clicks with different x stay distinguishable when whole
  // files are compared.
  TMacroAction Click(int32_t x) {
    TMacroAction a(atClick);
    a.fParam1 = kButtonLeft;
    a.fParam3 = x;
    return a;
  }

  // Numbers the clicks from 0 on every call, so AddActions(2) followed by AddActions(1) gives 0,
  // 1, 0. The document is then marked modified.
  void AddActions(int n) {
    for (int i = 0; i < n; ++i) doc.AppendAction(std::make_unique<TMacroAction>(Click(i)));
    doc.SetModified(true);
  }

  std::vector<std::u16string> MessageTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& m : window.messages) texts.push_back(m.text);
    return texts;
  }

  AnsweringWindow window;
  MemoryFileSystem fs;
  FakeDialogs dialogs;
  VirtualDesktop desktop = kDesktop;
  std::vector<std::u16string> openedUrls;
  std::u16string recoveryFile = u"C:\\cfg\\Recovered.tvx";
  App app;
  DocumentCommands commands;
  MacroDocument& doc;
};

// Opening takes the header's speed, filters, path mode and repeat count and leaves the document
// unmodified. Saving it unchanged must reproduce the file byte for byte. The file is removed
// before Save so the comparison proves Save wrote it, and no dialog appears because the document
// has a name.
TEST_F(DocumentCommandsTest, OpenThenSaveUnchangedGivesTheSameBytes) {
  MacroFileHeader h;
  h.speed = 300;
  h.showSleeps = 0;
  h.saveMousePath = 0;
  h.pathMode = pmLinear;
  h.docRepeatCount = 4;
  TMacroAction focus(atFocusWindow);
  focus.fText = u"app.exe|Title|Class";
  focus.fComment = u"first";
  auto bytes = FileWith({Click(5), focus, TMacroAction(atSleep)}, h);
  fs.SetFile(u"C:\\m\\a.tvx", bytes);

  commands.OpenDocument(u"C:\\m\\a.tvx");
  ASSERT_EQ(doc.Count(), 3u);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\a.tvx");
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.Speed(), 300);
  EXPECT_FALSE(doc.ShowSleeps());
  EXPECT_TRUE(doc.ShowMouseClicks());
  EXPECT_EQ(doc.PathMode(), pmLinear);
  EXPECT_EQ(doc.DocRepeatCount(), 4);
  EXPECT_FALSE(doc.SaveMousePath);
  EXPECT_FALSE(commands.fDefSaveMousePath);  // the file's option becomes the default
  EXPECT_EQ(doc.RelativeOffset, TPoint{});

  fs.RemoveFile(u"C:\\m\\a.tvx");
  doc.SetModified(true);
  EXPECT_TRUE(app.Commands.Execute(CmdId::SaveAct));
  ASSERT_NE(fs.File(u"C:\\m\\a.tvx"), nullptr);
  EXPECT_EQ(*fs.File(u"C:\\m\\a.tvx"), bytes);
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_FALSE(doc.Modified());
}

// A nameless document makes Save ask through the save dialog. The proposed name is
// ProposedMacroName filled with nowText and passed through SafeFileName, so it holds no '/' or
// ':'. Afterwards the caption shows the name without folder and extension, and Save is disabled
// again because the document is no longer modified.
TEST_F(DocumentCommandsTest, SavingANewDocumentAsksForANameAndWritesThere) {
  AddActions(1);
  dialogs.answers.push_back(u"C:\\m\\new.tvx");
  app.Refresh();
  EXPECT_TRUE(app.Commands[CmdId::SaveAct].enabled);
  EXPECT_TRUE(app.Commands.Execute(CmdId::SaveAct));

  ASSERT_EQ(dialogs.requests.size(), 1u);
  const auto& r = dialogs.requests[0];
  EXPECT_EQ(r.kind, FileDialogRequest::Kind::Save);
  EXPECT_EQ(r.title, DefaultText(txt::SaveMacroTitle));
  EXPECT_EQ(r.filter, DefaultText(txt::MacroFileFilter));
  EXPECT_EQ(r.defaultExtension, u"tvx");
  EXPECT_EQ(r.fileName, SafeFileName(FormatUiText(DefaultText(txt::ProposedMacroName),
                                                  {u"3/21/2024 2:05:33 PM"})));
  EXPECT_EQ(r.fileName.find_first_of(u"/:"), std::u16string::npos);

  const auto* file = fs.File(u"C:\\m\\new.tvx");
  ASSERT_NE(file, nullptr);
  // The file for one action must be 52 + 40 bytes. Offset 0 holds this version's number and
  // offsets 8 and 12 the first two desktop values.
  ASSERT_EQ(file->size(), 52u + 40u);
  EXPECT_EQ(GetInt32(file->data()), ProgramVersionNumber());
  EXPECT_EQ(GetInt32(file->data() + 4), 1000031);
  EXPECT_EQ(GetInt32(file->data() + 8), 2);
  EXPECT_EQ(GetInt32(file->data() + 12), -1280);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\new.tvx");
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(window.caption, u"Tavolix " + ToU16(ProgramVersionText()) + u" - new");
  EXPECT_FALSE(app.Commands[CmdId::SaveAct].enabled);
}

// Save As proposes the current name without folder and starts in the current folder. Execute still
// returns true when the dialog is cancelled, since it reports only that the command ran, and no
// commit reaches the file system. A completed Save As moves the old name into RecentFiles.
TEST_F(DocumentCommandsTest, SaveAsProposesTheCurrentNameAndCancelWritesNothing) {
  fs.SetFile(u"C:\\m\\report.tvx", FileWith({Click(1)}));
  commands.OpenDocument(u"C:\\m\\report.tvx");
  dialogs.answers.push_back(std::nullopt);
  EXPECT_TRUE(app.Commands.Execute(CmdId::SaveAsAct));
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].title, DefaultText(txt::SaveMacroAsTitle));
  EXPECT_EQ(dialogs.requests[0].fileName, u"report.tvx");
  EXPECT_EQ(dialogs.requests[0].initialFolder, u"C:\\m");
  EXPECT_EQ(fs.commits, 0);

  dialogs.answers.push_back(u"C:\\other\\copy.tvx");
  app.Commands.Execute(CmdId::SaveAsAct);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\other\\copy.tvx");
  EXPECT_EQ(commands.RecentFiles, std::vector<std::u16string>{u"C:\\m\\report.tvx"});
}

// A document without actions is never written: WriteDocument returns true, no file appears and the
// document stays modified. Yet Save and Save As are disabled and the caption has no star.
TEST_F(DocumentCommandsTest, SavingAnEmptyDocumentWritesNothing) {
  doc.SetCurrentFileName(u"C:\\m\\e.tvx");
  doc.SetModified(true);
  EXPECT_TRUE(commands.WriteDocument(u"C:\\m\\e.tvx", false));
  EXPECT_EQ(fs.File(u"C:\\m\\e.tvx"), nullptr);
  EXPECT_TRUE(doc.Modified());
  app.Refresh();
  EXPECT_FALSE(app.Commands[CmdId::SaveAct].enabled);
  EXPECT_FALSE(app.Commands[CmdId::SaveAsAct].enabled);
  EXPECT_EQ(window.caption.back(), u'e');  // no "*" for an empty document
}

// Each failure must leave the target's old bytes and keep the document modified. It must also
// leave no output open and show one error box naming the file, the system's reason and that it was
// not saved.
TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheOldFileAndTheModifiedDocument) {
  const std::vector<uint8_t> old = {1, 2, 3};
  struct Case {
    const char* name;
    std::u16string target;
    std::function<void(MemoryFileSystem&)> arrange;
    std::u16string reason;
  } cases[] = {
      {"read-only", u"C:\\m\\ro.tvx",
       [](MemoryFileSystem& f) { f.SetReadOnly(u"C:\\m\\ro.tvx", true); }, u"read-only"},
      {"missing folder", u"C:\\gone\\x.tvx", [](MemoryFileSystem&) {}, u"cannot find the path"},
      {"disk full", u"C:\\m\\full.tvx", [](MemoryFileSystem& f) { f.freeSpace = 100; },
       u"not enough space"},
  };
  AddActions(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.messages.clear();
    // freeSpace is reset before each case, so only the disk-full case limits space.
    fs.freeSpace.reset();
    fs.SetFile(c.target, old);
    c.arrange(fs);
    doc.SetCurrentFileName(c.target);
    doc.SetModified(true);
    // Execute reports only that the command ran, so a failed save shows as a false return or a
    // document that is still modified.
    EXPECT_FALSE(app.Commands.Execute(CmdId::SaveAct) && !doc.Modified());
    EXPECT_EQ(*fs.File(c.target), old);
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(fs.openOutputs, 0);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
    EXPECT_EQ(window.messages[0].flags & mb::kIconError, mb::kIconError);
    EXPECT_NE(window.messages[0].text.find(c.target), std::u16string::npos);
    EXPECT_NE(window.messages[0].text.find(c.reason), std::u16string::npos);
    EXPECT_NE(window.messages[0].text.find(u"not saved"), std::u16string::npos);
  }
}

// The name comparison ignores case, so reopening the current file does nothing, not even asking
// the save question for the modified document. An empty name or a missing file also leaves the
// document untouched.
TEST_F(DocumentCommandsTest, OpeningTheCurrentFileAgainDoesNothing) {
  fs.SetFile(u"C:\\m\\a.tvx", FileWith({Click(1)}));
  commands.OpenDocument(u"C:\\m\\a.tvx");
  doc.SetModified(true);
  commands.OpenDocument(u"c:\\M\\A.TVX");
  EXPECT_TRUE(window.messages.empty());  // not even the save question
  EXPECT_TRUE(doc.Modified());
  commands.OpenDocument(u"");
  commands.OpenDocument(u"C:\\m\\missing.tvx");  // a missing file: nothing happens either
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\a.tvx");
  EXPECT_EQ(doc.Count(), 1u);
}

// Each unreadable file shows one error box and leaves the open document, its name and RecentFiles
// unchanged. A value at offset 4 above this version offers a download of a newer version. Writing
// 1000030 at offset 0 gives FileTooOld. Three bytes are too short, and an unreadable file reports
// the system's sharing error.
TEST_F(DocumentCommandsTest, FilesThatCannotBeReadLeaveTheOpenDocument) {
  fs.SetFile(u"C:\\m\\keep.tvx", FileWith({Click(1), Click(2)}));
  commands.OpenDocument(u"C:\\m\\keep.tvx");

  auto newerBytes = FileWith({Click(3)});
  PutInt32(newerBytes.data() + 4, ProgramVersionNumber() + 1);
  auto oldBytes = FileWith({Click(3)});
  PutInt32(oldBytes.data(), 1000030);
  fs.SetFile(u"C:\\m\\newer.tvx", newerBytes);
  fs.SetFile(u"C:\\m\\old.tvx", oldBytes);
  fs.SetFile(u"C:\\m\\stub.tvx", {1, 2, 3});
  fs.SetFile(u"C:\\m\\locked.tvx", FileWith({Click(3)}));
  fs.unreadable.insert(u"C:\\m\\locked.tvx");

  struct Case {
    std::u16string file;
    std::u16string text;
    uint32_t flags;
  } cases[] = {
      {u"C:\\m\\newer.tvx",
       FormatUiText(DefaultText(txt::NewerVersionNeeded),
                    {ToU16(VersionTextFromNumber(ProgramVersionNumber() + 1)), u"C:\\m\\newer.tvx",
                     ToU16(ProgramVersionText())}),
       mb::kIconError | mb::kYesNo},
      {u"C:\\m\\old.tvx", DefaultText(txt::FileTooOld), mb::kIconError},
      {u"C:\\m\\stub.tvx",
       u"Cannot read file \"C:\\m\\stub.tvx\". It is too short to be a macro file.",
       mb::kIconError},
      {u"C:\\m\\locked.tvx",
       u"Cannot open file \"C:\\m\\locked.tvx\". The process cannot access the file because it is "
       u"being used by another process.",
       mb::kIconError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
    window.messages.clear();
    commands.OpenDocument(c.file);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, c.text);
    EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
    EXPECT_EQ(window.messages[0].flags, c.flags);
    EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\keep.tvx");
    EXPECT_EQ(doc.Count(), 2u);
    EXPECT_TRUE(commands.RecentFiles.empty());
  }
  EXPECT_TRUE(openedUrls.empty());  // "No" to the download offer
  // With a queued Yes, the newer-version box opens kDownloadPage through env.openUrl.
  window.answers.push_back(mb::kIdYes);
  commands.OpenDocument(u"C:\\m\\newer.tvx");
  EXPECT_EQ(openedUrls, std::vector<std::u16string>{kDownloadPage});
}

// Writing 5 at offset 28 while only three actions follow makes the file end early. The three
// actions read are opened, the document counts as unmodified, and an incomplete-file error is
// shown.
TEST_F(DocumentCommandsTest, AFileCutShortOpensWhatWasReadAndSaysSo) {
  auto bytes = FileWith({Click(1), Click(2), Click(3)});
  PutInt32(bytes.data() + 28, 5);
  fs.SetFile(u"C:\\m\\cut.tvx", bytes);
  commands.OpenDocument(u"C:\\m\\cut.tvx");
  EXPECT_EQ(doc.Count(), 3u);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\cut.tvx");
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::FileIncomplete)});
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
}

// Storing -1000 as the left edge against the current -1280 gives a warning and a RelativeOffset x
// of -1280 - (-1000) = -280. A file in relative mouse mode does not warn. -silent suppresses the
// warning but still opens the file.
TEST_F(DocumentCommandsTest, ADifferentDesktopWarnsUnlessRelativeOrSilent) {
  auto bytes = FileWith({Click(1)});
  PutInt32(bytes.data() + 12, -1000);  // stored left differs
  MacroFileHeader relative;
  relative.relativeMouseMove = 1;
  auto relBytes = FileWith({Click(1)}, relative);
  PutInt32(relBytes.data() + 12, -1000);
  fs.SetFile(u"C:\\m\\moved.tvx", bytes);
  fs.SetFile(u"C:\\m\\rel.tvx", relBytes);

  commands.OpenDocument(u"C:\\m\\moved.tvx");
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::OtherScreenLayout)});
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::WarningCaption));
  EXPECT_EQ(window.messages[0].flags & 0xF0, mb::kIconWarning);
  EXPECT_EQ(doc.RelativeOffset, (TPoint{-280, 0}));
  EXPECT_EQ(doc.Count(), 1u);

  window.messages.clear();
  commands.OpenDocument(u"C:\\m\\rel.tvx");
  EXPECT_TRUE(window.messages.empty());

  window.messages.clear();
  app.CmdExtraData |= kSwSilent;
  commands.OpenDocument(u"C:\\m\\moved.tvx");
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\moved.tvx");
}

// The save question comes only for a modified document with actions. No drops the changes and the
// command goes on. Yes saves first, and the command goes on only if the save succeeds.
TEST_F(DocumentCommandsTest, TheSaveQuestion) {
  fs.SetFile(u"C:\\m\\next.tvx", FileWith({Click(9)}));
  // No: the changes are dropped and the command goes on.
  AddActions(2);
  commands.OpenDocument(u"C:\\m\\next.tvx");
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::SaveChangesQuestion)});
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::QuestionCaption));
  EXPECT_EQ(window.messages[0].flags, mb::kIconQuestion | mb::kYesNo);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\next.tvx");

  // Yes: saved first (here through the save dialog), then the command goes on.
  app.Commands.Execute(CmdId::NewAct);
  AddActions(2);
  window.messages.clear();
  window.answers = {mb::kIdYes};
  dialogs.answers.push_back(u"C:\\m\\kept.tvx");
  commands.OpenDocument(u"C:\\m\\next.tvx");
  ASSERT_NE(fs.File(u"C:\\m\\kept.tvx"), nullptr);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\next.tvx");

  // Yes, but the save does not happen (dialog cancelled, or the write fails): the document stays.
  app.Commands.Execute(CmdId::NewAct);
  AddActions(2);
  // No dialog answer is queued, so Yes leads to a cancelled save dialog and the open is abandoned.
  window.answers = {mb::kIdYes};
  commands.OpenDocument(u"C:\\m\\next.tvx");
  EXPECT_EQ(doc.Count(), 2u);
  EXPECT_TRUE(doc.Modified());
  // With a read-only current name, Yes tries to write there and fails, so New is abandoned. The
  // error box that follows gets the default OK.
  doc.SetCurrentFileName(u"C:\\m\\ro.tvx");
  fs.SetReadOnly(u"C:\\m\\ro.tvx", true);
  window.answers = {mb::kIdYes};
  app.Commands.Execute(CmdId::NewAct);
  EXPECT_EQ(doc.Count(), 2u);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\ro.tvx");

  // An empty document never asks, even when its options were changed.
  commands.ClearDocument();
  doc.SetSpeed(10);
  window.messages.clear();
  app.Commands.Execute(CmdId::NewAct);
  EXPECT_TRUE(window.messages.empty());
}

// The program's end: where it may ask, the save question; where it may not (-silent, an end
// asked for without questions), the changes go to the recovery file and the document stays as it
// was; with nothing changed, neither.
TEST_F(DocumentCommandsTest, UnsavedWorkIsKeptWhenTheProgramEnds) {
  // The recovery folder is added because writing into a missing folder fails, as the save-failure
  // cases show.
  fs.AddFolder(u"C:\\cfg");
  AddActions(2);
  doc.SetCurrentFileName(u"C:\\m\\a.tvx");
  window.answers = {mb::kIdYes};
  // With questions allowed, Yes saves to the document's own name and no recovery file is written.
  EXPECT_TRUE(commands.KeepUnsavedWork(true));
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::SaveChangesQuestion)});
  ASSERT_NE(fs.File(u"C:\\m\\a.tvx"), nullptr);
  EXPECT_EQ(fs.File(u"C:\\cfg\\Recovered.tvx"), nullptr);

  AddActions(1);
  window.messages.clear();
  // Without questions, the document goes to the recovery file as it stands: the bytes equal
  // FileWith of clicks 0, 1, 0. Its name and modified flag stay as they were.
  EXPECT_TRUE(commands.KeepUnsavedWork(false));
  EXPECT_TRUE(window.messages.empty());
  const auto* kept = fs.File(u"C:\\cfg\\Recovered.tvx");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, FileWith({Click(0), Click(1), Click(0)}));
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\a.tvx");
  EXPECT_TRUE(doc.Modified());

  // -silent overrides the permission to ask, so the recovery file is written again without a box.
  app.CmdExtraData |= kSwSilent;
  fs.RemoveFile(u"C:\\cfg\\Recovered.tvx");
  EXPECT_TRUE(commands.KeepUnsavedWork(true));
  EXPECT_TRUE(window.messages.empty());
  EXPECT_NE(fs.File(u"C:\\cfg\\Recovered.tvx"), nullptr);

  // After a successful write the document is unmodified, so KeepUnsavedWork writes nothing.
  commands.WriteDocument(u"C:\\m\\a.tvx", false);
  fs.RemoveFile(u"C:\\cfg\\Recovered.tvx");
  EXPECT_TRUE(commands.KeepUnsavedWork(false));
  EXPECT_EQ(fs.File(u"C:\\cfg\\Recovered.tvx"), nullptr) << "nothing was changed";
}

// New keeps the repeat count, path mode and relative mouse mode. It resets speed to 100, the
// filters to kDefaultActiveActions and SaveMousePath to fDefSaveMousePath, and moves the old name
// into RecentFiles.
TEST_F(DocumentCommandsTest, NewKeepsRepeatPathAndRelativeAndResetsTheRest) {
  fs.SetFile(u"C:\\m\\a.tvx", FileWith({Click(1)}));
  commands.OpenDocument(u"C:\\m\\a.tvx");
  doc.SetSpeed(40);
  doc.SetDocRepeatCount(9);
  doc.SetPathMode(pmCurve);
  doc.RelativeMouseMove = true;
  doc.SetShowSleeps(false);
  doc.SaveMousePath = false;
  commands.fDefSaveMousePath = true;
  window.answers = {mb::kIdNo};
  app.Commands.Execute(CmdId::NewAct);
  EXPECT_TRUE(doc.IsEmpty());
  EXPECT_EQ(doc.Speed(), 100);
  EXPECT_EQ(doc.ActiveActions(), kDefaultActiveActions);
  EXPECT_TRUE(doc.SaveMousePath);
  EXPECT_EQ(doc.DocRepeatCount(), 9);
  EXPECT_EQ(doc.PathMode(), pmCurve);
  EXPECT_TRUE(doc.RelativeMouseMove);
  EXPECT_TRUE(doc.CurrentFileName().empty());
  EXPECT_EQ(commands.RecentFiles, std::vector<std::u16string>{u"C:\\m\\a.tvx"});
  EXPECT_EQ(window.caption, u"Tavolix " + ToU16(ProgramVersionText()));
}

// UpdateRecentFiles takes the name being left and the name now current. The left name goes to the
// front, the current one is removed, names compare without case, and no name is listed twice.
// Names inside ExportPath are skipped, also without case. The list keeps at most kMaxRecentFiles
// entries, newest first, so after 30 more names the front is 29.
TEST_F(DocumentCommandsTest, RecentFilesNewestFirstWithoutTheCurrentOrExchangeFolder) {
  commands.UpdateRecentFiles(u"C:\\m\\a.tvx", u"C:\\m\\b.tvx");
  commands.UpdateRecentFiles(u"C:\\m\\b.tvx", u"C:\\m\\c.tvx");
  commands.UpdateRecentFiles(u"C:\\m\\c.tvx", u"c:\\M\\A.tvx");  // back to a: out of the list
  EXPECT_EQ(commands.RecentFiles, (std::vector<std::u16string>{u"C:\\m\\c.tvx", u"C:\\m\\b.tvx"}));
  commands.UpdateRecentFiles(u"C:\\M\\B.TVX", {});  // moves to the front, not twice
  EXPECT_EQ(commands.RecentFiles, (std::vector<std::u16string>{u"C:\\M\\B.TVX", u"C:\\m\\c.tvx"}));

  app.ExportPath = u"C:\\Exchange\\";
  commands.UpdateRecentFiles(u"c:\\exchange\\t.tvx", {});
  EXPECT_EQ(commands.RecentFiles.size(), 2u);
  for (int i = 0; i < 30; ++i)
    commands.UpdateRecentFiles(u"C:\\m\\" + ToU16(std::to_string(i)), {});
  EXPECT_EQ(commands.RecentFiles.size(), kMaxRecentFiles);
  EXPECT_EQ(commands.RecentFiles.front(), u"C:\\m\\29");
}

// OpenStartDocument opens CommandLineFile, and the caption then names it. The raw record below is
// C:\m\fwd.tvx in UTF-16LE plus a NUL unit, as a second start sends it with -load=.
TEST_F(DocumentCommandsTest, StartDocumentAndForwardedOpen) {
  fs.SetFile(u"C:\\m\\start.tvx", FileWith({Click(1)}));
  app.CommandLineFile = u"C:\\m\\start.tvx";
  commands.OpenStartDocument();
  EXPECT_EQ(doc.Count(), 1u);
  EXPECT_EQ(window.caption, u"Tavolix " + ToU16(ProgramVersionText()) + u" - start");

  // A second start forwards -load=: the running instance opens the file.
  fs.SetFile(u"C:\\m\\fwd.tvx", FileWith({Click(1), Click(2)}));
  uint8_t text[] = {'C', 0,   ':', 0,   '\\', 0,   'm', 0,   '\\', 0,   'f', 0, 'w',
                    0,   'd', 0,   '.', 0,    't', 0,   'v', 0,    'x', 0,   0, 0};
  ASSERT_TRUE(app.OnCopyData(kCmdOpen, text, sizeof(text), kSwLoad));
  app.OnForwardCmd(kCmdOpen);
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\m\\fwd.tvx");
  EXPECT_EQ(doc.Count(), 2u);

  // A named file that does not exist: the empty document keeps the name and Save writes there.
  App other(window);
  DocumentCommands otherCommands(other, fs, dialogs, Environment());
  // A fresh App and DocumentCommands with nothing open. The missing start file leaves an empty
  // document that keeps the name, and Save then writes there without a dialog.
  other.CommandLineFile = u"C:\\m\\later.tvx";
  otherCommands.OpenStartDocument();
  EXPECT_TRUE(other.Document.IsEmpty());
  EXPECT_EQ(other.Document.CurrentFileName(), u"C:\\m\\later.tvx");
  other.Document.AppendAction(std::make_unique<TMacroAction>(Click(1)));
  other.Document.SetModified(true);
  EXPECT_TRUE(otherCommands.SaveActExecute());
  EXPECT_NE(fs.File(u"C:\\m\\later.tvx"), nullptr);
}

// With -exportexit pending, a document opened through the Open dialog is marked ShouldExport.
TEST_F(DocumentCommandsTest, OpenCommandUsesTheOpenDialogAndMarksExportWithExportExit) {
  fs.SetFile(u"C:\\m\\a.tvx", FileWith({Click(1)}));
  app.CmdExtraData = kSwExportExit;
  dialogs.answers.push_back(u"C:\\m\\a.tvx");
  app.Commands.Execute(CmdId::OpenAct);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].kind, FileDialogRequest::Kind::Open);
  EXPECT_EQ(dialogs.requests[0].title, DefaultText(txt::OpenMacroTitle));
  EXPECT_EQ(dialogs.requests[0].defaultExtension, u"tvx");
  EXPECT_EQ(doc.Count(), 1u);
  EXPECT_TRUE(doc.ShouldExport);
}

// Command states follow document changes without another Refresh. Save needs a modified document,
// and Save As needs actions. Export stays disabled until a handler is bound, and it is enabled
// once a handler is bound and the document is modified. With nothing loaded, only New, Open and
// Import are enabled.
TEST_F(DocumentCommandsTest, CommandStates) {
  app.Refresh();
  for (CmdId id : {CmdId::SaveAct, CmdId::SaveAsAct, CmdId::ExportAct})
    EXPECT_FALSE(app.Commands[id].enabled);
  for (CmdId id : {CmdId::NewAct, CmdId::OpenAct, CmdId::ImportAct})
    EXPECT_TRUE(app.Commands[id].enabled);
  AddActions(1);
  doc.SetModified(false);
  EXPECT_FALSE(app.Commands[CmdId::SaveAct].enabled);
  EXPECT_TRUE(app.Commands[CmdId::SaveAsAct].enabled);
  EXPECT_FALSE(app.Commands[CmdId::ExportAct].enabled);  // nobody transfers yet
  Subscriptions bound;
  bound += app.Commands[CmdId::ExportAct].onExecute.Bind([] {});
  doc.SetModified(true);
  EXPECT_TRUE(app.Commands[CmdId::SaveAct].enabled);
  EXPECT_TRUE(app.Commands[CmdId::ExportAct].enabled);
  EXPECT_EQ(window.caption.back(), u'*');
}

// ShowSleeps flips the document's filter and its checked state, and it marks the document
// modified. ShowKeys stays unchecked after Execute. Flipping sleeps back restores
// kDefaultActiveActions.
TEST_F(DocumentCommandsTest, FilterCommandsFlipTheDocumentsViewFilter) {
  app.Refresh();
  EXPECT_TRUE(app.Commands[CmdId::ShowSleepsAct].checked);
  EXPECT_FALSE(app.Commands[CmdId::ShowKeysAct].checked);
  app.Commands.Execute(CmdId::ShowSleepsAct);
  EXPECT_FALSE(doc.ShowSleeps());
  EXPECT_FALSE(app.Commands[CmdId::ShowSleepsAct].checked);
  EXPECT_TRUE(doc.Modified());
  app.Commands.Execute(CmdId::ShowKeysAct);  // keys never come in
  EXPECT_FALSE(app.Commands[CmdId::ShowKeysAct].checked);
  app.Commands.Execute(CmdId::ShowSleepsAct);
  EXPECT_EQ(doc.ActiveActions(), kDefaultActiveActions);
}

// ':' and '|' become '-', and '/' and '\' become '_'; ?, *, ", > and < are dropped. Names are cut
// to 65 units. A surrogate pair that would cross the limit is dropped whole, so 64 'x' plus an
// emoji gives 64 units.
TEST(SafeFileName, ReplacesAndDropsWhatFileNamesCannotHold) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"Macro 21.03.2024 14:05:33", u"Macro 21.03.2024 14-05-33"},
      {u"Macro 3/21/2024 2:05:33 PM", u"Macro 3_21_2024 2-05-33 PM"},
      {u"a\\b|c?d*e\"f>g<h", u"a_b-cdefgh"},
      {std::u16string(70, u'x'), std::u16string(65, u'x')},
      {std::u16string(64, u'x') + u"😀", std::u16string(64, u'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out);
}

// Only the last dot of the name part marks the extension, so dots in folder names are kept.
// FolderOf returns no trailing separator, and an empty string for a bare name.
TEST(FileNames, FolderAndNameParts) {
  EXPECT_EQ(FileNameWithoutFolderAndExtension(u"C:\\a.b\\report.tvx"), u"report");
  EXPECT_EQ(FileNameWithoutFolderAndExtension(u"C:\\a.b\\noext"), u"noext");
  EXPECT_EQ(FileNameWithoutFolderAndExtension(u"/tmp/x.y.tvx"), u"x.y");
  EXPECT_EQ(FileNameWithoutFolder(u"C:\\m\\a.tvx"), u"a.tvx");
  EXPECT_EQ(FolderOf(u"C:\\m\\a.tvx"), u"C:\\m");
  EXPECT_EQ(FolderOf(u"a.tvx"), u"");
}

}  // namespace
}  // namespace tv
