// The command bar in the real program: the speed and repeat spinners and the mouse-path list
// change the open macro, which then saves what they set (read back with `tvx dump`).
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"

namespace tve2e {
namespace {

// The header lines of `tvx dump FILE` ("speed: ...", "repeat count: ..."), or nothing.
std::vector<std::string> DumpHeader(const TempFolder& folder, const std::wstring& file) {
  const std::wstring out = folder.File(L"dump.txt");
  if (RunToFile(L"tvx.exe", {L"dump", file}, out) != std::optional<DWORD>(0)) return {};
  std::vector<std::string> lines;
  std::istringstream text(ReadFileBytes(out));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) != 0) lines.push_back(line);
  }
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

TEST(RibbonScenario, SpinnersAndPathListSetWhatTheSavedMacroCarries) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  const std::wstring file = folder.File(L"macro.tvx");
  tv::MacroFileHeader header = DesktopHeader();
  header.docRepeatCount = 3;
  Actions actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(header, actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + file}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  ASSERT_NE(bar, nullptr) << "the command bar sits in the main window";
  EXPECT_EQ(GetMenu(main), nullptr) << "and no menu bar";

  // The spinners show the opened macro's speed and repeat count.
  HWND speed = nullptr, repeat = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND s = nullptr; (s = FindWindowExW(bar, s, L"TvStdSpinEdit", nullptr)) != nullptr;) {
      if (SpinBoxText(s) == L"100") speed = s;
      if (SpinBoxText(s) == L"3") repeat = s;
    }
    return speed && repeat;
  }));
  HWND paths = FindWindowExW(bar, nullptr, L"ComboBox", nullptr);
  ASSERT_NE(paths, nullptr);

  SetSpinBoxText(speed, L"250");
  SetSpinBoxText(repeat, L"9");
  SendMessageW(paths, CB_SETCURSEL, 1, 0);
  SendMessageW(bar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(paths), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(paths));
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().find(L'*') != std::wstring::npos; }))
      << "the macro is marked modified: " << Utf8(app.Caption());

  PostCommand(main, tv::CmdId::SaveAct);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().find(L'*') == std::wstring::npos; }));
  const std::vector<std::string> dump = DumpHeader(folder, file);
  EXPECT_TRUE(Has(dump, "speed:           250%"));
  EXPECT_TRUE(Has(dump, "repeat count:    9"));
  EXPECT_TRUE(Has(dump, "path mode:       1 (linear)"));
}

}  // namespace
}  // namespace tve2e
