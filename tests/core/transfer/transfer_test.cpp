/*
 * Tests the export command, which writes the current macro as a copy into a folder named by a
 * companion program and hands the file to it. The export also covers the name dialog, the version
 * gate, folder and name checks, the close question and the end of the program. AnsweringWindow
 * scripts the message-box answers, and FakeCompanion logs every port call in order. FakeCompanion
 * delivers the folder through app.OnCopyData from inside QueryExportPath, so App must accept that
 * record while its own query is still running. TransferTest builds the real App, DocumentCommands
 * and Transfer over these fakes and an in-memory file system.
 */
#include "transfer/transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "app/version.h"
#include "fake_main_window.h"
#include "fakes/quiet_ports.h"
#include "i18n/default_texts.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"
#include "transfer/export_names.h"
#include "util/text.h"

namespace tv {
namespace {

// ShowMessage logs each box and returns the next scripted answer. With the queue empty, a yes/no
// box is answered No and any other box OK, so an unscripted question is always declined.
struct AnsweringWindow : testing::FakeMainWindow {
  std::deque<int> answers;  // the user's answers to the next boxes; OK/No when none is left
  int ShowMessage(const std::u16string& text, const std::u16string& cap, uint32_t flags) override {
    messages.push_back({text, cap, flags});
    if (answers.empty()) return (flags & mb::kYesNo) ? mb::kIdNo : mb::kIdOk;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
};

using testing::NoDialogs;

// This is the handle FindCompanion returns on a class match; QueryVersion and SetForegroundWindow
// assert they receive it.
constexpr WindowHandle kCompanion = 0x4242;

// A companion program as the main window sees it through its messages. The folder answer is
// delivered the way Windows delivers it: as a code-4 record that reaches the main window while
// the path query is still being sent.
struct FakeCompanion : CompanionPort {
  explicit FakeCompanion(App& app, MemoryFileSystem& fs) : app(app), fs(fs) {}
  App& app;
  MemoryFileSystem& fs;

  std::u16string windowClass = kCompanionExpanderClass;  // empty: no companion runs
  int64_t version = kMinCompanionVersion;
  // When this is reset, QueryExportPath delivers nothing, and the export must see that no folder
  // arrived.
  std::optional<std::u16string> folderAnswer = u"C:\\In\\";
  uint32_t answerWParam = 0;  // what the companion puts in the record's wParam
  // SendTransferRecord returns this value. The tests use 1 as accepted, while 0 and -1 must
  // neither report nor end the program.
  int64_t accept = 1;
  bool installed = false;
  // When false, CreateFolders fails without registering the folder anywhere.
  bool creatable = true;
  std::deque<std::optional<std::u16string>> names;  // answers of the name dialog
  bool closing = false;

  // This is the ordered log the tests compare against whole expected sequences, such as two finds,
  // then version, mkdir, foreground and transfer.
  std::vector<std::string> calls;
  std::vector<std::u16string> transferred;
  std::vector<std::u16string> openedUrls;
  std::vector<std::u16string> notified;
  std::vector<std::u16string> nameDialogTexts;
  int endRequests = 0;

