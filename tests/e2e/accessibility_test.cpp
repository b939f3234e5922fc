// The command bar through the eyes of a screen reader in another process: the test asks the
// bar's window for its accessible object, finds the tabs, groups and buttons by name and role
// with their states, hits them at their places on the screen, and presses them, seeing the
// program change as a click would change it.
#include <windows.h>
// windows.h first
#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_accessible.h"
#include "e2e_documents.h"
#include "e2e_support.h"

namespace tve2e {
namespace {

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// The tree as a client read it, one element a line, for a failure's message.
std::string Dump(const std::vector<AccessibleElement>& tree) {
  std::string out;
  for (const AccessibleElement& e : tree)
    out += Utf8(e.path) + " | " + Utf8(e.name) + " | role " + std::to_string(e.role) + " state " +
           Hex(e.state) + "\n";
  return out;
}

TEST(AccessibilityScenario, AnotherProcessReadsAndPressesTheCommandBar) {
  ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
  TempFolder folder;
  Actions actions;
  AddSleep(actions, 100);
  Add(actions, tv::atClick, 0, 0, 10, 10);
  AddSleep(actions, 200);
  ASSERT_TRUE(folder.Write(L"macro.tvx", MacroFileBytes(DesktopHeader(), actions)));
  Tavolix app;
  ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
  HWND main = app.WaitForMainWindow();
  ASSERT_NE(main, nullptr);
  HWND bar = FindWindowExW(main, nullptr, L"TvRibbonBar", nullptr);
  ASSERT_NE(bar, nullptr);
  RemoteList rows(TreeList(main));
  ASSERT_TRUE(rows.Ok());
  ASSERT_TRUE(WaitUntil([&] { return rows.Count() == 3; }));

  ScopedCom com;
  HRESULT got = E_FAIL;
  const AccessibleRef root = AccessibleOfWindow(bar, &got);
  ASSERT_TRUE(root) << "AccessibleObjectFromWindow: " << Hex(got);
  EXPECT_EQ(root.Role(), ROLE_SYSTEM_CLIENT);

  std::vector<AccessibleElement> tree;
  auto walk = [&] {
    tree = WalkAccessible(root);
    return !tree.empty();
  };
  // Narrow, the Play group folds into one button that opens its commands as a menu; wide,
  // its buttons are there.
  SetWindowPos(main, nullptr, 0, 0, 640, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] {
    walk();
    const AccessibleElement* folded = FindAccessible(tree, L"Play", ROLE_SYSTEM_BUTTONMENU);
    return folded && (folded->state & STATE_SYSTEM_HASPOPUP) &&
           folded->path == L"Record and Play" && folded->ref.DefaultAction() == L"Open" &&
           !FindAccessible(tree, L"Play", ROLE_SYSTEM_PUSHBUTTON);
  })) << Dump(tree);
  SetWindowPos(main, nullptr, 0, 0, 1600, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] {
    return walk() && FindAccessible(tree, L"Play", ROLE_SYSTEM_PUSHBUTTON) &&
           FindAccessible(tree, L"Sleeps", ROLE_SYSTEM_CHECKBUTTON);
  })) << Dump(tree);

  struct Expected {
    const wchar_t* name;
    LONG role;
    const wchar_t* path;
    LONG states;     // all of these
    LONG notStates;  // none of these
    const wchar_t* action;
  };
  const Expected expected[] = {
      {L"File", ROLE_SYSTEM_BUTTONMENU, L"", STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_FOCUSABLE, 0,
       L"Open"},
      {L"Record and Play", ROLE_SYSTEM_PAGETAB, L"", STATE_SYSTEM_SELECTED, 0, L"Switch"},
      {L"Edit", ROLE_SYSTEM_PAGETAB, L"", 0, STATE_SYSTEM_SELECTED, L"Switch"},
      {L"Play", ROLE_SYSTEM_GROUPING, L"Record and Play", 0, 0, L""},
      {L"Play", ROLE_SYSTEM_PUSHBUTTON, L"Record and Play/Play", STATE_SYSTEM_FOCUSABLE,
       STATE_SYSTEM_UNAVAILABLE, L"Press"},
      {L"Stop", ROLE_SYSTEM_PUSHBUTTON, L"Record and Play/Play", STATE_SYSTEM_UNAVAILABLE, 0,
       L"Press"},
      {L"Sleeps", ROLE_SYSTEM_CHECKBUTTON, L"Record and Play/Filter", STATE_SYSTEM_CHECKED,
       STATE_SYSTEM_UNAVAILABLE, L"Uncheck"},
      {L"Speed", ROLE_SYSTEM_SPINBUTTON, L"Record and Play/Playback Properties", 0, 0, L""},
  };
  for (const Expected& x : expected) {
    const AccessibleElement* e = FindAccessible(tree, x.name, x.role);
    ASSERT_NE(e, nullptr) << Utf8(x.name) << " role " << x.role << "\n" << Dump(tree);
    EXPECT_EQ(e->path, x.path) << Utf8(x.name);
    EXPECT_EQ(e->state & x.states, x.states) << Utf8(x.name) << " state " << Hex(e->state);
    EXPECT_EQ(e->state & x.notStates, 0) << Utf8(x.name) << " state " << Hex(e->state);
    EXPECT_EQ(e->ref.DefaultAction(), x.action) << Utf8(x.name);
  }
  EXPECT_EQ(FindAccessible(tree, L"File", ROLE_SYSTEM_BUTTONMENU)->ref.Shortcut(), L"Alt+F");
  EXPECT_EQ(FindAccessible(tree, L"Speed", ROLE_SYSTEM_SPINBUTTON)->ref.Value(), L"100");
  EXPECT_EQ(FindAccessible(tree, L"Delete", ROLE_SYSTEM_PUSHBUTTON), nullptr)
      << "the Edit tab's buttons are not on the screen";

  // Where a client draws its highlight is where the button is; the point finds it again.
  const AccessibleElement play = *FindAccessible(tree, L"Play", ROLE_SYSTEM_PUSHBUTTON);
  const RECT place = play.ref.Location();
  RECT barPlace{};
  GetWindowRect(bar, &barPlace);
  RECT inside{};
  EXPECT_TRUE(place.right > place.left && IntersectRect(&inside, &place, &barPlace) &&
              EqualRect(&inside, &place))
      << "Play at " << place.left << "," << place.top << "-" << place.right << "," << place.bottom;
  const AccessibleRef hit = HitTestAccessible(
      root, POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
  ASSERT_TRUE(hit);
  std::wstring hitName;
  hit.Name(hitName);
  EXPECT_EQ(hitName, L"Play");
  EXPECT_EQ(hit.Role(), ROLE_SYSTEM_PUSHBUTTON);

  // Unchecking the filter hides the sleeps' rows, as a click on it does.
  const AccessibleElement sleeps = *FindAccessible(tree, L"Sleeps", ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_EQ(sleeps.ref.DoDefaultAction(), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return rows.Count() == 1; })) << rows.Count() << " rows";
  EXPECT_TRUE(WaitUntil([&] { return (sleeps.ref.State() & STATE_SYSTEM_CHECKED) == 0; }));
  EXPECT_EQ(sleeps.ref.DefaultAction(), L"Check");
  // A disabled button does nothing and says so.
  const AccessibleElement stop = *FindAccessible(tree, L"Stop", ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_TRUE(FAILED(stop.ref.DoDefaultAction()));

  // Another tab: its buttons come, the first tab's go.
  EXPECT_EQ(FindAccessible(tree, L"Edit", ROLE_SYSTEM_PAGETAB)->ref.DoDefaultAction(), S_OK);
  EXPECT_TRUE(WaitUntil([&] {
    walk();
    const AccessibleElement* edit = FindAccessible(tree, L"Edit", ROLE_SYSTEM_PAGETAB);
    return edit && (edit->state & STATE_SYSTEM_SELECTED) &&
           FindAccessible(tree, L"Delete", ROLE_SYSTEM_PUSHBUTTON) &&
           !FindAccessible(tree, L"Play", ROLE_SYSTEM_PUSHBUTTON);
  }));

  // The application button opens its menu; the call returns while the menu is open.
  EXPECT_EQ(FindAccessible(tree, L"File", ROLE_SYSTEM_BUTTONMENU)->ref.DoDefaultAction(), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return PopupMenuOf(app) != nullptr; }));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return PopupMenuOf(app) == nullptr; }));

  // Once the program has ended, what the client still holds fails instead of crashing it.
  app.End();
  ASSERT_FALSE(app.Running());
  std::wstring name;
  EXPECT_TRUE(FAILED(play.ref.Name(name)));
  LONG count = 0;
  EXPECT_TRUE(FAILED(root.Object()->get_accChildCount(&count)));
}

}  // namespace
}  // namespace tve2e
