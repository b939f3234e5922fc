// The merge pass: each rule, chains, the switches, pair and range mode, the Optimize command's
// boxes, Combine to click, Find and replace; and the one-pass implementation against the
// literal walk on random documents.
#include "editor/optimize.h"

#include <gtest/gtest.h>

#include "editor/find_replace.h"
#include "editor_fixture.h"

namespace tv {
namespace {

using testing::EditorFixture;
using testing::Snap;

// Moves each argument into the vector in argument order, since a comma fold evaluates left to
// right; a unique_ptr list cannot come from an initializer list, whose elements can only be
// copied.
template <typename... A>
std::vector<std::unique_ptr<TMacroAction>> Actions(A... a) {
  std::vector<std::unique_ptr<TMacroAction>> v;
  (v.push_back(std::move(a)), ...);
  return v;
}

// Each case loads a two-action document and runs OptimizeRange with last 1 and first 0, which
// covers exactly the pair at indexes 0 and 1, then checks the merge count and the result.
TEST(Optimize, EachRuleOnAPair) {
  using F = EditorFixture;
  // make builds the actions anew on each call because the unique_ptr vector is moved into the
  // fixture; merges is the count OptimizeRange must return.
  struct Case {
    const char* what;
    std::function<std::vector<std::unique_ptr<TMacroAction>>()> make;
    OptimizeOptions options;
    size_t merges;
    std::function<void(const MacroDocument&)> check;
  };
  // Returns a checker that compares the document's action types, in order, with the expected list.
  auto kinds = [](std::vector<TActionType> expected) {
    return [expected](const MacroDocument& d) {
      std::vector<TActionType> got;
      for (const auto& a : d.MacroList()) got.push_back(a->ActionType());
      EXPECT_EQ(got, expected);
    };
  };
  // Changes the kind and count of an action the fixture already built and hands it back, so a case
  // can start from a counted action.
  auto withCount = [](TActionType kind, int32_t count, auto a) {
    a->SetActionType(kind);
    a->fCount = count;
    return a;
  };
  const OptimizeOptions plain;
  OptimizeOptions counting;
  counting.CountSameActions = true;
  OptimizeOptions charsApart;
  charsApart.CharsAsText = false;
  Case cases[] = {
      {"press and release become a click at the press",
       [] { return Actions(F::Button(1, true, 5, 5), F::Button(1, false, 6, 6)); }, plain, 1,
       [](const MacroDocument& d) {
         ASSERT_EQ(d.Count(), 1u);
         EXPECT_EQ(d.At(0).ActionType(), atClick);
         // Parameters 3 and 4 hold the press's 5, not the release's 6, because the click keeps the
         // first action of the pair.
         EXPECT_EQ(d.At(0).fParam3, 5);
         EXPECT_EQ(d.At(0).fParam4, 5);
       }},
      {"press and release of different buttons stay",
       [] { return Actions(F::Button(1, true), F::Button(2, false)); }, plain, 0,
       kinds({atMouseButton, atMouseButton})},
      {"a press with count 2 stays",
       [&] {
         // The count of 2 on the press blocks the button rule, which wants a count of 1 on both
         // actions.
         return Actions(withCount(atMouseButton, 2, F::Button(1, true)), F::Button(1, false));
       },
       plain, 0, kinds({atMouseButton, atMouseButton})},
      {"texts join", [] { return Actions(F::Text(atText, u"ab"), F::Text(atText, u"cd")); }, plain,
       1,
       [](const MacroDocument& d) {
         ASSERT_EQ(d.Count(), 1u);
         EXPECT_EQ(d.At(0).fText, u"abcd");
       }},
      {"characters join as texts do",
       [] { return Actions(F::Text(atChars, u"ab"), F::Text(atChars, u"cd")); }, plain, 1,
       [](const MacroDocument& d) { EXPECT_EQ(d.At(0).fText, u"abcd"); }},
      {"characters stay apart without CharsAsText",
       [] { return Actions(F::Text(atChars, u"ab"), F::Text(atChars, u"cd")); }, charsApart, 0,
       kinds({atChars, atChars})},
      {"key down and up become a key press",
       [] { return Actions(F::Action(atKey, 0x41, 30, 1), F::Action(atKey, 0x41, 30, 0)); }, plain,
       1, kinds({atKeyPress})},
      {"key down and another key's up stay",
       [] { return Actions(F::Action(atKey, 0x41, 30, 1), F::Action(atKey, 0x42, 48, 0)); }, plain,
       0, kinds({atKey, atKey})},
      {"two window changes keep the first", [] { return Actions(F::Focus(1), F::Focus(3)); }, plain,
       1,
       [](const MacroDocument& d) {
         ASSERT_EQ(d.Count(), 1u);
         // fParam5 of 1 comes from the first window change; the second one, with 3, is dropped.
         EXPECT_EQ(d.At(0).fParam5, 1);
       }},
      {"two equal wheel turns stay without CountSameActions",
       [] { return Actions(F::Action(atWheel, 0x800, 120), F::Action(atWheel, 0x800, 120)); },
       plain, 0, kinds({atWheel, atWheel})},
      {"two equal wheel turns count with CountSameActions",
       [] { return Actions(F::Action(atWheel, 0x800, 120), F::Action(atWheel, 0x800, 120)); },
       counting, 1,
       [](const MacroDocument& d) {
         ASSERT_EQ(d.Count(), 1u);
         // The two single turns add up to a count of 2 on the one turn that is kept.
         EXPECT_EQ(d.At(0).fCount, 2);
       }},
      {"a double click before a click stays without CountSameActions",
       [&] { return Actions(withCount(atClick, 2, F::Click(1, 1)), F::Click(1, 1)); }, plain, 0,
       kinds({atClick, atClick})},
      {"a double click before a click counts with CountSameActions",
       [&] { return Actions(withCount(atClick, 2, F::Click(1, 1)), F::Click(1, 1)); }, counting, 1,
       [](const MacroDocument& d) { EXPECT_EQ(d.At(0).fCount, 3); }},
      {"clicks at different points stay", [] { return Actions(F::Click(1, 1), F::Click(1, 2)); },
       plain, 0, kinds({atClick, atClick})},
  };
  // Each case gets a fresh fixture, and SCOPED_TRACE names the case in any failure message.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture f;
    f.Load(c.make());
    EXPECT_EQ(OptimizeRange(f.tree, 1, 0, c.options), c.merges);
    c.check(f.doc);
    // After the deletions, the row marks of the remaining actions must still agree with the row
    // count.
    EXPECT_TRUE(f.tree.CheckRowMarks());
  }
}

TEST(Optimize, ChainsCollapseCompletely) {
  {
    EditorFixture f;
    f.Load(
        Actions(EditorFixture::Sleep(100), EditorFixture::Sleep(200), EditorFixture::Sleep(300)));
    // The walk goes backward: the pair at 1 and 2 first gives 200 + 300 = 500, then the pair at 0
    // and 1 gives 100 + 500 = 600, which makes two merges.
    EXPECT_EQ(OptimizeRange(f.tree, 2, 0, {}), 2u);
    ASSERT_EQ(f.doc.Count(), 1u);
    EXPECT_EQ(f.doc.At(0).fDelay, 600);
    // fParam1 mirrors the summed delay after each merge.
    EXPECT_EQ(f.doc.At(0).fParam1, 600);
    EXPECT_EQ(f.Rows(), std::vector<std::u16string>{u"600 ms"});
  }
  {
    EditorFixture f;
    f.Load(Actions(EditorFixture::Click(7, 8), EditorFixture::Click(7, 8),
                   EditorFixture::Click(7, 8)));
    // Counting keeps the later click: the pair at 1 and 2 leaves a count of 2 at index 1, then the
    // click at 0 adds its 1 to make 3.
    EXPECT_EQ(OptimizeRange(f.tree, 2, 0, {}), 2u);
    ASSERT_EQ(f.doc.Count(), 1u);
    EXPECT_EQ(f.doc.At(0).fCount, 3);
    EXPECT_EQ(f.tree.RowCount(), 1u);
  }
  {
    // Two press-release pairs: each pair becomes a click, but the walk is past the second
    // click when the first one forms; a second pass counts them together.
    EditorFixture f;
    f.Load(Actions(EditorFixture::Button(1, true, 3, 3), EditorFixture::Button(1, false, 3, 3),
                   EditorFixture::Button(1, true, 3, 3), EditorFixture::Button(1, false, 3, 3)));
    // Backward from index 2: the pair at 2 and 3 becomes a click, the release at 1 and that click
    // fit no rule, and then the pair at 0 and 1 becomes a click.
    EXPECT_EQ(OptimizeRange(f.tree, 3, 0, {}), 2u);
    EXPECT_EQ(f.Kinds(), (std::vector<TActionType>{atClick, atClick}));
    EXPECT_EQ(OptimizeRange(f.tree, 1, 0, {}), 1u);
    ASSERT_EQ(f.doc.Count(), 1u);
    EXPECT_EQ(f.doc.At(0).fCount, 2);
  }
}

TEST(Optimize, MovesJoinPathsWithoutTheOption) {
  EditorFixture f;
  f.doc.SaveMousePath = false;
  // Loaded one by one with a sleep between, each move keeps its own row; the sleeps go into one.
  f.Load(Actions(EditorFixture::Move(0, 0, 1, 1), EditorFixture::Sleep(10),
                 EditorFixture::Move(1, 1, 2, 2)));
  // Deleting the sleep makes the two moves adjacent, and each still has its own row.
  f.tree.DeleteActionAt(1);
  ASSERT_EQ(f.tree.RowCount(), 2u);
  // The move rule takes the second move's row away without deleting the move, so one merge leaves
  // two actions under one row.
  EXPECT_EQ(OptimizeRange(f.tree, 1, 0, {}), 1u);
  EXPECT_EQ(f.doc.Count(), 2u);
  EXPECT_EQ(f.tree.RowCount(), 1u);
  // A second pass has nothing left to join.
  EXPECT_EQ(OptimizeRange(f.tree, 1, 0, {}), 0u);
}

// The two actions form a single pair, and no range here holds it: pair mode at 0 has no earlier
// action, indexes 2 and 5 lie past the end, first 1 with last 1 leaves no pair, and a negative
// last is rejected.
TEST(Optimize, NothingHappensOutsideTheDocument) {
  EditorFixture f;
  f.Load(Actions(EditorFixture::Sleep(1), EditorFixture::Sleep(2)));
  for (auto [last, first] : std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>{
           {0, -1}, {2, 0}, {1, 2}, {1, 1}, {1, 5}, {-3, -1}}) {
    EXPECT_EQ(OptimizeRange(f.tree, last, first, {}), 0u) << last << "," << first;
  }
  EXPECT_EQ(f.doc.Count(), 2u);
}

TEST(Optimize, PairModeLooksAtOnePairAndMakesTheKeptActionTheLastOne) {
  EditorFixture f;
  f.Load(Actions(EditorFixture::Sleep(5), EditorFixture::Sleep(5), EditorFixture::Click(1, 1),
                 EditorFixture::Click(1, 1)));
  // LastAction starts at the last click; the merge deletes the earlier click, and LastAction must
  // then point at the survivor, which has moved to index 2.
  f.tree.LastAction = &f.doc.At(3);
  // A first of -1 selects pair mode, which looks only at the pair at indexes 2 and 3.
  EXPECT_EQ(OptimizeRange(f.tree, 3, -1, {}), 1u);
  ASSERT_EQ(f.doc.Count(), 3u);
  EXPECT_EQ(f.doc.At(2).fCount, 2);  // the second click stays and counts both
  EXPECT_EQ(f.tree.LastAction, &f.doc.At(2));
  EXPECT_EQ(f.doc.At(0).fDelay, 5);  // the sleeps were not looked at
}

// The selected rows 3 to 6 are indexes 3 to 8, so the range also takes in the two hidden key
// actions between them.
TEST(Optimize, RangeModeStaysInsideTheSelectionAndTakesHiddenActionsAlong) {
  EditorFixture f;
  // Rows 0..7; a hidden key action stands between rows 4 and 5.
  auto keys =
      Actions(EditorFixture::Action(atKey, 0x41, 30, 1), EditorFixture::Action(atKey, 0x41, 30, 0));
  std::vector<std::unique_ptr<TMacroAction>> list;
  list.push_back(EditorFixture::Sleep(1));
  list.push_back(EditorFixture::Sleep(1));
  list.push_back(EditorFixture::Sleep(1));  // row 2
  list.push_back(EditorFixture::Sleep(1));  // row 3: first selected
  list.push_back(EditorFixture::Sleep(1));  // row 4
  list.push_back(std::move(keys[0]));       // hidden
  list.push_back(std::move(keys[1]));       // hidden
  list.push_back(EditorFixture::Sleep(1));  // row 5
  list.push_back(EditorFixture::Sleep(1));  // row 6: last selected
  list.push_back(EditorFixture::Sleep(1));  // row 7
  f.LoadAndSelect(std::move(list), {3, 4, 5, 6}, 3);
  f.checkBox.requests.clear();
  ASSERT_TRUE(f.Run(CmdId::OptimizeAct));
  // No question for a selection; the keys became a press; the sleeps on either side of it each
  // became one; rows 0 to 2 and 7 were not touched.
  EXPECT_TRUE(f.window.messages.size() == 1);
  // The key press has no row, so Rows lists six entries while Kinds lists seven actions.
  EXPECT_EQ(f.Kinds(), (std::vector<TActionType>{atSleep, atSleep, atSleep, atSleep, atKeyPress,
                                                 atSleep, atSleep}));
  EXPECT_EQ(f.Rows(),
            (std::vector<std::u16string>{u"1 ms", u"1 ms", u"1 ms", u"2 ms", u"2 ms", u"1 ms"}));
  // Text 67 is the report for merges made, the same text that TheReportNamesTheNumberOfMerges
  // fills with the count.
  EXPECT_EQ(f.window.messages[0].text, u"T67");
  EXPECT_TRUE(f.doc.Modified());
}

TEST(Optimize, TheCommandAsksForTheWholeMacroAndReports) {
  EditorFixture f;
  // A single selected row makes no range, so the command asks about the whole macro.
  f.LoadAndSelect(Actions(EditorFixture::Click(1, 1), EditorFixture::Sleep(3)), {0}, 0);
  EXPECT_TRUE(f.Enabled(CmdId::OptimizeAct));
  // Answering No ends the command after the question, leaving one message.
  f.window.nextMessageResult = mb::kIdNo;
  f.Run(CmdId::OptimizeAct);
  ASSERT_EQ(f.window.messages.size(), 1u);
  EXPECT_EQ(f.window.messages[0].text, u"T71");
  EXPECT_EQ(f.window.messages[0].caption, u"T21");
  EXPECT_EQ(f.window.messages[0].flags, mb::kYesNo | mb::kIconQuestion);
  f.window.nextMessageResult = mb::kIdYes;
  f.Run(CmdId::OptimizeAct);
  // Answering Yes shows the question again and then a report; a click followed by a sleep fits no
  // rule.
  ASSERT_EQ(f.window.messages.size(), 3u);
  EXPECT_EQ(f.window.messages[2].text, u"T68");  // nothing to merge
  EXPECT_EQ(f.window.messages[2].caption, u"T23");
  EXPECT_FALSE(f.doc.Modified());

  f.Load(Actions(EditorFixture::Sleep(1), EditorFixture::Sleep(2), EditorFixture::Sleep(3)));
  f.app.Refresh();
  f.window.messages.clear();
  // The reply is still Yes, so after the question the three sleeps merge twice into one 6 ms
  // sleep, and the report follows.
  f.Run(CmdId::OptimizeAct);
  ASSERT_EQ(f.window.messages.size(), 2u);
  EXPECT_EQ(f.window.messages[1].text, u"T67");  // the numbered text; the count fills "%d"
  EXPECT_TRUE(f.doc.Modified());                 // so closing asks to save
  EXPECT_FALSE(f.Enabled(CmdId::OptimizeAct));   // one row left
}

// -silent shows no boxes: the question about the whole macro counts as No, and a selection is
// optimized without a report.
TEST(Optimize, SilentAsksNothingAndReportsNothing) {
  EditorFixture f;
  f.app.CmdExtraData |= kSwSilent;
  f.LoadAndSelect(Actions(EditorFixture::Sleep(1), EditorFixture::Sleep(2)), {0}, 0);
  // The reply is Yes, so an unchanged document shows that the question was never asked, not that
  // it was answered.
  f.window.nextMessageResult = mb::kIdYes;
  f.Run(CmdId::OptimizeAct);
  EXPECT_TRUE(f.window.messages.empty());
  EXPECT_FALSE(f.doc.Modified());
  // Two selected rows form a range, which is optimized without any box.
  f.LoadAndSelect(Actions(EditorFixture::Sleep(1), EditorFixture::Sleep(2)), {0, 1}, 0);
  f.Run(CmdId::OptimizeAct);
  EXPECT_TRUE(f.window.messages.empty());
  EXPECT_TRUE(f.doc.Modified());
}

TEST(Optimize, TheReportNamesTheNumberOfMerges) {
  struct Texts final : TextSource {
    // Only text 67 carries the %d that the report fills with the merge count; every other text is
    // "T" followed by its number.
    std::u16string Text(int n) const override {
      return n == 67 ? u"merged %d" : u"T" + ToU16(std::to_string(n));
    }
  } texts;
  EditorFixture f;
  // The editor is built over the fixture's app and tree, but with these texts.
  MacroEditor editor(f.app, f.tree, texts);
  f.Load(Actions(EditorFixture::Sleep(1), EditorFixture::Sleep(2), EditorFixture::Sleep(3)));
  f.window.nextMessageResult = mb::kIdYes;
  // With no selection the question comes first and is answered Yes; the three sleeps give two
  // merges.
  editor.OptimizeActExecute();
  ASSERT_EQ(f.window.messages.size(), 2u);
  EXPECT_EQ(f.window.messages[1].text, u"merged 2");
}

TEST(CombineToClick, TwoButtonRowsBecomeOneClick) {
  EditorFixture f;
  // A release above a press: the release becomes the click, at the release's position.
  f.LoadAndSelect(Actions(EditorFixture::Button(2, false, 9, 9), EditorFixture::Sleep(4),
                          EditorFixture::Button(2, true, 1, 1)),
                  {0, 2}, 2);
  // With a release and a press of the same button selected, Combine to click shows and Combine
  // press does not.
  EXPECT_TRUE(f.Visible(CmdId::CombineClickAct));
  EXPECT_FALSE(f.Visible(CmdId::CombinePressAct));
  f.Run(CmdId::CombineClickAct);
  EXPECT_EQ(f.Kinds(), (std::vector<TActionType>{atClick, atSleep}));
  // fParam3 holds 9, the release's x, because the release was the upper row.
  EXPECT_EQ(f.doc.At(0).fParam3, 9);
  EXPECT_TRUE(f.doc.Modified());
  // Only one button row is left, so the command hides.
  EXPECT_FALSE(f.Visible(CmdId::CombineClickAct));

  struct Case {
    const char* what;
    std::vector<std::unique_ptr<TMacroAction>> list;
    std::vector<size_t> rows;
  };
  // Built before the array so that its count can be set before it is moved into its case.
  auto counted = EditorFixture::Button(1, true);
  counted->fCount = 2;
  // Each case is a selection where Combine to click must stay hidden: different buttons, two
  // presses, a counted press, or a single row.
  Case hidden[] = {
      {"another button",
       Actions(EditorFixture::Button(1, true), EditorFixture::Button(2, false)),
       {0, 1}},
      {"two presses",
       Actions(EditorFixture::Button(1, true), EditorFixture::Button(1, true)),
       {0, 1}},
      {"a counted press", Actions(std::move(counted), EditorFixture::Button(1, false)), {0, 1}},
      {"one row", Actions(EditorFixture::Button(1, true), EditorFixture::Button(1, false)), {0}},
  };
  for (auto& c : hidden) {
    EditorFixture g;
    // LoadAndSelect takes the list by move, which leaves the case's list empty.
    g.LoadAndSelect(std::move(c.list), c.rows, 0);
    EXPECT_FALSE(g.Visible(CmdId::CombineClickAct)) << c.what;
  }
}

TEST(FindReplace, ReplacesLeftToRightWithoutOverlapsAndCaseSensitive) {
  struct Case {
    std::u16string text, find, rep, result;
  } cases[] = {
      {u"Aaa", u"a", u"b", u"Abb"}, {u"aaaa", u"aa", u"a", u"aa"}, {u"abab", u"ab", u"", u""},
      {u"abc", u"", u"x", u"abc"},  {u"x", u"x", u"xx", u"xx"},
  };
  // "aaaa" with "aa" to "a" gives "aa" because the scan resumes after each match and never reads
  // replaced text; an empty find changes nothing; "x" to "xx" shows that inserted text is not
  // searched again.
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.rep), c.result) << Utf16ToUtf8(c.text);
}