  // Only the single class held in windowClass is found. Setting it to the dialog class makes the
  // first lookup succeed; clearing it means no companion runs.
  WindowHandle FindCompanion(std::u16string_view cls) override {
    calls.push_back("find " + Utf16ToUtf8(cls));
    return cls == windowClass ? kCompanion : kNoWindow;
  }
  // The program must pass its own version number with the query.
  int64_t QueryVersion(WindowHandle w, int32_t own) override {
    EXPECT_EQ(w, kCompanion);
    EXPECT_EQ(own, ProgramVersionNumber());
    calls.push_back("version");
    return version;
  }
  // The record is built and fed to app.OnCopyData before this call returns, just as a synchronous
  // send would reach the main window. The EXPECT_TRUE requires App to accept it while the query is
  // pending.
  void QueryExportPath(WindowHandle) override {
    calls.push_back("pathquery");
    if (!folderAnswer) return;
    auto bytes = EncodeRecordText(*folderAnswer);
    EXPECT_TRUE(app.OnCopyData(kCmdExportPath, bytes.data(), static_cast<uint32_t>(bytes.size()),
                               answerWParam));
  }
  int64_t SendTransferRecord(WindowHandle, const std::u16string& file) override {
    calls.push_back("transfer");
    transferred.push_back(file);
    return accept;
  }
  void SetForegroundWindow(WindowHandle w) override {
    EXPECT_EQ(w, kCompanion);
    calls.push_back("foreground");
  }
  bool IsCompanionInstalled() override { return installed; }
  std::set<std::u16string> folders;
  bool FolderExists(const std::u16string& folder) override { return folders.count(folder) != 0; }
  bool CreateFolders(const std::u16string& folder) override {
    calls.push_back("mkdir " + Utf16ToUtf8(folder));
    if (!creatable) return false;
    std::u16string f = folder;
    if (!f.empty() && f.back() == u'\\') f.pop_back();
    fs.AddFolder(f);
    folders.insert(folder);
    return true;
  }
  // The three texts are kept for inspection. An empty queue answers as Cancel with nullopt, and a
  // queued empty string is a name the user typed.
  std::optional<std::u16string> AskMacroName(const std::u16string& caption,
                                             const std::u16string& prompt,
                                             const std::u16string& proposed) override {
    nameDialogTexts = {caption, prompt, proposed};
    calls.push_back("name");
    if (names.empty()) return std::nullopt;
    auto n = names.front();
    names.pop_front();
    return n;
  }
  void OpenUrl(const std::u16string& url) override { openedUrls.push_back(url); }
  void Notify(const std::u16string& text, const std::u16string&, uint32_t) override {
    notified.push_back(text);
  }
  bool IsClosing() override { return closing; }
  // This only counts requests, so the tests can check how often the export asked the program to
  // end.
  void EndProgram() override { ++endRequests; }
};

class TransferTest : public ::testing::Test {
 protected:
  TransferTest()
      : app(window),
        commands(app, fs, dialogs, Environment()),
        companion(app, fs),
        transfer(app, commands, companion, texts),
        doc(app.Document) {
    fs.AddFolder(u"C:\\Docs");
  }

  // A fixed 1920x1080 desktop and the built-in texts let DocumentCommands run without a screen or
  // language files.
  static DocumentEnvironment Environment() {
    DocumentEnvironment env;
    env.currentDesktop = [] { return VirtualDesktop{1, 0, 0, 1920, 1080}; };
    env.text = [](int n) { return DefaultText(n); };
    return env;
  }

  // A document of `n` clicks, saved as `file` (empty: never saved), modified or not.
  void MakeDocument(int n, const std::u16string& file, bool modified) {
    // Each click gets its index in fParam3, so the n actions differ from each other.
    for (int i = 0; i < n; ++i) {
      auto a = std::make_unique<TMacroAction>(atClick);
      a->fParam3 = i;
      doc.AppendAction(std::move(a));
    }
    // The name and modified flag are set after the actions are appended. Refresh then updates the
    // command states that the enabled test reads.
    doc.SetCurrentFileName(file);
    doc.SetModified(modified);
    app.Refresh();
  }

  // The actions of a written macro file.
  size_t ActionsIn(const std::u16string& file) {
    // This returns 0 when nothing was written, so a missing file and an empty macro give the same
    // count.
    const auto* bytes = fs.File(file);
    if (!bytes) return 0;
    MemoryInputFile in(bytes->data(), bytes->size());
    return ReadMacroFile(in, ProgramVersionNumber()).actions.size();
  }

  std::vector<std::u16string> MessageTexts() const {
    std::vector<std::u16string> out;
    for (const auto& m : window.messages) out.push_back(m.text);
    return out;
  }

  AnsweringWindow window;
  MemoryFileSystem fs;
  NoDialogs dialogs;
  DefaultTextSource texts;
  App app;
  DocumentCommands commands;
  FakeCompanion companion;
  Transfer transfer;
  MacroDocument& doc;
};

// ExportPath is preset here, so the log shows no path query. The folder is missing from
// companion.folders, so mkdir runs; the foreground call comes before the transfer. The file takes
// the document's base name, and the -exportexit switch leads to exactly one end request.
TEST_F(TransferTest, ASavedDocumentGoesToTheGivenFolderUnderItsNameAndExportExitEnds) {
  app.ExportPath = u"C:\\In\\";
  app.CmdExtraData = kSwExportExit;
  MakeDocument(3, u"C:\\Docs\\Walk.tvx", true);

  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);

