// The command bar in the real program: the speed and repeat spinners and the mouse-path list
// change the open macro, which then saves what they set (read back with `tvx dump`); its
// buttons stay where they are while a macro plays and pauses; its number boxes edit as text
// boxes do; a narrow window still reaches every command through folded groups and the
// chevron; a command's tooltip names it in bold with its description below.
#include <windows.h>
// windows.h first
#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_documents.h"
#include "e2e_support.h"
#include "e2e_windows.h"
#include "shell/ribbon_commands.h"
#include "shell/ribbon_layout.h"

namespace tve2e {
namespace {

// The header lines of `tvx dump FILE` ("speed: ...", "repeat count: ..."), or nothing.
std::vector<std::string> DumpHeader(const TempFolder& folder, const std::wstring& file) {
  const std::optional<std::string> dumped = TvxDumpText(folder, file);
  if (!dumped) return {};
  std::vector<std::string> lines;
  std::istringstream text(*dumped);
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

  // The list first, alone: a refresh still pending in the program can put the list back
  // between this process's two messages, as it would not between a user's.
  ASSERT_TRUE(WaitUntil([&] {
    SendMessageW(paths, CB_SETCURSEL, 1, 0);
    SendMessageW(bar, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(paths), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(paths));
    return app.Caption().find(L'*') != std::wstring::npos;
  })) << "the macro is marked modified: " << Utf8(app.Caption());
  SetSpinBoxText(speed, L"250");
  SetSpinBoxText(repeat, L"9");

  PostCommand(main, tv::CmdId::SaveAct);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().find(L'*') == std::wstring::npos; }));
  const std::vector<std::string> dump = DumpHeader(folder, file);
  EXPECT_TRUE(Has(dump, "speed:           250%"));
  EXPECT_TRUE(Has(dump, "repeat count:    9"));
  EXPECT_TRUE(Has(dump, "path mode:       1 (linear)"));
}

// Where the user reaches a command on the bar's active tab, in screen pixels (its button, or
// the button of the folded group that holds it), as the bar answers any program that asks.
std::optional<POINT> CommandPoint(HWND bar, tv::CmdId id) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(bar, tv::kRibbonCommandPoint, static_cast<WPARAM>(id), 0,
                           SMTO_ABORTIFHUNG, 5000, &answer) ||
      static_cast<LONG_PTR>(answer) == -1)
    return std::nullopt;
  POINT p{static_cast<SHORT>(LOWORD(answer)), static_cast<SHORT>(HIWORD(answer))};
  ClientToScreen(bar, &p);
  return p;
}

