// Transfer in the real program: a stand-in companion (tvcompanion.exe) answers the version and
// folder queries and logs the record that names the macro file; the scenarios check where the
// file lands, what it holds, the questions and errors on the way, and when the program ends.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/commands.h"
#include "app/version.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "i18n/default_texts.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"
#include "transfer/transfer.h"

namespace tve2e {
namespace {

constexpr int kInputDlgEditId = 31;  // the name dialog's edit


// A macro file of `clicks` clicks as this program writes it on this desktop.
std::string MacroBytes(int clicks) {
  Actions list;
  for (int i = 0; i < clicks; ++i) {
    list.push_back(std::make_unique<tv::TMacroAction>(tv::atClick));
    list.back()->fParam3 = 100 + i;
    list.back()->fParam4 = 200;
  }
  return MacroFileBytes(DesktopHeader(), list);
}

// The size of the document's own file, Docs\Walk.tvx (three clicks).
long long WalkSize() { return static_cast<long long>(MacroBytes(3).size()); }

long long FileSizeOf(const std::wstring& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
  return ec ? -1 : static_cast<long long>(size);
}

// The message text of a standard message box (its static with id 0xFFFF).
class TransferScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(CreateDirectoryW(folder.File(L"Docs").c_str(), nullptr));
    ASSERT_TRUE(folder.Write(L"Docs\\Walk.tvx", MacroBytes(3)));
  }
  void TearDown() override {
    app.End();
    companion.End();
  }
  void StartCompanion(const std::vector<std::wstring>& args = {}) {
    ASSERT_TRUE(companion.Start(L"tvcompanion.exe", folder, args));
  }
  void StartProgram(std::vector<std::wstring> args, bool load = true) {
    if (load) args.push_back(L"-load=" + folder.File(L"Docs\\Walk.tvx"));
    const bool minimized = std::find(args.begin(), args.end(), L"-minimized") != args.end();
    ASSERT_TRUE(app.Start(args));
    main = app.WaitForWindow(L"TtvMain", !minimized);
    ASSERT_NE(main, nullptr);
  }
  void Command(tv::CmdId id) { PostCommand(main, id); }
  // A visible window of the program with this class and title.
  HWND WaitForProgramWindow(const wchar_t* cls, const std::wstring& title) {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND w : app.Windows(cls, true))
        if (TextOf(w) == title) found = w;
      return found != nullptr;
    });
    return found;
  }
  // Acts as the user with the mouse (tvdriver.exe script).
  void Drive(const std::string& script) {
    static int n = 0;
    const std::wstring name = L"script-" + std::to_wstring(++n) + L".txt";
    ASSERT_TRUE(folder.Write(name, script));
    EXPECT_EQ(RunHelper(L"tvdriver.exe", {L"--script", folder.File(name)}), 0u) << script;
  }
  // A second start with -stop ends the recording. Its switches replace the running program's,
  // so a companion names -export and -exportexit again.
  void StopRecording(std::vector<std::wstring> extra = {}) {
    extra.insert(extra.begin(), L"-stop");
    Tavolix second;
    ASSERT_TRUE(second.Start(extra));
    EXPECT_EQ(second.WaitExit(), 0u);
  }
  // The program's visible windows, for failure messages.
  std::string Shown() const {
    std::string out;
    for (HWND w : app.Windows(nullptr, true)) {
      wchar_t cls[64] = {};
      GetClassNameW(w, cls, 64);
      out += '\n';
      out += Utf8(cls);
      out += " '";
      out += Utf8(TextOf(w));
      out += '\'';
    }
    return out + "\ncompanion log lines: " + std::to_string(companion.Log().Read().size());
  }
  std::vector<LogEvent> Transfers() const { return companion.Log().Read("transfer"); }
  std::optional<LogEvent> WaitForTransfer(size_t count = 1) {
    if (!WaitUntil([&] { return Transfers().size() >= count; })) return std::nullopt;
    return Transfers()[count - 1];
  }

  TempFolder folder;
  LoggingHelper companion;
  Tavolix app;
  HWND main = nullptr;
};

TEST_F(TransferScenario, WithExportExitTheSavedMacroIsHandedOverAndTheProgramEnds) {
  StartCompanion();
  StartProgram({L"-exportexit", L"-exportpath=" + folder.File(L"In\\")});
  Command(tv::CmdId::ExportAct);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record) << "no transfer record";
  const std::wstring file = folder.File(L"In\\Walk.tvx");
  EXPECT_EQ(record->Str("text"), Utf8(file));
  EXPECT_EQ(record->Int("code"), 13);
  EXPECT_EQ(record->Int("cb"), static_cast<long long>((file.size() + 1) * 2));
  EXPECT_EQ(record->Int("size"), WalkSize()) << "the macro was written before the record";
  EXPECT_EQ(record->Str("head"), std::to_string(tv::ProgramVersionNumber()) + ",1000031");
  auto version = companion.Log().Read("version");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].Int("asked"), tv::ProgramVersionNumber());
  EXPECT_TRUE(companion.Log().Read("pathquery").empty()) << "the folder was known";
  EXPECT_EQ(app.WaitExit(), 0u) << "the program did not end after the hand-over";
  // The document was handed over, not saved: its own file is as it was.
  EXPECT_EQ(FileSizeOf(folder.File(L"Docs\\Walk.tvx")), WalkSize());
}