  EXPECT_EQ(companion.calls,
            (std::vector<std::string>{"find TMacroDlgSV", "find TqltMWnd4", "version",
                                      "mkdir C:\\In\\", "foreground", "transfer"}));
  EXPECT_EQ(companion.transferred, std::vector<std::u16string>{u"C:\\In\\Walk.tvx"});
  EXPECT_EQ(ActionsIn(u"C:\\In\\Walk.tvx"), 3u);
  EXPECT_EQ(companion.endRequests, 1);
  EXPECT_TRUE(window.messages.empty());
  // A copy: the document keeps its file, its unsaved changes and the recent list.
  EXPECT_EQ(doc.CurrentFileName(), u"C:\\Docs\\Walk.tvx");
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(commands.RecentFiles.empty());
}

TEST_F(TransferTest, TheDialogCompanionIsPreferredAndTheResultDecidesTheEnd) {
  struct Case {
    const char* what;
    std::u16string cls;
    uint16_t switches;
    int64_t accept;
    bool closing;
    int ends;
  } cases[] = {
      {"dialog companion, accepted, -exportexit", kCompanionDialogClass, kSwExportExit, 1, false,
       1},
      {"not accepted", kCompanionExpanderClass, kSwExportExit, 0, false, 0},
      {"negative result", kCompanionExpanderClass, kSwExportExit, -1, false, 0},
      {"no -exportexit", kCompanionExpanderClass, 0, 1, false, 0},
      {"already closing", kCompanionExpanderClass, kSwExportExit, 1, true, 0},
  };
  // Every piece of state the export changes is reset, so each case runs like a fresh export.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    companion.windowClass = c.cls;
    companion.accept = c.accept;
    companion.closing = c.closing;
    companion.endRequests = 0;
    companion.calls.clear();
    app.CmdExtraData = c.switches;
    app.ExportPath = u"C:\\In\\";
    doc.ClearActions();
    MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);
    // The program ends only when all three hold: the result is positive, -exportexit is set, and
    // the program is not already closing.
    transfer.ExportActExecute();
    EXPECT_EQ(companion.calls.front(), "find TMacroDlgSV");
    EXPECT_EQ(companion.endRequests, c.ends);
    EXPECT_TRUE(window.messages.empty()) << "a refused macro is not reported";
  }
}

TEST_F(TransferTest, TheCompanionVersionGate) {
  app.ExportPath = u"C:\\In\\";
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);
  // Zero, a negative value and one below the minimum must all be refused with the same yes/no
  // error box.
  for (int64_t v : {int64_t{0}, int64_t{-5}, int64_t{kMinCompanionVersion - 1}}) {
    SCOPED_TRACE(v);
    window.messages.clear();
    companion.version = v;
    // Each Yes opens the download page, which is why three iterations leave three URLs.
    window.answers = {mb::kIdYes};
    EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::CompanionTooOld);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text,
              FormatUiText(DefaultText(txt::CompanionTooOld), {u"10.5.34"}));
    EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
    EXPECT_EQ(window.messages[0].flags, mb::kIconError | mb::kYesNo);
  }
  EXPECT_EQ(companion.openedUrls.size(), 3u);
  EXPECT_EQ(companion.openedUrls[0], kCompanionDownloadPage);
  EXPECT_TRUE(companion.transferred.empty());

  companion.version = kMinCompanionVersion;
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
}

TEST_F(TransferTest, AnUnnamedDocumentAsksForAName) {
  app.ExportPath = u"C:\\In\\";
  MakeDocument(2, u"", true);
  // Cancel writes nothing.
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoName);
  EXPECT_EQ(companion.nameDialogTexts,
            (std::vector<std::u16string>{DefaultText(txt::MacroNameCaption),
                                         DefaultText(txt::MacroNamePrompt),
                                         DefaultText(txt::NewMacroName)}));
  EXPECT_EQ(fs.File(u"C:\\In\\New macro.tvx"), nullptr);
  EXPECT_TRUE(companion.transferred.empty());

  // An empty name and one made only of blanks and dots are both refused. The third name is
  // accepted, and the document still has no file name afterwards because the export writes a copy.
  companion.names = {u"", u"  ..  ", u"Morning walk"};
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoName);
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoName);
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
  EXPECT_EQ(companion.transferred, std::vector<std::u16string>{u"C:\\In\\Morning walk.tvx"});
  EXPECT_EQ(doc.CurrentFileName(), u"");
}

