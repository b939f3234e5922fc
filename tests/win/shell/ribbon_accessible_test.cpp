// The command bar's accessible object in process, through the calls a screen reader makes:
// every element is found again at its place, the keyboard's moves over the bar are announced
// as focus events naming the element, and objects a client still holds once the bar is gone
// say that they are disconnected.
#include <windows.h>
// windows.h first
#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "e2e_accessible.h"
#include "e2e_support.h"
#include "win/common/wstr.h"
#include "win/shell/main_window.h"
#include "win/shell/ribbon_bar.h"
#include "../test_window.h"
#include "win_test_support.h"

namespace tv {
namespace {

using tve2e::AccessibleElement;
using tve2e::AccessibleRef;

// COM is set up by the first member and the settings go to a temporary folder; the window is shown
// and sized to 1900 by 700 pixels before the bar's accessible object is taken as root.
class RibbonAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TtvMain>();
    window->UseSettingsFile(U(settings.File(L"config.xml")));
    ASSERT_TRUE(window->Create(CommandLine{}));
    window->ShowAtStart();
    ASSERT_NE(window->Ribbon(), nullptr);
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 1900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    root = tve2e::AccessibleOfWindow(window->Ribbon()->hwnd());
    ASSERT_TRUE(root);
  }
  void TearDown() override {
    // The root reference is released before the window is destroyed; DrainQuitMessage then removes
    // the WM_QUIT the window posted.
    root = AccessibleRef();
    if (window && window->hwnd()) DestroyWindow(window->hwnd());
    window.reset();
    testing::DrainQuitMessage();
  }

  // Members are destroyed in reverse order, so COM stays initialized until every other member is
  // gone.
  tve2e::ScopedCom com;
  tve2e::TempFolder settings;
  std::unique_ptr<TtvMain> window;
  AccessibleRef root;
};

std::string Describe(const AccessibleElement& e) {
  // A failure label: the element's path and name, then its numeric role.
  return tve2e::Utf8(e.path + L"/" + e.name) + " role " + std::to_string(e.role);
}