TEST(FindReplace, TheCommandChangesTypedTextsOnly) {
  EditorFixture f;
  auto clickWithComment = EditorFixture::Click(1, 1);
  clickWithComment->fComment = u"a";
  clickWithComment->fText = u"a";
  f.Load(Actions(EditorFixture::Text(atText, u"Aaa"), EditorFixture::Text(atChars, u"banana"),
                 std::move(clickWithComment)));
  // No answer stands for a cancelled dialog.
  f.findRep.answer = std::nullopt;
  f.Run(CmdId::FindRepAct);
  EXPECT_EQ(f.doc.At(0).fText, u"Aaa");  // cancelled
  f.findRep.answer = FindRepTexts{u"a", u"b"};
  f.Run(CmdId::FindRepAct);
  // The dialog has been shown twice so far, once for each run.
  EXPECT_EQ(f.findRep.shown, 2);
  EXPECT_EQ(f.doc.At(0).fText, u"Abb");
  // atChars actions count as typed text as well: "banana" becomes "bbnbnb".
  EXPECT_EQ(f.doc.At(1).fText, u"bbnbnb");
  // The click's fText and fComment stay as they were, though both hold the searched "a".
  EXPECT_EQ(f.doc.At(2).fText, u"a");
  EXPECT_EQ(f.doc.At(2).fComment, u"a");
  EXPECT_TRUE(f.doc.Modified());
  // The flag is cleared so the next run shows that a search with no match leaves the document
  // unmodified.
  f.doc.SetModified(false);
  f.findRep.answer = FindRepTexts{u"z", u"y"};
  f.Run(CmdId::FindRepAct);
  EXPECT_FALSE(f.doc.Modified());
}

