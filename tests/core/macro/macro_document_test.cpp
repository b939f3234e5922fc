/*
 * Tests for MacroDocument: index tracking under random edits, observer callbacks as actions leave,
 * the modified mark raised by the option setters, and the filter bits behind the Show flags.
 * RecordingObserver turns each callback into a string and reads the document through its doc
 * pointer at the moment of the call. This lets the tests check both the order of events and what
 * the document held when each was told. NumberedAction tags actions through fParam5, so events can
 * name them.
 */
#include "macro/macro_document.h"

#include <gtest/gtest.h>

#include <random>

#include "numbered_action.h"

namespace tv {
namespace {

TEST(MacroDocument, IndexOfFollowsInsertsAndDeletes) {
  MacroDocument doc;
  std::vector<TMacroAction*> reference;
  // A fixed seed keeps the 3000 steps repeatable. reference mirrors the document as a vector of
  // the addresses that insert and append returned.
  std::mt19937 random(42);
  int32_t next = 0;
  for (int step = 0; step < 3000; ++step) {
    // Ops 0-4 insert (also forced while empty), 5-6 append, 7-8 delete, and 9 checks IndexOf
    // against the mirror.
    int op = static_cast<int>(random() % 10);
    if (op < 5 || reference.empty()) {
      size_t at = random() % (reference.size() + 1);
      TMacroAction& a = doc.InsertAction(at, NumberedAction(next++));
      reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), &a);
    } else if (op < 7) {
      reference.push_back(&doc.AppendAction(NumberedAction(next++)));
    } else if (op < 9) {
      size_t at = random() % reference.size();
      doc.DeleteActionAt(at);
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      size_t at = random() % reference.size();
      ASSERT_EQ(doc.IndexOf(*reference[at]), at);
    }
  }
  ASSERT_EQ(doc.Count(), reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    // Addresses stay stable: each reference taken at insert is still the object found at its
    // mirrored index.
    ASSERT_EQ(&doc.At(i), reference[i]);
    ASSERT_EQ(doc.IndexOf(*reference[i]), i);
  }
  TMacroAction foreign;
  // An action that was never added has no index.
  EXPECT_EQ(doc.IndexOf(foreign), std::nullopt);
}

struct RecordingObserver : DocumentObserver {
  MacroDocument* doc = nullptr;
  std::vector<std::string> events;
  // IndexOf yields an optional, so an engaged index of 0 still reads as present.
  void OnActionRemoving(TMacroAction& a) override {
    // Still in the document while observers are told.
    events.push_back("removing " + std::to_string(a.fParam5) +
                     (doc->IndexOf(a) ? " (present)" : " (gone)"));
  }
  void OnDocumentClearing() override {
    events.push_back("clearing " + std::to_string(doc->Count()));
  }
  void OnActionsReplaced() override {
    events.push_back("replaced " + std::to_string(doc->Count()));
  }
  void OnViewFilterChanged() override { events.push_back("filter"); }
  void OnDocumentStateChanged() override { events.push_back("state"); }
};

TEST(MacroDocument, ObserversHearOfEveryActionLeaving) {
  MacroDocument doc;
  RecordingObserver o;
  o.doc = &doc;
  doc.AddObserver(&o);
  for (int i = 0; i < 5; ++i) doc.AppendAction(NumberedAction(i));
  doc.DeleteActionAt(1);
  // After index 1 (number 1) is deleted, numbers 0, 2 and 4 pass the even test, so 3 go and number
  // 3 stays.
  EXPECT_EQ(doc.DeleteActionsIf([](const TMacroAction& a) { return a.fParam5 % 2 == 0; }), 3u);
  ASSERT_EQ(doc.Count(), 1u);
  EXPECT_EQ(doc.At(0).fParam5, 3);
  EXPECT_EQ(doc.IndexOf(doc.At(0)), 0u);
  MacroDocument::ActionList fresh;
  fresh.push_back(NumberedAction(8));
  doc.ReplaceActions(std::move(fresh));
  doc.ClearActions();
  // ReplaceActions first reports clearing with the old count (1), then replaced with the new
  // count. ClearActions gives a single clearing event and no removing event for each action.
  EXPECT_EQ(o.events, (std::vector<std::string>{"removing 1 (present)", "removing 0 (present)",
                                                "removing 2 (present)", "removing 4 (present)",
                                                "clearing 1", "replaced 1", "clearing 1"}));
  doc.RemoveObserver(&o);
  doc.AppendAction(NumberedAction(9));
  doc.DeleteActionAt(0);
  // After RemoveObserver, neither the append nor the delete adds an event.
  EXPECT_EQ(o.events.size(), 7u);
}