TEST(RibbonScenario, PausedThePlayButtonIsWhereItWasAndAClickThereRunsWhatItShows) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  LoggingHelper target;
  ASSERT_TRUE(target.Start(L"tvtarget.exe", folder,
                           {L"--rect", L"0", L"0", L"380", L"1000", L"--title", L"Target"}));
  Actions actions;
  auto click = [&](int x, int y) {
    actions.push_back(std::make_unique<tv::TMacroAction>(tv::atClick));
    actions.back()->fParam1 = 1;
    actions.back()->fParam3 = x;
    actions.back()->fParam4 = y;
  };
  click(100, 300);
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  actions.back()->fDelay = actions.back()->fParam1 = 6000;
  click(120, 320);
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  // A window as narrow as a new user's: the play group is one button ("Play" with a drop-down).
  SetWindowPos(main, nullptr, 390, 200, 720, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  ASSERT_NE(bar, nullptr);
  const tv::CmdId shown[] = {tv::CmdId::NewAct,  tv::CmdId::RecordAct,  tv::CmdId::RecAppendAct,
                             tv::CmdId::PlayAct, tv::CmdId::PlayPosAct, tv::CmdId::PauseAct,
                             tv::CmdId::StopAct, tv::CmdId::ExportAct};
  auto places = [&] {
    std::vector<std::optional<POINT>> out;
    for (tv::CmdId id : shown) out.push_back(CommandPoint(bar, id));
    return out;
  };
  auto same = [](const std::vector<std::optional<POINT>>& a,
                 const std::vector<std::optional<POINT>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].has_value() != b[i].has_value()) return false;
      if (a[i] && (a[i]->x != b[i]->x || a[i]->y != b[i]->y)) return false;
    }
    return true;
  };
  std::vector<std::optional<POINT>> idle;
  ASSERT_TRUE(WaitUntil([&] {
    idle = places();
    return idle[3].has_value();
  }));
  const POINT play = *idle[3];
  ASSERT_TRUE(idle[4] && idle[4]->x == play.x && idle[4]->y == play.y)
      << "Play and Play from selected are reached through the folded group";

  PostCommand(main, tv::CmdId::PlayAct);
  ASSERT_TRUE(target.Log().WaitFor("down"));
  PostCommand(main, tv::CmdId::PauseAct);
  ASSERT_TRUE(WaitUntil([&] { return StatusPanelText(main, 1) == L"Paused"; }));
  EXPECT_TRUE(same(places(), idle)) << "paused, every button is where it was";

  // The user clicks where Play was: the group's menu opens; nothing plays again.
  ASSERT_TRUE(SettlePointer(play));
  ClickHere();
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = PopupMenuOf(app)) != nullptr; }))
      << "the click opened no menu";
  EXPECT_EQ(target.Log().Read("down").size(), 1u) << "the click restarted the macro";
  EXPECT_EQ(StatusPanelText(main, 1), L"Paused");
  // From the menu the user continues (Continue: fifth from the bottom, above Play selected,
  // Play to selected, Pause and Stop): the run goes on with the second click.
  const std::optional<POINT> resume = MenuItemFromBottom(menu, 4);
  ASSERT_TRUE(resume) << "no such item in the play menu";
  ASSERT_TRUE(SettlePointer(*resume));
  ClickHere();
  ASSERT_TRUE(WaitUntil([&] { return target.Log().Read("down").size() >= 2; }, 60000));
  const auto downs = target.Log().Read("down");
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[1].Int("x"), 120);
  EXPECT_EQ(downs[1].Int("y"), 320);
  ASSERT_TRUE(WaitUntil([&] { return StatusPanelText(main, 1).empty(); }));
  EXPECT_TRUE(same(places(), idle));
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST(RibbonScenario, TheSpeedBoxSelectsAllWithCtrlAAndShowsTheSpeedItTook) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  Actions actions;
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  HWND speed = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND s = nullptr; (s = FindWindowExW(bar, s, L"TvStdSpinEdit", nullptr)) != nullptr;)
      if (SpinBoxText(s) == L"100") speed = s;
    return speed != nullptr;
  }));
  HWND box = FindWindowExW(speed, nullptr, L"Edit", nullptr);
  HWND list = TreeList(main);
  const LRESULT selectedBefore = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0);

  // The user clicks into the box and types over its number.
  RECT r{};
  GetWindowRect(box, &r);
  SetForegroundWindow(main);
  ASSERT_TRUE(SettlePointer({r.left + 5, (r.top + r.bottom) / 2}));
  ClickHere();
  HWND focus = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    focus = GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ? info.hwndFocus
                                                                             : nullptr;
    return focus == box;
  })) << "the focus is on " << focus << ", not the box " << box;
  PressKey('A', {VK_CONTROL});
  PressKey('1');
  PressKey('0');
  ASSERT_TRUE(WaitUntil([&] { return SpinBoxText(speed) == L"10"; })) << Utf8(SpinBoxText(speed));
  PressKey('A', {VK_CONTROL});
  PressKey('5');
  ASSERT_TRUE(WaitUntil([&] { return SpinBoxText(speed) == L"5"; }))
      << "Ctrl+A selected the number: " << Utf8(SpinBoxText(speed));
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), selectedBefore)
      << "Ctrl+A in the box is not Select All of the macro";
  // Beyond the range: the box shows the speed the macro took at once, not what was typed.
  for (WORD key : {'0', '0', '5', '0'}) PressKey(key);
  ASSERT_TRUE(WaitUntil([&] { return SpinBoxText(speed) == L"1000"; }))
      << Utf8(SpinBoxText(speed));
  PostCommand(main, tv::CmdId::SaveAct);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().find(L'*') == std::wstring::npos; }));
  EXPECT_TRUE(Has(DumpHeader(folder, folder.File(L"macro.tvx")), "speed:           1000%"));
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(app.WaitExit(), 0u);
}

// How the bar says a command of its active tab is reached, or nothing.
std::optional<tv::RibbonRoute> CommandRoute(HWND bar, tv::CmdId id) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(bar, tv::kRibbonCommandRoute, static_cast<WPARAM>(id), 0,
                           SMTO_ABORTIFHUNG, 5000, &answer) ||
      static_cast<LONG_PTR>(answer) == -1)
    return std::nullopt;
  return tv::DecodeRibbonRoute(static_cast<int32_t>(answer));
}

// The user runs a command from the bar: a click on its button, or on the folded group's button
// or the chevron that holds it, then down the menu with the keyboard to it.
void RunFromBar(const Process& app, HWND bar, tv::CmdId id) {
  const std::optional<tv::RibbonRoute> route = CommandRoute(bar, id);
  const std::optional<POINT> at = CommandPoint(bar, id);
  ASSERT_TRUE(route && at) << "the bar does not reach command " << static_cast<int>(id);
  ASSERT_TRUE(SettlePointer(*at));
  ClickHere();
  if (route->via == tv::RibbonRoute::Via::Button) return;
  ASSERT_TRUE(WaitUntil([&] { return PopupMenuOf(app) != nullptr; })) << "no menu opened";
  if (route->via == tv::RibbonRoute::Via::Chevron) {
    // Down to the group's submenu and into it (onto its first entry).
    for (int i = 0; i <= route->submenu; ++i) PressKey(VK_DOWN);
    PressKey(VK_RIGHT);
    for (int i = 0; i < route->entry; ++i) PressKey(VK_DOWN);
  } else {
    for (int i = 0; i <= route->entry; ++i) PressKey(VK_DOWN);
  }
  PressKey(VK_RETURN);
}

