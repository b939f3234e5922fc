// The macro tree in the real program: a file with every kind of action opens into the rows the
// view filter lets through, with their value texts, icons and window colours as painted on the
// screen; an in-place edit of a click's value is saved with Ctrl+S.
//
// The list view is read from this process the way any other program would: LVM_GETITEMCOUNT,
// and LVM_GETITEMTEXTW / LVM_GETITEMRECT with their structures placed in the program's memory.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/commands.h"
#include "app/version.h"
#include "e2e_documents.h"
#include "e2e_support.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"
#include "platform/memory_file_system.h"

namespace tve2e {
namespace {

// The rows the file below gives with the default view filter and the mouse-path option on.
const wchar_t* const kExpectedValues[] = {
    L"explorer.exe, Folder",  // focus window, colour 0
    L"10, 10 \u00BB 30, 30",  // a path of three moves
    L"100, 200",              // left click (a key press after it has no row)
    L"300, 400",              // right button down
    L"300, 400",              // right button up
    L"5, 6",                  // middle click
    L"7, 8",                  // first extra button
    L"-240",                  // wheel
    L"1500 ms",               // sleep
    L"app.exe, Editor",       // focus window, colour 2
    L"50, 60",                // left double click
    L"",                      // an action with no kind yet (pixel wait and text: no rows)
};

std::string MixedMacro() {
  Actions list;
  auto add = [&](tv::TActionType kind, int p1 = 0, int p2 = 0, int p3 = 0,
                 int p4 = 0) -> tv::TMacroAction& {
    list.push_back(std::make_unique<tv::TMacroAction>(kind));
    auto& a = *list.back();
    a.fParam1 = p1, a.fParam2 = p2, a.fParam3 = p3, a.fParam4 = p4;
    return a;
  };
  add(tv::atFocusWindow).fText = u"explorer.exe|Folder|CabinetWClass";
  add(tv::atMouseMove, 10, 10, 20, 20);
  add(tv::atMouseMove, 20, 20, 30, 30);
  add(tv::atMouseMove, 30, 30, 40, 40);
  add(tv::atClick, 1, 0, 100, 200).fComment = u"first click";
  add(tv::atKeyPress, 65, 30);
  add(tv::atMouseButton, 2, 1, 300, 400);
  add(tv::atMouseButton, 2, 0, 300, 400);
  add(tv::atClick, 4, 0, 5, 6);
  add(tv::atClick, 5, 0, 7, 8);
  add(tv::atWheel, 0x800, -240);
  add(tv::atSleep, 1500).fDelay = 1500;
  auto& focus = add(tv::atFocusWindow);
  focus.fText = u"app.exe|Editor|Edit";
  focus.fParam5 = 2;
  add(tv::atClick, 1, 0, 50, 60).fCount = 2;
  add(tv::atNone);
  add(tv::atWaitPixel, 1, 2, 0xFF);
  add(tv::atText).fText = u"typed";
  return MacroFileBytes(DesktopHeader(), list);
}

// Screen pixels of a rectangle of the list's client area.
class Capture {
 public:
  Capture(HWND window, const RECT& r) : rect_(r) {
    POINT origin{r.left, r.top};
    ClientToScreen(window, &origin);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = -height_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    pixels_.assign(static_cast<const uint32_t*>(bits),
                   static_cast<const uint32_t*>(bits) + width_ * height_);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  // 0x00RRGGBB at a point of the captured rectangle (relative to its corner).
  uint32_t At(int x, int y) const {
    return pixels_[static_cast<size_t>(y * width_ + x)] & 0xFFFFFF;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether some pixel in the rectangle is close to the colour.
  bool HasNear(const RECT& r, uint32_t rgb, int tolerance = 40) const {
    for (int y = std::max(0L, r.top); y < std::min<long>(height_, r.bottom); ++y)
      for (int x = std::max(0L, r.left); x < std::min<long>(width_, r.right); ++x) {
        uint32_t p = At(x, y);
        int dr = static_cast<int>((p >> 16) & 255) - static_cast<int>((rgb >> 16) & 255);
        int dg = static_cast<int>((p >> 8) & 255) - static_cast<int>((rgb >> 8) & 255);
        int db = static_cast<int>(p & 255) - static_cast<int>(rgb & 255);
        if (std::abs(dr) + std::abs(dg) + std::abs(db) <= tolerance) return true;
      }
    return false;
  }

 private:
  RECT rect_;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

class MacroTreeScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(folder.Write(L"mixed.tvx", MixedMacro()));
    ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"mixed.tvx")}));
    main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    list = TreeList(main);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    app.Close();
    app.WaitExit();
  }

  TempFolder folder;
  Tavolix app;
  HWND main = nullptr;
  HWND list = nullptr;
};