// --- the literal walk --------------------------------------------------------------------------

// The pass as written: walk back from last - 1, apply the first rule that fits to the pair as
// the list stands, one deletion at a time.
size_t LiteralOptimize(MacroTreeModel& tree, std::ptrdiff_t last, std::ptrdiff_t first,
                       const OptimizeOptions& o) {
  MacroDocument& doc = tree.Document();
  const auto n = static_cast<std::ptrdiff_t>(doc.Count());
  // A negative first means pair mode: only the pair ending at last is looked at, and each kept
  // action becomes LastAction.
  const bool pair = first < 0;
  if (pair) first = last - 1;
  // Rejects any range with no pair inside the document, which NothingHappensOutsideTheDocument
  // also expects of OptimizeRange.
  if (last < 1 || first >= n || last >= n || first > last - 1) return 0;
  size_t merges = 0;
  // Walking backward means a deletion at ia or ia + 1 never shifts an index still to be visited,
  // and an action merged at ia becomes the b of the next pair.
  for (std::ptrdiff_t i = last - 1; i >= first; --i) {
    const auto ia = static_cast<size_t>(i);
    TMacroAction& a = doc.At(ia);
    TMacroAction& b = doc.At(ia + 1);
    const TActionType ka = a.ActionType(), kb = b.ActionType();
    // Keeps a and deletes b; a's row is refreshed because its text, delay or kind has changed.
    auto keepA = [&] {
      tree.DeleteActionAt(ia + 1);
      tree.RefreshActionRow(a);
      if (pair) tree.LastAction = &a;
      ++merges;
    };
    // Any pair that starts with a move stops here, so no other rule is tried even when b is not a
    // move.
    if (ka == atMouseMove) {
      // The later move keeps its place but loses its row and selection marks, joining the earlier
      // move's path, and a focused b gives up the focus; this counts as a merge although nothing
      // is deleted.
      if (kb == atMouseMove && MacroTreeModel::HasRow(b)) {
        doc.Sequence().SetMarks(ia + 1, kMarkRow | kMarkSelected, false);
        b.SetNode(kNoNode);
        if (tree.FocusedAction() == &b) tree.SetFocusedRow(std::nullopt);
        ++merges;
      }
    } else if (ka == atText && a.fCount == 1 && kb == atText) {
      a.fText += b.fText;
      keepA();
    } else if (o.CharsAsText && ka == atChars && a.fCount == 1 && kb == atChars) {
      a.fText += b.fText;
      keepA();
    } else if (ka == atKey && a.fCount == 1 && a.fParam3 > 0 && kb == atKey && b.fCount == 1 &&
               b.fParam1 == a.fParam1 && b.fParam3 == 0) {
      a.SetActionType(atKeyPress);
      keepA();
    } else if (ka == atMouseButton && a.fCount == 1 && a.fParam2 > 0 && kb == atMouseButton &&
               b.fCount == 1 && b.fParam1 == a.fParam1 && b.fParam2 == 0) {
      a.SetActionType(atClick);
      keepA();
    } else if (ka == atSleep && kb == atSleep) {
      a.fDelay += b.fDelay;
      a.fParam1 = a.fDelay;
      keepA();
    } else if (ka == atFocusWindow && kb == atFocusWindow) {
      keepA();
    } else if ((o.CountSameActions || (ka == atClick && a.fCount == 1)) && IsSameAction(a, b)) {
      b.fCount += a.fCount;
      tree.DeleteActionAt(ia);
      if (pair) tree.LastAction = &b;
      ++merges;
    }
  }
  return merges;
}