TEST(RibbonScenario, ANarrowWindowStillReachesTheFilterAndTransfer) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  LoggingHelper companion;
  ASSERT_TRUE(companion.Start(L"tvcompanion.exe", folder));
  Actions actions;
  for (int i = 0; i < 3; ++i) {
    actions.push_back(std::make_unique<tv::TMacroAction>(tv::atSleep));
    actions.back()->fDelay = actions.back()->fParam1 = 500;
    actions.push_back(std::make_unique<tv::TMacroAction>(tv::atClick));
    actions.back()->fParam1 = 1;
    actions.back()->fParam3 = 100 + i;
    actions.back()->fParam4 = 200;
  }
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx"),
                         L"-exportpath=" + folder.File(L"In\\")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  ASSERT_NE(bar, nullptr);
  HWND list = TreeList(main);
  auto rows = [&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); };
  ASSERT_TRUE(WaitUntil([&] { return rows() == 6; })) << rows();
  for (int width : {380, 250}) {
    SCOPED_TRACE(width);
    SetWindowPos(main, nullptr, 200, 150, width, 600, SWP_NOZORDER);
    SetForegroundWindow(main);
    ASSERT_TRUE(WaitUntil([&] {
      const auto route = CommandRoute(bar, tv::CmdId::ShowSleepsAct);
      return route && route->via != tv::RibbonRoute::Via::Button;
    })) << "the filter group folds in a narrow window";
    // The Sleeps check box: the sleeps leave the macro's rows, and come back.
    const LRESULT before = rows();
    RunFromBar(app, bar, tv::CmdId::ShowSleepsAct);
    ASSERT_TRUE(WaitUntil([&] { return rows() != before; })) << "Sleeps was not reached";
    EXPECT_EQ(rows(), before == 6 ? 3 : 6);
  }
  // Transfer hands the macro to the companion.
  RunFromBar(app, bar, tv::CmdId::ExportAct);
  ASSERT_TRUE(WaitUntil([&] { return !companion.Log().Read("transfer").empty(); }))
      << "Transfer was not reached";
  EXPECT_EQ(companion.Log().Read("transfer")[0].Str("text"), Utf8(folder.File(L"In\\macro.tvx")));
  // The filter changed the macro: closing would ask to save it.
  app.End();
  companion.End();
}

// The program's tooltip windows with their texts, for failure messages.
std::string Tooltips(const Process& app) {
  std::string out;
  for (HWND tip : app.Windows(TOOLTIPS_CLASSW, false))
    out += "\n" + std::string(IsWindowVisible(tip) ? "shown" : "hidden") + " '" +
           Utf8(TextOf(tip)) + "'";
  return out;
}

// The program's visible tooltip window whose text begins with this, or null.
HWND ShownTooltip(const Process& app, const std::wstring& text) {
  for (HWND tip : app.Windows(TOOLTIPS_CLASSW, true))
    if (TextOf(tip).compare(0, text.size(), text) == 0) return tip;
  return nullptr;
}

int HeightOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

TEST(RibbonScenario, TooltipsNameTheCommandWithItsDescriptionBelow) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  Tavolix app;
  ASSERT_TRUE(app.Start());
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  SetWindowPos(main, nullptr, 0, 0, 1500, 600, SWP_NOZORDER);
  SetForegroundWindow(main);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  ASSERT_NE(bar, nullptr);
  auto hover = [&](tv::CmdId id) {
    std::optional<POINT> at;
    EXPECT_TRUE(WaitUntil([&] {
      at = CommandPoint(bar, id);
      return at.has_value() && CommandRoute(bar, id)->via == tv::RibbonRoute::Via::Button;
    }));
    if (!at) return;
    // Onto the button from beside it, as a hand moves.
    MovePointer({at->x - 3, at->y - 3});
    MovePointer(*at);
  };
  // A command without a description: its title alone, one line.
  hover(tv::CmdId::RecordAct);
  HWND titleOnly = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (titleOnly = ShownTooltip(app, L"New recording")); }))
      << "no tooltip for New recording:" << Tooltips(app);
  const int oneLine = HeightOf(titleOnly);
  // New: the tooltip holds its description, below the title line (the window's text is the
  // description; the title is the tooltip's own).
  hover(tv::CmdId::NewAct);
  HWND described = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (described = ShownTooltip(app, L"Create a new document.")); }))
      << "no tooltip with the description:" << Tooltips(app);
  EXPECT_EQ(TextOf(described), L"Create a new document.");
  EXPECT_GE(HeightOf(described), oneLine * 3 / 2) << "the title line is missing";
  app.End();
}

}  // namespace
}  // namespace tve2e