TEST_F(TransferScenario, AFolderForwardedByASecondStartIsUsed) {
  StartCompanion();
  StartProgram({});
  {
    Tavolix second;
    ASSERT_TRUE(second.Start({L"-exportpath=" + folder.File(L"Later\\")}));
    EXPECT_EQ(second.WaitExit(), 0u);
  }
  Command(tv::CmdId::ExportAct);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Str("text"), Utf8(folder.File(L"Later\\Walk.tvx")));
  EXPECT_TRUE(companion.Log().Read("pathquery").empty()) << "the folder was known";
  EXPECT_EQ(FileSizeOf(folder.File(L"Later\\Walk.tvx")), WalkSize());
  EXPECT_TRUE(app.Running()) << "no -exportexit";
}

TEST_F(TransferScenario, TheCompanionsFolderAnswerKeepsExportExit) {
  // The companion names a folder that does not exist yet; its answer must not wipe the
  // program's -exportexit.
  const std::wstring in = folder.File(L"Companion\\Import\\");
  StartCompanion({L"--class", L"TMacroDlgSV", L"--folder", in});
  StartProgram({L"-exportexit"});
  Command(tv::CmdId::ExportAct);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Str("text"), Utf8(in + L"Walk.tvx"));
  EXPECT_EQ(record->Int("size"), WalkSize());
  auto query = companion.Log().Read("pathquery");
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].Int("result"), 1) << "the folder record was taken";
  EXPECT_EQ(query[0].Hwnd("asker"), main);
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(TransferScenario, ACompanionThatRefusesTheMacroLeavesTheProgramRunning) {
  StartCompanion({L"--accept", L"0"});
  StartProgram({L"-exportexit", L"-exportpath=" + folder.File(L"In\\")});
  // Commands are handled in order: had the first transfer ended the program, the third would
  // never be handled.
  for (size_t n = 1; n <= 3; ++n) {
    Command(tv::CmdId::ExportAct);
    ASSERT_TRUE(WaitForTransfer(n)) << "transfer " << n;
  }
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(TextOf(main).find(L"Walk") != std::wstring::npos);
}

TEST_F(TransferScenario, AnOldCompanionGetsTheVersionMessage) {
  StartCompanion({L"--version", std::to_wstring(tv::kMinCompanionVersion - 1)});
  StartProgram({L"-exportpath=" + folder.File(L"In\\")});
  Command(tv::CmdId::ExportAct);
  HWND box = WaitForProgramWindow(L"#32770", UiText(tv::txt::ErrorCaption));
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(MessageBoxText(box),
            Wide(tv::FormatUiText(tv::DefaultText(tv::txt::CompanionTooOld), {u"10.5.34"})));
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(Transfers().empty());
  EXPECT_EQ(FileSizeOf(folder.File(L"In\\Walk.tvx")), -1);
}

TEST_F(TransferScenario, AnUnnamedMacroIsNamedInTheDialogAndStaysInTheFolder) {
  StartCompanion();
  // A recording into the new document at start: actions, but no file name.
  StartProgram({L"-record", L"-minimized", L"-exportpath=" + folder.File(L"In\\")}, false);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";
  Drive("move 100 100  sleep 100  move 300 200  sleep 100  click left");
  StopRecording();
  Command(tv::CmdId::ExportAct);
  HWND dialog = WaitForProgramWindow(L"#32770", UiText(tv::txt::MacroNameCaption));
  ASSERT_NE(dialog, nullptr) << "no name dialog" << Shown();
  wchar_t proposed[256] = {};
  GetDlgItemTextW(dialog, kInputDlgEditId, proposed, 256);
  EXPECT_EQ(std::wstring(proposed), UiText(tv::txt::NewMacroName));
  SetDlgItemTextW(dialog, kInputDlgEditId, L"..\\..\\Escape");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record);
  const std::wstring file = folder.File(L"In\\.._.._Escape.tvx");
  EXPECT_EQ(record->Str("text"), Utf8(file));
  EXPECT_GT(record->Int("size"), 0);
  EXPECT_EQ(FileSizeOf(folder.File(L"Escape.tvx")), -1);
  // Cancel writes nothing.
  Command(tv::CmdId::ExportAct);
  dialog = WaitForProgramWindow(L"#32770", UiText(tv::txt::MacroNameCaption));
  ASSERT_NE(dialog, nullptr);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  EXPECT_EQ(companion.Log().Read("version").size(), 2u);
  EXPECT_EQ(Transfers().size(), 1u);
}

