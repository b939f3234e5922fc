// The main window's status bar: the designed panel widths, and the room a long text in panel 1
// (what a waiting playback waits for) takes from the other panels without cutting their texts.
#include "win/shell/status_bar.h"

#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_window.h"

namespace tv {
namespace {

struct StatusBarTest : ::testing::Test {
  testing::TestWindow parent{L"TvStatusBarTestParent", L"", RECT{0, 0, 820, 300}, RGB(255, 255, 255)};
  StatusBar bar;

  void SetUp() override {
    ASSERT_TRUE(bar.Create(parent.hwnd()));
    bar.Layout();
  }
  std::array<int, 4> Edges() const {
    std::array<int, 4> edges{};
    SendMessageW(bar.Hwnd(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges.data()));
    return edges;
  }
  int Width() const {
    RECT r{};
    GetClientRect(bar.Hwnd(), &r);
    return r.right;
  }
  // How wide the bar's font draws a text.
  int TextWidth(const std::wstring& text) const {
    HDC dc = GetDC(bar.Hwnd());
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(bar.Hwnd(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(bar.Hwnd(), dc);
    return size.cx;
  }
};

TEST_F(StatusBarTest, PanelOneTakesRoomFromTheOthersOnlyForATextThatWouldBeCut) {
  ASSERT_NE(SendMessageW(bar.Hwnd(), WM_GETFONT, 0, 0), 0);
  const int w = Width();
  const std::array<int, 4> designed{270, w - 300, w - 150, -1};
  const std::wstring waiting =
      L"Waiting for window 'Registry Editor' (12 s of 30) \u2013 move the mouse to stop";
  const std::wstring longer = waiting + L", or press the hotkey";
  struct Case {
    std::wstring panel0, panel1;
    bool designedWidths;
    bool timesMove;  // panels 2 and 3 give room too
  };
  const Case cases[] = {
      {L"3 actions", L"Playing", true, false},
      // Panel 0's spare room is enough.
      {L"3 actions", waiting, false, false},
      // Panel 0 gives what its text leaves; the times give the rest.
      {L"1000 actions, 250 selected", longer, false, true},
      {L"3 actions", L"", true, false},
  };
  bar.SetText(2, L"00:00:12");
  bar.SetText(3, L"00:02:00");
  for (const Case& c : cases) {
    const std::string what = std::string(c.panel1.begin(), c.panel1.end());
    bar.SetText(0, c.panel0);
    bar.SetText(1, c.panel1);
    const std::array<int, 4> edges = Edges();
    if (c.designedWidths) {
      EXPECT_EQ(edges, designed) << what;
      continue;
    }
    EXPECT_LT(edges[0], designed[0]) << what;
    if (c.timesMove) {
      EXPECT_GT(edges[1], designed[1]) << what;
    } else {
      EXPECT_EQ(edges[1], designed[1]) << "panels 2 and 3 stay where they are: " << what;
      EXPECT_EQ(edges[2], designed[2]) << what;
    }
    EXPECT_GT(edges[1] - edges[0], TextWidth(c.panel1)) << "the whole text shows: " << what;
    EXPECT_GT(edges[0], TextWidth(c.panel0)) << "panel 0 keeps its own text: " << what;
    EXPECT_GT(edges[2] - edges[1], TextWidth(L"00:00:12")) << "the times keep theirs: " << what;
    EXPECT_GT(w - edges[2], TextWidth(L"00:02:00")) << what;
  }
}

}  // namespace
}  // namespace tv