TEST(OptimizeReference, OnePassGivesTheLiteralWalksResultOnRandomDocuments) {
  std::mt19937 random(7);
  for (int round = 0; round < 2500; ++round) {
    auto setup = testing::RandomSetup::Make(random, 40);
    OptimizeOptions options;
    options.CountSameActions = random() % 2;
    options.CharsAsText = random() % 3 != 0;
    const size_t bulkFrom = random() % 2 ? 0 : 1000;  // one pass, or one by one
    EditorFixture literal, fast;
    setup.ApplyTo(literal);
    setup.ApplyTo(fast);
    const auto n = static_cast<std::ptrdiff_t>(literal.doc.Count());
    // last falls inside the document; first is -1 (pair mode) in one round of four and otherwise
    // lies below last; a third of the rounds cover the whole document. With an empty document or a
    // last of 0, both versions must return 0.
    std::ptrdiff_t last = n > 0 ? static_cast<std::ptrdiff_t>(random() % n) : 0;
    std::ptrdiff_t first = random() % 4 == 0 ? -1 : (last > 0 ? random() % last : 0);
    if (random() % 3 == 0) {
      last = n - 1;
      first = 0;
    }
    SCOPED_TRACE("round " + std::to_string(round) + " " + testing::Describe(Snap(literal)) +
                 " last " + std::to_string(last) + " first " + std::to_string(first));
    // Both fixtures got the same setup, so the literal walk supplies the expected count and
    // snapshot.
    const size_t expected = LiteralOptimize(literal.tree, last, first, options);
    const size_t got = OptimizeRange(fast.tree, last, first, options, bulkFrom);
    ASSERT_EQ(got, expected);
    auto want = Snap(literal), have = Snap(fast);
    // The fast result must be consistent on its own before it is compared as a whole.
    ASSERT_TRUE(have.consistent);
    ASSERT_EQ(have, want) << "\nwant " << testing::Describe(want) << "\nhave "
                          << testing::Describe(have);
  }
}

}  // namespace
}  // namespace tv