TEST_F(TransferScenario, WithExportARecordingIsHandedOverWhenItStops) {
  StartCompanion();
  StartProgram({L"-record", L"-minimized", L"-export", L"-exportexit",
                L"-exportpath=" + folder.File(L"In\\")},
               false);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";
  Drive("move 100 100  sleep 100  move 300 200  sleep 100  click left");
  StopRecording({L"-export", L"-exportexit"});
  // No question: the new macro is named in the dialog and handed over; -exportexit ends.
  HWND dialog = WaitForProgramWindow(L"#32770", UiText(tv::txt::MacroNameCaption));
  ASSERT_NE(dialog, nullptr) << "no name dialog";
  SetDlgItemTextW(dialog, kInputDlgEditId, L"Recorded");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record) << "the recording was not handed over";
  EXPECT_EQ(record->Str("text"), Utf8(folder.File(L"In\\Recorded.tvx")));
  EXPECT_GT(record->Int("size"), 0);
  EXPECT_EQ(app.WaitExit(), 0u) << "the program did not end after the hand-over";
}

TEST_F(TransferScenario, WithExportARecordingThatAddedNothingIsNotHandedOver) {
  StartCompanion();
  StartProgram({L"-minimized", L"-exportpath=" + folder.File(L"In\\")});
  Command(tv::CmdId::RecAppendAct);
  ASSERT_TRUE(WaitUntil([&] { return IsRecording(main); })) << "the recording did not start";
  StopRecording({L"-export"});
  ASSERT_TRUE(WaitUntil([&] { return !IsRecording(main); })) << "the recording did not stop";
  // Commands are handled in order: a transfer at the stop would have asked first.
  Command(tv::CmdId::ExportAct);
  ASSERT_TRUE(WaitForTransfer()) << "the command after the recording was not handled";
  EXPECT_EQ(companion.Log().Read("version").size(), 1u) << "the stop alone transferred";
}

TEST_F(TransferScenario, AFolderAnswerThatIsNoAbsoluteFolderIsRefused) {
  StartCompanion({L"--folder", L"..\\..\\Escape\\"});
  StartProgram({});
  Command(tv::CmdId::ExportAct);
  HWND box = WaitForProgramWindow(L"#32770", UiText(tv::txt::ErrorCaption));
  ASSERT_NE(box, nullptr) << "no error";
  EXPECT_EQ(MessageBoxText(box), UiText(tv::txt::TransferFolderFailed));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(Transfers().empty());
  EXPECT_EQ(companion.Log().Read("pathquery").size(), 1u);
}

TEST_F(TransferScenario, ClosingWithExportExitOffersTheTransferInsteadOfSaving) {
  StartCompanion();
  StartProgram({L"-exportexit", L"-exportpath=" + folder.File(L"In\\")});
  Command(tv::CmdId::ShowSleepsAct);  // a change: the document is modified
  ASSERT_TRUE(WaitUntil([&] { return TextOf(main).back() == L'*'; }));
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND box = WaitForProgramWindow(L"#32770", UiText(tv::txt::QuestionCaption));
  ASSERT_NE(box, nullptr) << "no question";
  EXPECT_EQ(MessageBoxText(box), UiText(tv::txt::TransferBeforeClosingQuestion));
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Str("text"), Utf8(folder.File(L"In\\Walk.tvx")));
  // No save question follows: the program ends, its own file untouched.
  EXPECT_EQ(app.WaitExit(), 0u);
  EXPECT_EQ(FileSizeOf(folder.File(L"Docs\\Walk.tvx")), WalkSize());
}

TEST_F(TransferScenario, WithExportExitADocumentOpenedByTheUserIsOfferedAtClosing) {
  ASSERT_TRUE(folder.Write(L"Docs\\Other.tvx", MacroBytes(2)));
  StartCompanion();
  StartProgram({L"-exportexit", L"-exportpath=" + folder.File(L"In\\")});
  // Open through the standard dialog: not modified, yet due for transfer.
  Command(tv::CmdId::OpenAct);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    auto dialogs = app.Windows(L"#32770", true);
    dialog = dialogs.empty() ? nullptr : dialogs.front();
    return dialog != nullptr;
  })) << "no open dialog";
  HWND nameBox = GetDlgItem(dialog, 0x47C);
  if (!nameBox) nameBox = GetDlgItem(dialog, 0x480);
  ASSERT_NE(nameBox, nullptr);
  const std::wstring other = folder.File(L"Docs\\Other.tvx");
  SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(main).find(L"Other") != std::wstring::npos; }));
  EXPECT_NE(TextOf(main).back(), L'*');
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND box = WaitForProgramWindow(L"#32770", UiText(tv::txt::QuestionCaption));
  ASSERT_NE(box, nullptr) << "no question";
  EXPECT_EQ(MessageBoxText(box), UiText(tv::txt::TransferBeforeClosingQuestion));
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  auto record = WaitForTransfer();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Str("text"), Utf8(folder.File(L"In\\Other.tvx")));
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(TransferScenario, WithoutACompanionTheUserIsOfferedTheDownload) {
  StartProgram({});
  Command(tv::CmdId::ExportAct);
  HWND box = WaitForProgramWindow(L"#32770", UiText(tv::txt::InformationCaption));
  ASSERT_NE(box, nullptr) << "no question";
  EXPECT_EQ(MessageBoxText(box), UiText(tv::txt::CompanionMissing));
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
}

}  // namespace
}  // namespace tve2e