TEST_F(TransferTest, NamesNeverLeaveTheExportFolder) {
  app.ExportPath = u"C:\\In\\";
  MakeDocument(1, u"", false);
  // Each expected result follows the same rules. Slashes and backslashes become _ and a colon
  // becomes -. A device name gets a leading _. A run of characters that are not allowed in a file
  // name turns into one -. Control characters are dropped and a trailing dot is trimmed.
  struct Case {
    std::u16string typed, file;
  } cases[] = {
      {u"..\\..\\Windows\\evil", u"C:\\In\\.._.._Windows_evil.tvx"},
      {u"C:\\Windows\\x", u"C:\\In\\C-_Windows_x.tvx"},
      {u"a/b", u"C:\\In\\a_b.tvx"},
      {u"CON", u"C:\\In\\_CON.tvx"},
      {u"lpt1.txt", u"C:\\In\\_lpt1.txt.tvx"},
      {u"what?*<>|\"", u"C:\\In\\what-.tvx"},
      {u"tab\there.", u"C:\\In\\tabhere.tvx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.typed));
    companion.names = {c.typed};
    companion.transferred.clear();
    EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
    EXPECT_EQ(companion.transferred, std::vector<std::u16string>{c.file});
    EXPECT_NE(fs.File(c.file), nullptr);
  }
}

TEST_F(TransferTest, TheFolderComesFromTheCompanionAndTheSwitchesStay) {
  // The folder answer arrives in the middle of this export. The switches and the repeat count set
  // before it must still hold once the answer has been handled.
  app.CmdExtraData = kSwExportExit | kSwSilent;
  app.ForceRepeatCount = 3;
  companion.answerWParam = 0;  // as companions send it
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);

  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
  EXPECT_EQ(app.ExportPath, u"C:\\In\\");
  EXPECT_EQ(app.CmdExtraData, kSwExportExit | kSwSilent);
  EXPECT_EQ(app.ForceRepeatCount, 3);
  EXPECT_EQ(companion.endRequests, 1) << "-exportexit survived the folder answer";
  // The pending mark must be cleared, or later code-4 records would still be treated as answers to
  // this query.
  EXPECT_FALSE(app.fPathQueryPending);

  // The folder is kept: a later transfer asks no more.
  companion.calls.clear();
  // ExportPath is now set, so no path query may be sent.
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
  EXPECT_EQ(std::count(companion.calls.begin(), companion.calls.end(), "pathquery"), 0);

  // Outside a transfer a code-4 record still replaces the switch set.
  auto bytes = EncodeRecordText(u"D:\\Other\\");
  // With no query pending, App treats the record as a new command set: the switches reset to 0 and
  // only the folder is kept.
  ASSERT_TRUE(app.OnCopyData(kCmdExportPath, bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(app.CmdExtraData, 0);
  EXPECT_EQ(app.ExportPath, u"D:\\Other\\");
}

TEST_F(TransferTest, UnusableFolders) {
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);
  // No answer at all: the general error, nothing written.
  companion.folderAnswer.reset();
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoFolder);
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{kUnableToCreateDirectory});
  EXPECT_EQ(window.messages[0].flags, mb::kIconError);
  EXPECT_TRUE(companion.transferred.empty());

  // Answers that are no absolute folder are refused (UI text 41) and asked again next time.
  for (std::u16string bad :
       {u"In\\", u"..\\..\\In\\", u"C:In\\", u"\\\\.\\C:\\In\\", u"\\\\?\\C:\\In\\",
        u"C:\\In\\..\\Windows\\", u"C:\\CON\\", u"C:\\In\\a?b\\"}) {
    SCOPED_TRACE(Utf16ToUtf8(bad));
    window.messages.clear();
    companion.folderAnswer = bad;
    EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::FolderUnusable);
    EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::TransferFolderFailed)});
    EXPECT_TRUE(app.ExportPath.empty());
  }
  EXPECT_TRUE(companion.transferred.empty());

  // A good folder that cannot be created.
  window.messages.clear();
  // This folder passes the checks, but creating it fails, which gives the same result and text as
  // a refused answer.
  companion.folderAnswer = u"C:\\Locked\\In\\";
  companion.creatable = false;
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::FolderUnusable);
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::TransferFolderFailed)});
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::ErrorCaption));
  EXPECT_TRUE(companion.transferred.empty());
}

