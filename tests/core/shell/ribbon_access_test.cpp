/*
 * Tests the accessibility tree that AccessTree builds from a flat list of ribbon elements. It
 * covers child order and numbering, parent and ancestor lookup, navigation by order and by place,
 * and hit testing one level at a time. It also covers default actions, names, and the notices
 * AccessChanges derives from two snapshots. Every test starts from SampleBar, and the change cases
 * edit a copy of it by vector index, so those indices must match SampleBar's order.
 */
#include "shell/ribbon_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/text_numbers.h"

namespace tv {
namespace {

using Dir = AccessTree::Direction;

// A bar as the user sees it: the application button, two tabs of which the first is chosen,
// and on it a group of two buttons above each other beside a large one, and a group with a
// check box.
constexpr AccessKey kApp = 1, kTabs = 2, kTab0 = 10, kTab1 = 11, kGroupA = 20, kGroupB = 21,
                    kLarge = 30, kUpper = 31, kLower = 32, kCheck = 33;

// Builds an element whose state is left at its defaults; the name is empty unless given.
AccessElement El(AccessKey key, AccessKey parent, AccessRole role, Rect rect,
                 std::u16string name = u"") {
  AccessElement e;
  e.key = key;
  e.parent = parent;
  e.role = role;
  e.rect = rect;
  e.name = std::move(name);
  return e;
}

// Vector indices: 0 kApp, 1 kTabs, 2 kTab0, 3 kTab1, 4 kGroupA, 5 kLarge, 6 kUpper, 7 kLower, 8
// kGroupB, 9 kCheck. The change cases below write b[5], b[6] and b[9] by these positions, so
// reordering this list silently retargets them.
std::vector<AccessElement> SampleBar() {
  std::vector<AccessElement> bar = {
      El(kApp, kAccessBar, AccessRole::MenuButton, {0, 0, 40, 20}, u"File"),
      El(kTabs, kAccessBar, AccessRole::TabList, {44, 0, 200, 20}),
      El(kTab0, kTabs, AccessRole::Tab, {44, 0, 120, 20}, u"Record and Play"),
      El(kTab1, kTabs, AccessRole::Tab, {121, 0, 200, 20}, u"Edit"),
      El(kGroupA, kTab0, AccessRole::Group, {0, 24, 150, 100}, u"Play"),
      El(kLarge, kGroupA, AccessRole::PushButton, {4, 26, 50, 90}, u"Play"),
      El(kUpper, kGroupA, AccessRole::PushButton, {54, 26, 140, 50}, u"Pause"),
      El(kLower, kGroupA, AccessRole::PushButton, {54, 50, 140, 74}, u"Stop"),
      El(kGroupB, kTab0, AccessRole::Group, {152, 24, 260, 100}, u"Filter"),
      El(kCheck, kGroupB, AccessRole::CheckButton, {156, 26, 250, 50}, u"Sleeps"),
  };
  // Index 2 is kTab0, the chosen tab that the groups hang under.
  bar[2].state.selected = true;
  return bar;
}

// Children keep the order the elements appear in the list, per parent.
TEST(RibbonAccessTree, ChildrenInReadingOrderNumberedFromOneUnderTheirParents) {
  const AccessTree tree(SampleBar());
  EXPECT_EQ(tree.Children(kAccessBar), (std::vector<AccessKey>{kApp, kTabs}));
  EXPECT_EQ(tree.Children(kTabs), (std::vector<AccessKey>{kTab0, kTab1}));
  EXPECT_EQ(tree.Children(kTab0), (std::vector<AccessKey>{kGroupA, kGroupB}));
  EXPECT_TRUE(tree.Children(kTab1).empty()) << "a tab not chosen shows nothing";
  // kGroupA's children are kLarge, kUpper, kLower, so number 3 is kLower; 0 and 4 lie outside 1..3
  // and give nothing.
  EXPECT_EQ(tree.Child(kGroupA, 3), kLower);
  EXPECT_EQ(tree.Child(kGroupA, 0), std::nullopt);
  EXPECT_EQ(tree.Child(kGroupA, 4), std::nullopt);
  EXPECT_EQ(tree.ChildNumber(kLower), 3);
  // The root itself has no place among siblings and reports 0.
  EXPECT_EQ(tree.ChildNumber(kAccessBar), 0);
  EXPECT_EQ(tree.Parent(kCheck), kGroupB);
  EXPECT_EQ(tree.Parent(kApp), kAccessBar);
  EXPECT_EQ(tree.Parent(kAccessBar), std::nullopt);
  // IsBelow holds at any depth (kCheck, kGroupB, kTab0, kTabs, root) but not across branches:
  // kCheck is beside kGroupA, not under it.
  EXPECT_TRUE(tree.IsBelow(kCheck, kAccessBar));
  EXPECT_TRUE(tree.IsBelow(kCheck, kTab0));
  EXPECT_FALSE(tree.IsBelow(kCheck, kGroupA));

  // An element whose parent is missing, or comes after it, and a second one of a number are
  // left out rather than hung anywhere.
  std::vector<AccessElement> odd = SampleBar();
  // Element 40 is placed before kGroupA, so its parent comes after it; 41 points at 99, which is
  // nowhere; the second kUpper repeats a key. The test expects all three dropped, and the first
  // kUpper kept with its name "Pause".
  odd.insert(odd.begin(), El(40, kGroupA, AccessRole::PushButton, {}));
  odd.push_back(El(41, 99, AccessRole::PushButton, {}));
  odd.push_back(El(kUpper, kGroupB, AccessRole::PushButton, {}, u"again"));
  const AccessTree oddTree(odd);
  EXPECT_FALSE(oddTree.Contains(40));
  EXPECT_FALSE(oddTree.Contains(41));
  EXPECT_EQ(oddTree.Find(kUpper)->name, u"Pause");
  EXPECT_EQ(oddTree.Children(kGroupB), (std::vector<AccessKey>{kCheck}));
}

// Next, Previous, FirstChild and LastChild go by list order; Up, Down, Left and Right go by
// rectangle position among siblings only.
TEST(RibbonAccessTree, Navigation) {
  const AccessTree tree(SampleBar());
  struct Case {
    AccessKey from;
    Dir direction;
    std::optional<AccessKey> to;
  };
  // Rects read left, top, right, bottom. kLarge spans y 26..90 with its middle at 58; kUpper
  // covers 26..50 and kLower 50..74. So going right from kLarge finds kLower, the one level with
  // that middle. Nothing lies above kUpper among its siblings, the root has no siblings, and key
  // 99 is unknown, so each gives nullopt.
  const Case cases[] = {
      {kAccessBar, Dir::FirstChild, kApp},
      {kAccessBar, Dir::LastChild, kTabs},
      {kTab0, Dir::FirstChild, kGroupA},
      {kTab1, Dir::FirstChild, std::nullopt},
      {kLarge, Dir::FirstChild, std::nullopt},
      {kApp, Dir::Next, kTabs},
      {kTabs, Dir::Next, std::nullopt},
      {kUpper, Dir::Previous, kLarge},
      {kLarge, Dir::Previous, std::nullopt},
      {kGroupA, Dir::Next, kGroupB},
      {kAccessBar, Dir::Next, std::nullopt},
      // By place among the siblings: right of the large button lie two; the lower one is level
      // with its middle.
      {kLarge, Dir::Right, kLower},
      {kUpper, Dir::Down, kLower},
      {kLower, Dir::Up, kUpper},
      {kLower, Dir::Left, kLarge},
      {kUpper, Dir::Up, std::nullopt},
      {kTab0, Dir::Right, kTab1},
      {99, Dir::Next, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.Navigate(c.from, c.direction), c.to)
        << "from " << c.from << " direction " << static_cast<int>(c.direction);
  }
}

// ChildAt answers only among the direct children of the given parent, so a deep point is resolved
// by asking level after level.
TEST(RibbonAccessTree, WhatLiesUnderAPointLevelByLevel) {
  const AccessTree tree(SampleBar());
  struct Case {
    AccessKey parent;
    Point p;
    std::optional<AccessKey> child;
  };
  // Point 60,60 is outside both kApp (0..40 × 0..20) and kTabs (44..200 × 0..20), yet kTabs and
  // then kTab0 are expected. The chosen tab's content counts as under both. kGroupA (0..150 ×
  // 24..100) and kLower (54..140 × 50..74) contain the point directly.
  const Case cases[] = {
      {kAccessBar, {5, 5}, kApp},
      {kAccessBar, {130, 5}, kTabs},
      {kTabs, {130, 5}, kTab1},
      // A button of the chosen tab lies below the tab row and the tab, outside both.
      {kAccessBar, {60, 60}, kTabs},
      {kTabs, {60, 60}, kTab0},
      {kTab0, {60, 60}, kGroupA},
      {kGroupA, {60, 60}, kLower},
      // In a group, between its buttons: the group, no button.
      {kTab0, {145, 30}, kGroupA},
      {kGroupA, {145, 30}, std::nullopt},
      {kAccessBar, {400, 60}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.ChildAt(c.parent, c.p), c.child)
        << "under " << c.parent << " at " << c.p.x << "," << c.p.y;
  }
}

// Gives each default-action text number a fixed word; any other number yields "?", so asking for
// the wrong text shows up as a mismatch.
class Texts : public TextSource {
 public:
  std::u16string Text(int number) const override {
    switch (number) {
      case txt::DefaultActionPress: return u"Press";
      case txt::DefaultActionCheck: return u"Check";
      case txt::DefaultActionUncheck: return u"Uncheck";
      case txt::DefaultActionSwitch: return u"Switch";
      case txt::DefaultActionOpen: return u"Open";
      default: return u"?";
    }
  }
};

TEST(RibbonAccessTree, DefaultActionsAndNames) {
  struct Case {
    AccessRole role;
    bool checked;
    std::u16string action;
  };
  // A check box's action depends on its checked state, and roles with no default action are
  // expected to give an empty string.
  const Case cases[] = {
      {AccessRole::PushButton, false, u"Press"},   {AccessRole::CheckButton, false, u"Check"},
      {AccessRole::CheckButton, true, u"Uncheck"}, {AccessRole::Tab, false, u"Switch"},
      {AccessRole::MenuButton, false, u"Open"},    {AccessRole::SpinBox, false, u""},
      {AccessRole::ComboBox, false, u""},          {AccessRole::Group, false, u""},
      {AccessRole::TabList, false, u""},           {AccessRole::Bar, false, u""},
  };
  const Texts texts;
  for (const Case& c : cases) {
    AccessElement e;
    e.role = c.role;
    e.state.checked = c.checked;
    EXPECT_EQ(AccessDefaultAction(e, texts), c.action) << static_cast<int>(c.role);
  }
  // AccessName drops a trailing colon, removes a single ampersand, turns a double one into one,
  // and keeps a question mark.
  EXPECT_EQ(AccessName(u"Speed:"), u"Speed");
  EXPECT_EQ(AccessName(u"Save &as"), u"Save as");
  EXPECT_EQ(AccessName(u"Tom && Jerry"), u"Tom & Jerry");
  EXPECT_EQ(AccessName(u"Want more?"), u"Want more?");
}

// AccessChanges compares a before and an after snapshot and returns notices in a set order; each
// case lists that order exactly.
TEST(RibbonAccessChanges, WhatAClientIsTold) {
  using E = AccessEvent;
  struct Case {
    const char* what;
    void (*change)(std::vector<AccessElement>&);
    std::vector<AccessNotice> notices;
  };
  // Moving a rectangle alone produces no notice. b[6] is kUpper and b[9] is kCheck.
  const Case cases[] = {
      {"nothing changed", [](std::vector<AccessElement>&) {}, {}},
      {"a rectangle alone moved", [](auto& b) { b[5].rect.left += 3; }, {}},
      {"a button was disabled",
       [](auto& b) { b[6].state.disabled = true; },
       {{E::StateChange, kUpper}}},
      {"a check box was checked",
       [](auto& b) { b[9].state.checked = true; },
       {{E::StateChange, kCheck}}},
      {"a caption changed", [](auto& b) { b[6].name = u"Continue"; }, {{E::NameChange, kUpper}}},
      {"a spinner's number changed",
       [](auto& b) { b[9].value = u"5"; },
       {{E::ValueChange, kCheck}}},
      {"the other tab was chosen",
       [](auto& b) {
         // Keeping only the first four elements drops everything under kTab0. Swapping the
         // selection is then expected to give a Reorder of the root first, then a StateChange for
         // each tab, then the Selection of kTab1.
         b.resize(4);
         b[2].state.selected = false;
         b[3].state.selected = true;
       },
       {{E::Reorder, kAccessBar},
        {E::StateChange, kTab0},
        {E::StateChange, kTab1},
        {E::Selection, kTab1}}},
      {"the focus came onto a button while it was disabled",
       [](auto& b) {
         // b[5] is kLarge and b[6] is kUpper; the state notice is expected before the focus notice
         // even though the focus change is on the earlier element.
         b[5].state.focused = true;
         b[6].state.disabled = true;
       },
       {{E::StateChange, kUpper}, {E::Focus, kLarge}}},
      {"a group folded: its buttons went",
       [](auto& b) {
         // Erasing positions 5 to 7 removes kLarge, kUpper and kLower, and b[4] is still kGroupA.
         // Its role change brings no notice of its own, only the root's Reorder.
         b.erase(b.begin() + 5, b.begin() + 8);
         b[4].role = AccessRole::MenuButton;
       },
       {{E::Reorder, kAccessBar}}},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh copy, so the cases do not affect one another.
    std::vector<AccessElement> after = SampleBar();
    c.change(after);
    EXPECT_EQ(AccessChanges(SampleBar(), after), c.notices) << c.what;
  }
  // The focus staying where it was is no news.
  std::vector<AccessElement> focused = SampleBar();
  // focused[6] is kUpper; a focus present in both snapshots brings no Focus notice.
  focused[6].state.focused = true;
  EXPECT_TRUE(AccessChanges(focused, focused).empty());
}

}  // namespace
}  // namespace tv
