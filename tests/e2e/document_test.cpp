// The macro document in the real program: opening from the command line and from a second
// start, saving with Ctrl+S byte for byte, Save As through the standard dialog, and a save that
// cannot happen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/commands.h"
#include "app/version.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "i18n/default_texts.h"
#include "i18n/text_numbers.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

// TtvMain's menu items carry these ids.
void Command(HWND main, tv::CmdId id) { PostCommand(main, id); }

// A macro file as this program writes it on this desktop.
std::string MacroBytes(int extraClicks = 0) {
  // The header's speed, repeat count and mouse-path flag are written into these bytes, and the
  // tests compare saved files against them, so every value the program reads from the file must be
  // written back the same.
  tv::MacroFileHeader h = DesktopHeader();
  h.speed = 150;
  h.docRepeatCount = 2;
  h.saveMousePath = 0;
  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  // Appends an action of the given kind and returns it for filling in. The reference stays valid
  // when the vector grows, because only the unique_ptr moves, not the action.
  auto add = [&](tv::TActionType kind) -> tv::TMacroAction& {
    actions.push_back(std::make_unique<tv::TMacroAction>(kind));
    return *actions.back();
  };
  auto& focus = add(tv::atFocusWindow);
  // The en dash here and the umlauts in the comment below make the byte-for-byte checks cover
  // non-ASCII text as well.
  focus.fText = u"notepad.exe|Unbenannt – Editor|Notepad";
  auto& move = add(tv::atMouseMove);
  move.fParam1 = 10, move.fParam2 = 20, move.fParam3 = 300, move.fParam4 = 200;
  auto& click = add(tv::atClick);
  click.fParam1 = 1, click.fParam3 = 300, click.fParam4 = 200;
  click.fComment = u"Grüße";
  // Adds extraClicks sleep actions with fParam1 0, 1, 2 and so on. For example, MacroBytes(5)
  // holds eight actions, so two files made with different counts differ.
  for (int i = 0; i < extraClicks; ++i) add(tv::atSleep).fParam1 = i;
  return MacroFileBytes(h, actions);
}