TEST_F(TransferTest, AFolderWithoutItsSeparatorStillHoldsTheFile) {
  // A folder without a trailing separator still gets one before the file name is appended.
  app.ExportPath = u"C:\\In";
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
  EXPECT_EQ(companion.transferred, std::vector<std::u16string>{u"C:\\In\\Walk.tvx"});
}

TEST_F(TransferTest, AFailedWriteDoesNotNotifyTheCompanion) {
  app.ExportPath = u"C:\\In\\";
  fs.AddFolder(u"C:\\In");
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", true);
  // Ten bytes of free space make the write fail. The companion is never told, one error box is
  // shown, and the document keeps its unsaved mark.
  fs.freeSpace = 10;
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::WriteFailed);
  EXPECT_TRUE(companion.transferred.empty());
  EXPECT_EQ(window.messages.size(), 1u);
  EXPECT_TRUE(doc.Modified());
}

TEST_F(TransferTest, WithoutACompanion) {
  companion.windowClass.clear();
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", false);

  // Installed: please start it.
  companion.installed = true;
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoCompanion);
  EXPECT_EQ(companion.notified, std::vector<std::u16string>{DefaultText(txt::StartCompanion)});
  EXPECT_TRUE(window.messages.empty());

  // Not installed: the offer to download it.
  companion.installed = false;
  // Answering Yes to the download offer opens the download page once.
  window.answers = {mb::kIdYes};
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::NoCompanion);
  EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{DefaultText(txt::CompanionMissing)});
  EXPECT_EQ(window.messages[0].caption, DefaultText(txt::InformationCaption));
  EXPECT_EQ(window.messages[0].flags, mb::kIconQuestion | mb::kYesNo);
  EXPECT_EQ(companion.openedUrls, std::vector<std::u16string>{kCompanionDownloadPage});

  // -silent: neither.
  window.messages.clear();
  companion.notified.clear();
  // With -silent set, neither the download offer nor the notification appears, whether or not the
  // companion is installed.
  app.CmdExtraData = kSwSilent;
  transfer.ExportActExecute();
  companion.installed = true;
  transfer.ExportActExecute();
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(companion.notified.empty());
}