TEST(MacroDocument, OptionSettersMarkModifiedAsTheDocumentRules) {
  MacroDocument doc;
  RecordingObserver o;
  o.doc = &doc;
  doc.AddObserver(&o);
  doc.SetSpeed(100);
  doc.SetDocRepeatCount(1);
  EXPECT_FALSE(doc.Modified());  // unchanged values change nothing
  doc.SetSpeed(150);
  EXPECT_TRUE(doc.Modified());
  doc.SetModified(false);
  doc.SetDocRepeatCount(3);
  EXPECT_TRUE(doc.Modified());
  doc.SetModified(false);
  doc.SetPathMode(pmDirect);  // choosing a path mode always marks
  EXPECT_TRUE(doc.Modified());
  // Out-of-range path modes are clamped: -4 becomes pmDirect and 9 becomes pmCurve.
  doc.SetPathMode(-4);
  EXPECT_EQ(doc.PathMode(), pmDirect);
  doc.SetPathMode(9);
  EXPECT_EQ(doc.PathMode(), pmCurve);
  doc.SetModified(false);
  doc.SetActiveActions(kDefaultActiveActions);
  EXPECT_TRUE(doc.Modified());
  // Each change of the modified mark is told once, and the filter change after it.
  std::vector<std::string> expected(7, "state");
  expected.push_back("filter");
  EXPECT_EQ(o.events, expected);
}

TEST(MacroDocument, ViewFilterReadersAndSetters) {
  MacroDocument doc;
  EXPECT_EQ(doc.ActiveActions(), 0x018F);
  EXPECT_TRUE(doc.ShowMouseMoves() && doc.ShowMouseClicks() && doc.ShowSleeps() && doc.ShowFocus());
  EXPECT_FALSE(doc.ShowKeys());

  doc.SetActiveActions(kDefaultActiveActions & ~KindBit(atWheel));
  EXPECT_FALSE(doc.ShowMouseClicks());  // on only when buttons, wheel and clicks are all in
  doc.SetShowMouseClicks(true);
  EXPECT_EQ(doc.ActiveActions(), kDefaultActiveActions);

  doc.SetActiveActions(0xFFFF);
  doc.SetShowKeys(true);  // keys never come in: both states take them out
  EXPECT_EQ(doc.ActiveActions(), 0xFFFF & ~kKeyKinds);
  EXPECT_FALSE(doc.ShowKeys());

  doc.SetActiveActions(kDefaultActiveActions);
  doc.SetShowMouseMoves(false);
  doc.SetShowSleeps(false);
  doc.SetShowFocus(false);
  // With moves, sleeps and focus turned off, only the mouse-click kinds remain of the default
  // mask.
  EXPECT_EQ(doc.ActiveActions(), kMouseClickKinds);

  struct Case {
    int kind;
    bool visible;
  } cases[] = {{atNone, true},       {atMouseMove, false}, {atClick, true}, {atKey, false},
               {atWaitPixel, false}, {77, false},          {-100, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(doc.IsKindVisible(static_cast<TActionType>(c.kind)), c.visible);
  }
}

}  // namespace
}  // namespace tv