// The size check comes first so that s.size() - tail.size() cannot wrap around when s is shorter
// than tail. An empty tail always matches.
bool EndsWith(const std::wstring& s, const std::wstring& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// EnumChildWindows callback: param is the address of the std::wstring in DialogText. Each child's
// text, cut to 2047 characters, is appended with a newline, and returning TRUE keeps the
// enumeration going.
BOOL CALLBACK AddChildText(HWND child, LPARAM param) {
  wchar_t buf[2048] = {};
  GetWindowTextW(child, buf, 2048);
  *reinterpret_cast<std::wstring*>(param) += std::wstring(buf) + L"\n";
  return TRUE;
}

// The texts of a dialog's controls, joined.
std::wstring DialogText(HWND dialog) {
  std::wstring text;
  EnumChildWindows(dialog, AddChildText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// Each test owns a temporary folder for its files and one program instance.
class Document : public ::testing::Test {
 protected:
  // A running instance would take the file of a second start, as the test at 649 shows, so a
  // leftover window would make these tests act on the wrong program.
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  }

  // EXPECT rather than ASSERT, because ASSERT cannot return a value. On failure the caller gets a
  // null window and fails at its next step.
  HWND StartWith(const std::wstring& file) {
    EXPECT_TRUE(app.Start({L"-load=" + file}));
    HWND main = app.WaitForMainWindow();
    EXPECT_NE(main, nullptr);
    return main;
  }

  bool CaptionEndsWith(const std::wstring& tail) {
    return WaitUntil([&] { return EndsWith(app.Caption(), tail); });
  }

  // Toggling a view-filter command twice changes nothing but marks the document modified.
  void MarkModified(HWND main) {
    Command(main, tv::CmdId::ShowSleepsAct);
    Command(main, tv::CmdId::ShowSleepsAct);
    ASSERT_TRUE(WaitUntil([&] { return EndsWith(app.Caption(), L"*"); })) << Utf8(app.Caption());
  }

  // With an empty title, the first dialog window of the program is taken. If none appears before
  // WaitUntil gives up, the result is null.
  HWND WaitForDialog(const std::wstring& title = L"") {
    HWND found = nullptr;
    WaitUntil([&] {
      for (HWND w : app.Windows(L"#32770")) {
        wchar_t buf[256] = {};
        GetWindowTextW(w, buf, 256);
        if (title.empty() || title == buf) {
          found = w;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  TempFolder folder;
  Tavolix app;
};

TEST_F(Document, LoadShowsTheNameAndCtrlSWritesItBackByteForByte) {
  const std::string bytes = MacroBytes();
  ASSERT_TRUE(folder.Write(L"Quarterly Report.tvx", bytes));
  const std::wstring file = folder.File(L"Quarterly Report.tvx");
  HWND main = StartWith(file);
  ASSERT_TRUE(CaptionEndsWith(L" - Quarterly Report")) << Utf8(app.Caption());

  // The document must be modified, or the save might not write anything; deleting the file
  // afterwards means the comparison at 644 sees only what this save wrote.
  MarkModified(main);
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  // The user presses Ctrl+S in the main window.
  ASSERT_EQ(RunHelper(L"tvdriver.exe",
                      {L"front", L"TtvMain", L"keydown", L"17", L"key", L"83", L"keyup", L"17"}),
            0u);
  // The asterisk leaves the caption only once the save succeeded, so this wait is the signal that
  // the file is complete.
  ASSERT_TRUE(WaitUntil([&] { return !EndsWith(app.Caption(), L"*"); })) << Utf8(app.Caption());
  EXPECT_EQ(ReadFileBytes(file), bytes);
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);  // saved: no question on closing
}

TEST_F(Document, ASecondStartWithLoadOpensTheFileInTheRunningInstance) {
  ASSERT_TRUE(folder.Write(L"first.tvx", MacroBytes()));
  ASSERT_TRUE(folder.Write(L"second.tvx", MacroBytes(5)));
  StartWith(folder.File(L"first.tvx"));
  ASSERT_TRUE(CaptionEndsWith(L" - first"));

  // The second start hands its file to the running instance and ends with exit code 0; the first
  // instance's caption then shows the new name.
  Tavolix second;
  ASSERT_TRUE(second.Start({L"-load=" + folder.File(L"second.tvx")}));
  EXPECT_EQ(second.WaitExit(), 0u);
  EXPECT_TRUE(CaptionEndsWith(L" - second")) << Utf8(app.Caption());
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Document, SaveAsWritesWhereTheStandardDialogSays) {
  const std::string bytes = MacroBytes(2);
  ASSERT_TRUE(folder.Write(L"orig.tvx", bytes));
  HWND main = StartWith(folder.File(L"orig.tvx"));
  ASSERT_TRUE(CaptionEndsWith(L" - orig"));

  Command(main, tv::CmdId::SaveAsAct);
  HWND dialog = WaitForDialog(UiText(tv::txt::SaveMacroAsTitle));
  ASSERT_NE(dialog, nullptr);
  // The file name box of the standard dialog (a combo box with an edit, or a plain edit).
  const std::wstring target = folder.File(L"copy");
  HWND nameBox = GetDlgItem(dialog, 0x47C);
  if (!nameBox) nameBox = GetDlgItem(dialog, 0x480);
  ASSERT_NE(nameBox, nullptr);
  // The text is set and IDOK is posted, not sent, so the test thread is not held while the dialog
  // closes and the program saves.
  SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  // The default extension is added.
  ASSERT_TRUE(CaptionEndsWith(L" - copy")) << Utf8(app.Caption());
  // The copy gets the same bytes, and the original file keeps them, so Save As leaves the old file
  // alone.
  EXPECT_EQ(ReadFileBytes(folder.File(L"copy.tvx")), bytes);
  EXPECT_EQ(ReadFileBytes(folder.File(L"orig.tvx")), bytes);
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Document, OpenTakesTheFileChosenInTheStandardDialog) {
  ASSERT_TRUE(folder.Write(L"start.tvx", MacroBytes()));
  ASSERT_TRUE(folder.Write(L"other.tvx", MacroBytes(3)));
  HWND main = StartWith(folder.File(L"start.tvx"));
  ASSERT_TRUE(CaptionEndsWith(L" - start"));
  Command(main, tv::CmdId::OpenAct);
  HWND dialog = WaitForDialog(UiText(tv::txt::OpenMacroTitle));
  ASSERT_NE(dialog, nullptr);
  HWND nameBox = GetDlgItem(dialog, 0x47C);
  if (!nameBox) nameBox = GetDlgItem(dialog, 0x480);
  ASSERT_NE(nameBox, nullptr);
  const std::wstring file = folder.File(L"other.tvx");
  SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(CaptionEndsWith(L" - other")) << Utf8(app.Caption());
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST_F(Document, ASaveThatCannotHappenSaysWhyAndKeepsTheFile) {
  const std::string bytes = MacroBytes(1);
  ASSERT_TRUE(folder.Write(L"locked.tvx", bytes));
  const std::wstring file = folder.File(L"locked.tvx");
  HWND main = StartWith(file);
  ASSERT_TRUE(CaptionEndsWith(L" - locked"));
  MarkModified(main);
  // The read-only attribute makes the program's write fail, which brings up the error box.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

  Command(main, tv::CmdId::SaveAct);
  HWND box = WaitForDialog(UiText(tv::txt::ErrorCaption));
  ASSERT_NE(box, nullptr);
  std::wstring text = DialogText(box);
  // The message must name the file, the reason and the outcome.
  EXPECT_NE(text.find(file), std::wstring::npos) << Utf8(text);
  EXPECT_NE(text.find(L"read-only"), std::wstring::npos) << Utf8(text);
  EXPECT_NE(text.find(L"not saved"), std::wstring::npos) << Utf8(text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  // After the failure, the document stays marked modified and the file on disk is unchanged.
  EXPECT_TRUE(EndsWith(app.Caption(), L"*"));
  EXPECT_EQ(ReadFileBytes(file), bytes);

  // Closing asks about the unsaved changes; "No" lets the program end.
  ASSERT_TRUE(app.Close());
  HWND question = WaitForDialog(UiText(tv::txt::QuestionCaption));
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(app.WaitExit(), 0u);
  // The attribute is cleared only after the program has ended, so the final read shows that
  // answering No wrote nothing either.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFileBytes(file), bytes);
}

}  // namespace
}  // namespace tve2e