TEST_F(MacroTreeScenario, EveryKindOpensIntoTheFilteredRowsWithIconsAndColours) {
  RemoteList remote(list);
  ASSERT_TRUE(remote.Ok());
  const int rows = static_cast<int>(std::size(kExpectedValues));
  ASSERT_TRUE(WaitUntil([&] { return remote.Count() == rows; })) << remote.Count();
  for (int r = 0; r < rows; ++r) EXPECT_EQ(remote.Text(r, 1), kExpectedValues[r]) << "row " << r;
  EXPECT_EQ(remote.Text(2, 2), L"first click");  // the comment column's text

  // The painted rows: window colours after each focus-window action, icons by kind.
  ASSERT_TRUE(WaitUntil([&] {
    RECT row0 = remote.ItemRect(0);
    Capture shot(list, row0);
    return shot.At(shot.Width() - 40, shot.Height() / 2) == 0xE0FCFF;
  })) << "the first focus-window row is not painted in its window colour";
  RECT client{};
  GetClientRect(list, &client);
  Capture shot(list, client);
  auto rowRect = [&](int r) { return remote.ItemRect(r); };
  auto background = [&](int r) {
    RECT rr = rowRect(r);
    // Right of the value text, inside the Value column.
    return shot.At(std::min<int>(rr.right, client.right) - 40, (rr.top + rr.bottom) / 2);
  };
  EXPECT_EQ(background(1), 0xE0FCFFu);  // colour 0: RGB(224, 252, 255)
  EXPECT_EQ(background(8), 0xE0FCFFu);
  EXPECT_EQ(background(9), 0xFFE1D6u);  // colour 2: RGB(255, 225, 214)
  EXPECT_EQ(background(11), 0xFFE1D6u);
  auto iconArea = [&](int r) {
    RECT rr = rowRect(r);
    return RECT{rr.left, rr.top, rr.left + 40, rr.bottom};
  };
  EXPECT_TRUE(shot.HasNear(iconArea(2), 0xE0443E)) << "left click: red button";
  EXPECT_TRUE(shot.HasNear(iconArea(3), 0x2EA44F)) << "right button: green button";
  EXPECT_TRUE(shot.HasNear(iconArea(5), 0x2F6FDE)) << "middle click: blue wheel";
  EXPECT_TRUE(shot.HasNear(iconArea(6), 0xF2A800)) << "extra button: yellow buttons";
  EXPECT_TRUE(shot.HasNear(iconArea(8), 0xC97A00)) << "sleep: clock";
  EXPECT_FALSE(shot.HasNear(iconArea(2), 0x2EA44F)) << "left click shows no green";
  EXPECT_FALSE(shot.HasNear(iconArea(11), 0x3A3F47, 30)) << "no kind: no icon";
}

TEST_F(MacroTreeScenario, EditingAClickValueInPlaceIsSavedWithCtrlS) {
  RemoteList remote(list);
  ASSERT_TRUE(WaitUntil([&] { return remote.Count() == 12; }));
  // Keyboard: the third row (the first click), its Value column, Enter opens the editor.
  auto key = [&](HWND w, UINT vk) {
    PostMessageW(w, WM_KEYDOWN, vk, 1);
    PostMessageW(w, WM_KEYUP, vk, 0xC0000001);
  };
  key(list, VK_HOME);
  key(list, VK_DOWN);
  key(list, VK_DOWN);
  key(list, VK_RIGHT);
  key(list, VK_RETURN);
  HWND edit = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    edit = FindWindowExW(list, nullptr, L"Edit", nullptr);
    return edit && IsWindowVisible(edit);
  })) << "no editor over the cell";
  wchar_t before[64] = {};
  SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(before));
  EXPECT_STREQ(before, L"100, 200");
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"5, 7"));
  key(edit, VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return remote.Text(2, 1) == L"5, 7"; }))
      << "the row shows the new value";
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() == L'*'; })) << "modified";

  const std::wstring path = folder.File(L"mixed.tvx");
  const std::string original = ReadFileBytes(path);
  PostCommand(main, tv::CmdId::SaveAct);
  ASSERT_TRUE(
      WaitUntil([&] { return ReadFileBytes(path) != original && app.Caption().back() != L'*'; }));
  const std::string saved = ReadFileBytes(path);
  tv::MemoryInputFile in(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
  auto contents = tv::ReadMacroFile(in, tv::ProgramVersionNumber());
  ASSERT_EQ(contents.actions.size(), 17u);
  EXPECT_EQ(contents.actions[4]->fParam3, 5);
  EXPECT_EQ(contents.actions[4]->fParam4, 7);
  EXPECT_EQ(contents.actions[4]->fComment, u"first click");
  // Nothing else changed.
  tv::MemoryInputFile old(reinterpret_cast<const uint8_t*>(original.data()), original.size());
  auto before_ = tv::ReadMacroFile(old, tv::ProgramVersionNumber());
  for (size_t i = 0; i < 17; ++i) {
    if (i == 4) continue;
    EXPECT_TRUE(*contents.actions[i] == *before_.actions[i]) << i;
  }
}

}  // namespace
}  // namespace tve2e

namespace tve2e {
namespace {

// With "-hidden" the header offers the Comments column; it starts hidden.
TEST(MacroTreeColumns, TheHeaderMenuShowsTheCommentColumnWhenStartedHidden) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  ASSERT_TRUE(folder.Write(L"mixed.tvx", MixedMacro()));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-hidden", L"-load=" + folder.File(L"mixed.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND list = TreeList(main);
  ASSERT_NE(list, nullptr);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  RECT r{};
  GetWindowRect(header, &r);
  PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header),
               MAKELPARAM(r.left + 20, r.top + 5));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
  })) << "no header menu";
  PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) == 3; }))
      << "the Comments item did not show the column";
  RemoteList remote(list);
  EXPECT_EQ(remote.Text(2, 2), L"first click");
  app.Close();
  app.WaitExit();
}

}  // namespace
}  // namespace tve2e
