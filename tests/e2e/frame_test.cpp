// The main window's frame in the real program: the welcome box over the empty document, and a
// click on a recent file in it that opens the file.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/version.h"
#include "e2e_support.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

// Links in the welcome box are drawn (and underlined) in this colour.
constexpr COLORREF kLinkColor = RGB(0, 102, 204);

std::string SleepMacroBytes() {
  tv::MacroFileHeader h;
  h.writerVersion = tv::ProgramVersionNumber();
  h.desktop.monitorCount = GetSystemMetrics(SM_CMONITORS);
  h.desktop.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  h.desktop.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  h.desktop.right = h.desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  h.desktop.bottom = h.desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::vector<std::unique_ptr<tv::TMacroAction>> actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  actions.back()->fDelay = actions.back()->fParam1 = 40;
  tv::BufferOutputFile out;
  tv::WriteMacroFile(out, h, actions);
  return std::string(out.bytes.begin(), out.bytes.end());
}

HWND WelcomeBox(HWND main) {
  HWND tree = FindWindowExW(main, nullptr, L"TvMacroTree", nullptr);
  return tree ? FindWindowExW(tree, nullptr, L"TvWelcomeBox", nullptr) : nullptr;
}

// The lowest underlined link in the window, found by its colour on the screen.
std::optional<POINT> LowestLink(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  HDC screen = GetDC(nullptr);
  std::optional<POINT> found;
  for (int y = r.bottom - 1; y >= r.top && !found; --y) {
    int first = -1, count = 0;
    for (int x = r.left; x < r.right; ++x) {
      if (GetPixel(screen, x, y) != kLinkColor) continue;
      if (first < 0) first = x;
      ++count;
    }
    if (count >= 8) found = POINT{first + 4, y};
  }
  ReleaseDC(nullptr, screen);
  return found;
}

TEST(Frame, AClickOnARecentFileInTheWelcomeBoxOpensIt) {
  TempFolder folder;
  ASSERT_TRUE(folder.Copy(BinPath(L"tavolix.exe"), L"tavolix.exe"));
  ASSERT_TRUE(folder.Copy(BinPath(L"tvkey.dll"), L"tvkey.dll"));
  ASSERT_TRUE(folder.Copy(BinPath(L"tvlang.dll"), L"tvlang.dll"));
  ASSERT_TRUE(folder.Write(L"Quarterly.tvx", SleepMacroBytes()));
  // A portable settings file that remembers the macro, and no last document.
  ASSERT_TRUE(folder.Write(L"config.xml",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<xml>\r\n<tvconfig>"
                           "<File><Recent>" +
                               Utf8(folder.File(L"Quarterly.tvx")) +
                               "</Recent></File></tvconfig>\r\n</xml>"));

  Tavolix app;
  ASSERT_TRUE(app.Start({L"-portable"}, folder.File(L"tavolix.exe")));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    box = WelcomeBox(main);
    return box && IsWindowVisible(box);
  })) << "no welcome box over the empty document";

  SetForegroundWindow(main);
  auto opened = [&] {
    const std::wstring caption = app.Caption();
    return caption.size() > 12 && caption.compare(caption.size() - 12, 12, L" - Quarterly") == 0;
  };
  // The box may still move while the window settles after its start: a click that met no link
  // is made again where the link is then.
  EXPECT_TRUE(WaitUntil([&] {
    if (opened()) return true;
    if (!IsWindowVisible(box)) return false;
    std::optional<POINT> link = LowestLink(box);
    if (!link) return false;
    ClickAt(*link);
    return WaitUntil(opened, 5000);
  })) << Utf8(app.Caption());
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); })) << "the box stays over a file";
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace
}  // namespace tve2e