TEST_F(RibbonAccessibleTest, EveryElementOfEveryTabIsFoundAgainAtItsPlace) {
  RECT bar{};
  GetClientRect(window->Ribbon()->hwnd(), &bar);
  // Two points turn the bar's client rectangle into screen coordinates, the coordinates the
  // element locations are compared in.
  MapWindowPoints(window->Ribbon()->hwnd(), nullptr, reinterpret_cast<POINT*>(&bar), 2);
  for (int tab = 0; tab < window->Ribbon()->TabCount(); ++tab) {
    window->Ribbon()->SelectTab(tab);
    const std::vector<AccessibleElement> elements = tve2e::WalkAccessible(root);
    int leaves = 0;
    for (const AccessibleElement& e : elements) {
      // The tab row and the groups hold other elements; a point in them finds those.
      if (e.role == ROLE_SYSTEM_PAGETABLIST || e.role == ROLE_SYSTEM_GROUPING) continue;
      ++leaves;
      const RECT place = e.ref.Location();
      RECT inside{};
      ASSERT_TRUE(place.right > place.left && place.bottom > place.top &&
                  IntersectRect(&inside, &place, &bar) && EqualRect(&inside, &place))
          << Describe(e);
      const AccessibleRef hit = tve2e::HitTestAccessible(
          root, POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
      ASSERT_TRUE(hit) << Describe(e);
      std::wstring name;
      hit.Name(name);
      EXPECT_EQ(name, e.name) << Describe(e);
      EXPECT_EQ(hit.Role(), e.role) << Describe(e);
    }
    // Each tab must have more than six leaves, so an almost empty walk cannot pass.
    EXPECT_GT(leaves, 6) << "tab " << tab;
  }
  // Outside the bar nothing of it is found.
  VARIANT v;
  VariantInit(&v);
  // A point 5 pixels below the bar's bottom left corner must give S_FALSE and leave the VARIANT
  // empty.
  EXPECT_EQ(root.Object()->accHitTest(bar.left + 5, bar.bottom + 5, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

// What a client holds after a call that names an element in a VARIANT: a number on the object
// it asked, or an object of its own.
AccessibleRef Named(IAccessible* asked, VARIANT& v) {
  AccessibleRef out;
  // VT_I4 names a child by number on the object that was asked.
  if (v.vt == VT_I4) {
    out = AccessibleRef(asked, v.lVal);
  } else if (v.vt == VT_DISPATCH && v.pdispVal) {
    IAccessible* object = nullptr;
    v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
    out = AccessibleRef(object, CHILDID_SELF);
    if (object) object->Release();
  }
  // VariantClear frees what the VARIANT held, such as its dispatch pointer.
  VariantClear(&v);
  return out;
}

TEST_F(RibbonAccessibleTest, NavigationFollowsTheOrderTheTreeIsReadIn) {
  const std::vector<AccessibleElement> elements = tve2e::WalkAccessible(root);
  ASSERT_FALSE(elements.empty());
  // Each element's next sibling is the next element of the same container.
  int checked = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    const AccessibleElement& e = elements[i];
    const AccessibleElement* next = nullptr;
    // The expected next sibling is the next element in walk order with the same container: with A
    // and C in one container and B in another, walked A, B, C, A's next is C.
    for (size_t j = i + 1; j < elements.size() && !next; ++j) {
      if (elements[j].container == e.container) next = &elements[j];
    }
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = e.ref.Object()->accNavigate(NAVDIR_NEXT, e.ref.ChildVariant(), &v);
    const AccessibleRef found = Named(e.ref.Object(), v);
    // For the last element of a container, accNavigate must answer S_FALSE.
    if (!next) {
      EXPECT_EQ(hr, S_FALSE) << Describe(e);
      continue;
    }
    ASSERT_TRUE(found) << Describe(e);
    std::wstring name;
    found.Name(name);
    EXPECT_EQ(name, next->name) << Describe(e);
    EXPECT_EQ(found.Role(), next->role) << Describe(e);
    ++checked;
  }
  EXPECT_GT(checked, 6);
  // The first child of the bar is the application button; every object lives in the bar.
  VARIANT self;
  VariantInit(&self);
  // CHILDID_SELF in a VT_I4 asks about the root object itself.
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(root.Object()->accNavigate(NAVDIR_FIRSTCHILD, self, &v), S_OK);
  EXPECT_EQ(Named(root.Object(), v).Role(), ROLE_SYSTEM_BUTTONMENU);
  const AccessibleElement* group = tve2e::FindAccessible(elements, L"Filter", ROLE_SYSTEM_GROUPING);
  ASSERT_NE(group, nullptr);
  HWND hwnd = nullptr;
  // The Filter group is an object of its own, yet it must report the bar's window as its own.
  EXPECT_EQ(WindowFromAccessibleObject(group->ref.Object(), &hwnd), S_OK);
  EXPECT_EQ(hwnd, window->Ribbon()->hwnd());
}

TEST_F(RibbonAccessibleTest, KeyboardMovesAreAnnouncedAsFocusOnTheElement) {
  // Static because the hook callback is a lambda without captures, converted to a plain function
  // pointer; out-of-context events arrive through this thread's message loop, hence PumpUntil.
  static std::vector<LONG> focusedChildren;
  focusedChildren.clear();
  HWND barWindow = window->Ribbon()->hwnd();
  HWINEVENTHOOK hook = SetWinEventHook(
      EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr,
      [](HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        // Only client-area focus events from windows of the bar's class are recorded.
        if (object == OBJID_CLIENT && std::wstring(name) == kRibbonBarClass)
          focusedChildren.push_back(child);
      },
      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  // F10 puts the focus on the chosen tab, the right arrow on the next one.
  window->Ribbon()->ToggleKeyboardFocus();
  ASSERT_EQ(GetFocus(), barWindow);
  SendMessageW(barWindow, WM_KEYDOWN, VK_RIGHT, 0);
  std::vector<std::wstring> names;
  // Each pass resolves every recorded child id again and keeps only the names of elements that
  // report the focused state; it waits until the last of them is Edit.
  ASSERT_TRUE(testing::PumpUntil([&] {
    names.clear();
    for (LONG child : focusedChildren) {
      if (child == CHILDID_SELF) continue;
      IAccessible* object = nullptr;
      VARIANT v;
      VariantInit(&v);
      if (FAILED(AccessibleObjectFromEvent(barWindow, OBJID_CLIENT, child, &object, &v))) continue;
      AccessibleRef e(object, v.vt == VT_I4 ? v.lVal : CHILDID_SELF);
      object->Release();
      std::wstring name;
      e.Name(name);
      if (e.State() & STATE_SYSTEM_FOCUSED) names.push_back(name);
    }
    return !names.empty() && names.back() == L"Edit";
  })) << focusedChildren.size()
      << " focus events";
  UnhookWinEvent(hook);

  // The object itself names the focused element.
  VARIANT focus;
  VariantInit(&focus);
  // get_accFocus may answer with an object or with a child number, and both are handled; the
  // focused element must be the Edit page tab, both focused and selected.
  ASSERT_EQ(root.Object()->get_accFocus(&focus), S_OK);
  AccessibleRef focused;
  if (focus.vt == VT_DISPATCH) {
    IAccessible* object = nullptr;
    focus.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
    focused = AccessibleRef(object, CHILDID_SELF);
    if (object) object->Release();
  } else if (focus.vt == VT_I4) {
    focused = AccessibleRef(root.Object(), focus.lVal);
  }
  VariantClear(&focus);
  ASSERT_TRUE(focused);
  std::wstring name;
  focused.Name(name);
  EXPECT_EQ(name, L"Edit");
  EXPECT_EQ(focused.Role(), ROLE_SYSTEM_PAGETAB);
  EXPECT_EQ(focused.State() & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED),
            STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED);
}

TEST_F(RibbonAccessibleTest, ObjectsHeldPastTheBarSayTheyAreDisconnected) {
  const std::vector<AccessibleElement> elements = tve2e::WalkAccessible(root);
  const AccessibleElement* group = tve2e::FindAccessible(elements, L"Play", ROLE_SYSTEM_GROUPING);
  const AccessibleElement* button =
      tve2e::FindAccessible(elements, L"Play", ROLE_SYSTEM_PUSHBUTTON);
  ASSERT_TRUE(group && button);
  // The group is checked as an object of its own, while the button is held as a child number on
  // its object.
  ASSERT_EQ(group->ref.Child(), CHILDID_SELF) << "a group is an object of its own";
  const AccessibleRef heldGroup = group->ref, heldButton = button->ref;

  // After the window is destroyed and its messages drained, every call on the held objects, the
  // root included, must return CO_E_OBJNOTCONNECTED.
  DestroyWindow(window->hwnd());
  window.reset();
  testing::DrainQuitMessage();

  std::wstring name;
  EXPECT_EQ(heldGroup.Name(name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(heldButton.Name(name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(heldButton.DoDefaultAction(), CO_E_OBJNOTCONNECTED);
  LONG count = 0;
  EXPECT_EQ(root.Object()->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  IDispatch* parent = nullptr;
  EXPECT_EQ(heldGroup.Object()->get_accParent(&parent), CO_E_OBJNOTCONNECTED);
  // A failed get_accParent must leave the out pointer null.
  EXPECT_EQ(parent, nullptr);
}

}  // namespace
}  // namespace tv