TEST_F(TransferTest, TheCloseQuestion) {
  app.ExportPath = u"C:\\In\\";
  struct Case {
    const char* what;
    uint16_t switches;
    int actions;
    bool modified;
    bool shouldExport;
    bool asked;
  } cases[] = {
      {"modified", kSwExportExit, 1, true, false, true},
      {"opened for transfer", kSwExportExit, 1, false, true, true},
      {"unchanged", kSwExportExit, 1, false, false, false},
      {"empty", kSwExportExit, 0, true, true, false},
      {"no -exportexit", kSwExport, 1, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc.ClearActions();
    window.messages.clear();
    companion.transferred.clear();
    app.CmdExtraData = c.switches;
    MakeDocument(c.actions, u"C:\\Docs\\Walk.tvx", c.modified);
    doc.ShouldExport = c.shouldExport;
    companion.closing = true;
    // A Yes answer transfers the document and clears both marks, so no save question follows.
    // Since closing is set, no end request is made.
    window.answers = {mb::kIdYes};
    transfer.CloseQuestion();
    EXPECT_EQ(MessageTexts(),
              c.asked ? std::vector<std::u16string>{DefaultText(txt::TransferBeforeClosingQuestion)}
                      : std::vector<std::u16string>{});
    EXPECT_EQ(companion.transferred.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(window.messages[0].caption, DefaultText(txt::QuestionCaption));
      EXPECT_FALSE(doc.Modified()) << "no save question follows";
      EXPECT_FALSE(doc.ShouldExport);
      EXPECT_EQ(companion.endRequests, 0) << "closing already";
    }
  }
  // No: nothing transferred, the marks stay for the save question.
  doc.ClearActions();
  window.messages.clear();
  companion.transferred.clear();
  app.CmdExtraData = kSwExportExit;
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", true);
  // A No answer leaves the modified mark in place for the later save question.
  window.answers = {mb::kIdNo};
  transfer.CloseQuestion();
  EXPECT_TRUE(companion.transferred.empty());
  EXPECT_TRUE(doc.Modified());
}

TEST_F(TransferTest, StoppingARecordingThatTransfersByItselfTransfersOnce) {
  app.ExportPath = u"C:\\In\\";
  MakeDocument(1, u"C:\\Docs\\Walk.tvx", true);
  app.CmdExtraData = kSwExport;
  bool recording = true;
  Subscriptions bound;
  // The bound stopRecording runs the export command again, as the recorder would. The outer export
  // must stop the recording and still transfer the macro exactly once.
  bound += app.ops.isRecording.Bind([&] { return recording; });
  bound += app.ops.stopRecording.Bind([&] {
    recording = false;
    // As the recorder does when it stops with -export and a modified document.
    app.Commands.Execute(CmdId::ExportAct);
  });
  EXPECT_EQ(transfer.ExportActExecute(), Transfer::Outcome::Accepted);
  EXPECT_EQ(companion.transferred.size(), 1u);
  EXPECT_FALSE(recording);
}

TEST_F(TransferTest, TheCommandIsEnabledForANonEmptyDocument) {
  // An empty document disables the command. One action enables it, even when the document has no
  // file name.
  app.Refresh();
  EXPECT_FALSE(app.Commands[CmdId::ExportAct].enabled);
  MakeDocument(1, u"", false);
  EXPECT_TRUE(app.Commands[CmdId::ExportAct].enabled);
}

TEST(ExportNames, CheckedFolders) {
  struct Case {
    std::u16string in;
    std::optional<std::u16string> out;
  } cases[] = {
      {u"C:\\In\\", u"C:\\In\\"},
      {u"C:\\In", u"C:\\In\\"},
      {u"c:/a/b/", u"c:\\a\\b\\"},
      {u"C:\\", u"C:\\"},
      {u"\\\\server\\share\\In\\", u"\\\\server\\share\\In\\"},
      {u"\\\\server\\share", u"\\\\server\\share\\"},
      {u"C:\\Users\\Jürgen\\Übergabe\\", u"C:\\Users\\Jürgen\\Übergabe\\"},
      {u"", std::nullopt},
      {u"In\\", std::nullopt},
      {u"\\In\\", std::nullopt},
      {u"C:In", std::nullopt},
      {u"C:\\a\\\\b\\", std::nullopt},
      {u"C:\\a\\.\\b", std::nullopt},
      {u"C:\\a\\..", std::nullopt},
      {u"C:\\a\\b.\\", std::nullopt},
      {u"C:\\nul\\", std::nullopt},
      {u"C:\\a\\COM1.log\\", std::nullopt},
      {u"C:\\a:b\\", std::nullopt},
      {u"\\\\.\\pipe\\x\\", std::nullopt},
      {u"\\\\?\\C:\\In\\", std::nullopt},
      {u"\\\\server\\", std::nullopt},
      {u"C:\\a\x01\\", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.in));
    EXPECT_EQ(CheckedExportFolder(c.in), c.out);
  }
}

TEST(ExportNames, DeviceNames) {
  // Device names match without letter case, with anything after the first dot or a trailing blank
  // ignored. CONOUT$ and COM followed by a superscript digit count too.
  for (std::u16string_view n : {u"CON", u"con", u"Nul", u"aux.txt", u"COM1", u"lpt9.x.y", u"NUL ",
                                u"conout$", u"COM\u00B9"})
    EXPECT_TRUE(IsDeviceName(n)) << Utf16ToUtf8(n);
  // A longer name, a bare COM or LPT, COM10 or a prefixed or suffixed name is not a device.
  for (std::u16string_view n : {u"CONSOLE", u"COM", u"COM10", u"xcon", u"LPT", u"nul_"})
    EXPECT_FALSE(IsDeviceName(n)) << Utf16ToUtf8(n);
  EXPECT_EQ(SafeMacroName(u"aux"), u"_aux");
  EXPECT_EQ(ExportFileName(u"C:\\In", u"..\\x"), u"C:\\In\\.._x.tvx");
  // A relative folder and a name made only of dots both give nullopt.
  EXPECT_EQ(ExportFileName(u"In", u"x"), std::nullopt);
  EXPECT_EQ(ExportFileName(u"C:\\In", u"..."), std::nullopt);
}

}  // namespace
}  // namespace tv
