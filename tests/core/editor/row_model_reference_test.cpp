// The row model against the tree's algorithms written out literally over a plain list: after
// every step of random appends, inserts, deletes, loads, filter toggles and path-option
// changes, the rows, the path ends, the rows before indexes, the value texts and the window
// colours must agree.
#include <gtest/gtest.h>

#include <random>

#include "macro/action_texts.h"
#include "tree_fixture.h"

namespace tv {
namespace {

using testing::TreeFixture;

// Holds the document order as a plain list of actions with row flags; last mirrors the tree's
// LastAction, and doc supplies visibility and SaveMousePath.
struct Reference {
  struct Item {
    TMacroAction* a;
    bool row;
  };
  std::vector<Item> items;
  const TMacroAction* last = nullptr;
  const MacroDocument* doc = nullptr;

  size_t n() const { return items.size(); }
  static bool Move(const TMacroAction* a) { return a->ActionType() == atMouseMove; }
  bool Move(size_t i) const { return Move(items[i].a); }
  bool Visible(const TMacroAction* a) const { return doc->IsActionVisible(*a); }
  // A linear search that returns -1 when the action is not in the list.
  std::ptrdiff_t Index(const TMacroAction* a) const {
    for (size_t i = 0; i < n(); ++i)
      if (items[i].a == a) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  // Extends over the following moves that have no row; for move with a row, move, move, click,
  // PathEnd(0) is 2.
  size_t PathEnd(size_t i) const {
    while (i + 1 < n() && Move(i + 1) && !items[i + 1].row) ++i;
    return i;
  }
  // Gives the row number of the nearest row strictly before index, and an index past the end looks
  // at every item; nullopt if no earlier item has a row.
  std::optional<size_t> RowBefore(size_t index) const {
    for (size_t i = std::min(index, n()); i-- > 0;)
      if (items[i].row) return RowNumber(i);
    return std::nullopt;
  }
  size_t RowNumber(size_t i) const {
    size_t r = 0;
    for (size_t j = 0; j < i; ++j) r += items[j].row;
    return r;
  }
  // A visible action gets a row unless it is a move appended right after a move that was also the
  // last appended action; then it continues that path. SaveMousePath is not read here.
  void Append(TMacroAction* a) {
    bool previousIsMove = n() > 0 && Move(n() - 1);
    items.push_back({a, false});
    if (Visible(a) && !(last && Move(last) && Move(a) && previousIsMove)) items.back().row = true;
    last = a;
  }
  // An anchor that is not in the list counts as none, which places the action at the front.
  void Insert(TMacroAction* anchor, TMacroAction* a) {
    std::ptrdiff_t ai = anchor ? Index(anchor) : -1;
    if (ai < 0) anchor = nullptr;
    // Inserting after a move puts the action after the whole path, so the path is not split.
    if (anchor && Move(anchor)) {
      ai = static_cast<std::ptrdiff_t>(PathEnd(static_cast<size_t>(ai)));
      anchor = items[static_cast<size_t>(ai)].a;
    }
    // Inserting after the final item follows the Append rule, including its test on the last
    // appended action.
    if (static_cast<size_t>(ai + 1) == n()) return Append(a);
    items.insert(items.begin() + ai + 1, {a, false});
    // In the middle, a visible action gets a row unless it is a move placed after a move while
    // SaveMousePath is on.
    if (Visible(a) && !(anchor && Move(anchor) && Move(a) && doc->SaveMousePath))
      items[static_cast<size_t>(ai + 1)].row = true;
    last = a;
  }
  // Clearing last keeps it from naming an erased action.
  void Erase(size_t i) {
    if (items[i].a == last) last = nullptr;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void DeleteAt(size_t i) {
    bool wasMove = Move(i), hadRow = items[i].row;
    Erase(i);
    // Deleting a move that had a row, or any move while SaveMousePath is on, also erases the
    // rowless moves that follow it.
    if (wasMove && (doc->SaveMousePath || hadRow))
      while (i < n() && Move(i) && !items[i].row) Erase(i);
  }
  // After a filter toggle, hidden actions lose their rows, and a newly visible action gains one
  // unless it is a move after a move while SaveMousePath is on.
  void Sync() {
    for (size_t i = 0; i < n(); ++i) {
      bool vis = Visible(items[i].a);
      if (vis == items[i].row) continue;
      if (!vis) {
        items[i].row = false;
      } else if (!(Move(i) && doc->SaveMousePath && i > 0 && Move(i - 1))) {
        items[i].row = true;
      }
    }
  }
  // Applies the same rule to one item after its kind has changed.
  void Refresh(size_t i) {
    bool vis = Visible(items[i].a);
    if (!vis) {
      items[i].row = false;
    } else if (!items[i].row && !(Move(i) && doc->SaveMousePath && i > 0 && Move(i - 1))) {
      items[i].row = true;
    }
  }
  // In each run of moves only the first move with a row keeps it, and any non-move starts a new
  // run; for move with a row, move with a row, click, move with a row, the rows stay at 0 and 3.
  void Merge() {
    if (!doc->SaveMousePath) return;
    bool head = false;
    for (auto& item : items) {
      if (!Move(item.a)) {
        head = false;
      } else if (item.row) {
        if (head)
          item.row = false;
        else
          head = true;
      }
    }
  }
  void Load(std::vector<TMacroAction*> actions) {
    items.clear();
    last = nullptr;
    for (auto* a : actions) Append(a);
  }
  // A focus action takes its own window colour; other actions, only when ShowFocus is on, take the
  // colour of the nearest earlier focus action, whether or not it has a row.
  std::optional<uint32_t> Colour(size_t i) const {
    const TMacroAction* a = items[i].a;
    if (a->ActionType() == atFocusWindow) return WindowColour(a->fParam5);
    if (!doc->ShowFocus()) return std::nullopt;
    for (size_t j = i; j-- > 0;)
      if (items[j].a->ActionType() == atFocusWindow) return WindowColour(items[j].a->fParam5);
    return std::nullopt;
  }
  // A move with a rowless continuation shows its start and its path end when SaveMousePath is on;
  // otherwise a move whose two points match shows one point.
  std::u16string Value(size_t i) const {
    const TMacroAction* a = items[i].a;
    if (!Move(a)) return Param1String(*a);
    size_t end = PathEnd(i);
    if (end != i && doc->SaveMousePath)
      return Param1String(*a) + u" \u00BB " + Param1String(*items[end].a);
    if (a->fParam1 == a->fParam3 && a->fParam2 == a->fParam4) return Param1String(*a);
    return Param1String(*a) + u" \u00BB " + Param2String(*a);
  }
};

// Four of the twelve kinds are moves, so paths form often, and the small parameter ranges make
// equal values and repeated windows common.
std::unique_ptr<TMacroAction> RandomAction(std::mt19937& random) {
  static const TActionType kinds[] = {atMouseMove,   atMouseMove,   atMouseMove, atMouseMove,
                                      atClick,       atMouseButton, atWheel,     atSleep,
                                      atFocusWindow, atKeyPress,    atNone,      atWaitPixel};
  auto a = std::make_unique<TMacroAction>(kinds[random() % std::size(kinds)]);
  a->fParam1 = static_cast<int32_t>(random() % 4);
  a->fParam2 = static_cast<int32_t>(random() % 4);
  a->fParam3 = static_cast<int32_t>(random() % 4);
  a->fParam4 = static_cast<int32_t>(random() % 4);
  a->fParam5 = static_cast<int32_t>(random() % 6);
  return a;
}

// Every item is checked for identity and row mark, and eight random probes cover the costlier
// queries.
void CheckAgainst(const TreeFixture& f, const Reference& ref, std::mt19937& random, int step) {
  const MacroTreeModel& tree = f.tree;
  ASSERT_EQ(f.doc.Count(), ref.n()) << step;
  ASSERT_TRUE(tree.CheckRowMarks()) << step;
  size_t rows = 0;
  for (size_t i = 0; i < ref.n(); ++i) {
    ASSERT_EQ(&f.doc.At(i), ref.items[i].a) << step << " at " << i;
    ASSERT_EQ(MacroTreeModel::HasRow(f.doc.At(i)), ref.items[i].row) << step << " at " << i;
    rows += ref.items[i].row;
  }
  ASSERT_EQ(tree.RowCount(), rows) << step;
  // The view must have been told the same row count.
  ASSERT_EQ(f.view.rowCount, rows) << step;
  ASSERT_EQ(tree.LastAction, ref.last) << step;
  if (ref.n() == 0) return;
  for (int probe = 0; probe < 8; ++probe) {
    size_t i = random() % ref.n();
    ASSERT_EQ(tree.PathEndIndex(i), ref.PathEnd(i)) << step << " at " << i;
    ASSERT_EQ(tree.RowBefore(i), ref.RowBefore(i)) << step << " at " << i;
    if (ref.items[i].row) {
      size_t row = ref.RowNumber(i);
      ASSERT_EQ(tree.RowOf(*ref.items[i].a), row);
      ASSERT_EQ(&tree.RowAction(row), ref.items[i].a);
      ASSERT_EQ(tree.CellText(row, kColValue), ref.Value(i)) << step << " at " << i;
      ASSERT_EQ(tree.RowColour(row), ref.Colour(i)) << step << " at " << i;
    } else {
      ASSERT_EQ(tree.RowOf(*ref.items[i].a), std::nullopt);
    }
  }
}

// Roughly: 30% appends, 25% inserts, 15% deletes, 8% filter toggles, 5% SaveMousePath flips, 5%
// merges, 4% retypes, 2% LastAction resets, 1% loads, 2% predicate deletes, and selection gestures
// for the rest; branches that need a non-empty list fall through to later ones when it is empty.
TEST(MacroTreeReference, RowsMatchTheLiteralAlgorithmsThroughRandomSequences) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    TreeFixture f;
    Reference ref;
    ref.doc = &f.doc;
    std::mt19937 random(seed);
    for (int step = 0; step < 2500; ++step) {
      int op = static_cast<int>(random() % 100);
      if (op < 30) {
        auto a = RandomAction(random);
        TMacroAction* raw = a.get();
        f.tree.AppendAction(std::move(a));
        ref.Append(raw);
      } else if (op < 55) {
        TMacroAction* anchor = nullptr;
        // About one insert in eight has no anchor.
        if (ref.n() > 0 && random() % 8 != 0) anchor = ref.items[random() % ref.n()].a;
        auto a = RandomAction(random);
        TMacroAction* raw = a.get();
        f.tree.InsertAction(anchor, std::move(a));
        ref.Insert(anchor, raw);
      } else if (op < 70 && ref.n() > 0) {
        if (random() % 2 && f.tree.RowCount() > 0) {
          size_t row = random() % f.tree.RowCount();
          size_t index = *f.tree.IndexOfRow(row);
          ref.DeleteAt(index);  // first: it reads the actions the tree frees
          // DeleteRowAction returns the index of the action it deleted.
          ASSERT_EQ(f.tree.DeleteRowAction(row), static_cast<std::ptrdiff_t>(index));
        } else {
          size_t index = random() % ref.n();
          ref.DeleteAt(index);
          f.tree.DeleteActionAt(index);
        }
      } else if (op < 78) {
        switch (random() % 5) {
          case 0: f.doc.SetShowMouseMoves(!f.doc.ShowMouseMoves()); break;
          case 1: f.doc.SetShowMouseClicks(!f.doc.ShowMouseClicks()); break;
          case 2: f.doc.SetShowSleeps(!f.doc.ShowSleeps()); break;
          case 3: f.doc.SetShowFocus(!f.doc.ShowFocus()); break;
          default: f.doc.SetShowKeys(true); break;
        }
        ref.Sync();
      } else if (op < 83) {
        // The reference reads SaveMousePath from the document, so there is nothing to mirror.
        f.doc.SaveMousePath = !f.doc.SaveMousePath;
      } else if (op < 88) {
        f.tree.MergePathRows();
        ref.Merge();
      } else if (op < 92 && ref.n() > 0) {
        size_t index = random() % ref.n();
        TMacroAction& a = f.doc.At(index);
        // A random new kind may change the action's visibility or whether it belongs to a path.
        a.SetActionType(RandomAction(random)->ActionType());
        f.tree.RefreshActionRow(a);
        ref.Refresh(index);
      } else if (op < 94) {
        f.tree.LastAction = nullptr;  // as inserting through a dialog does
        ref.last = nullptr;
      } else if (op < 95) {
        std::vector<std::unique_ptr<TMacroAction>> list;
        std::vector<TMacroAction*> raw;
        size_t count = random() % 40;
        for (size_t i = 0; i < count; ++i) {
          list.push_back(RandomAction(random));
          raw.push_back(list.back().get());
        }
        f.Load(std::move(list));
        ref.Load(raw);
      } else if (op < 97 && ref.n() > 0) {
        int32_t modulo = 2 + static_cast<int32_t>(random() % 5);
        // Erasing backward keeps the earlier indexes valid; the reference erases only the matching
        // items.
        for (size_t i = ref.n(); i-- > 0;)
          if (ref.items[i].a->fParam5 % modulo == 0) ref.Erase(i);
        f.doc.DeleteActionsIf([&](const TMacroAction& a) { return a.fParam5 % modulo == 0; });
      } else if (ref.n() > 0) {
        // Selection gestures keep the marks consistent too.
        if (f.tree.RowCount() > 0) {
          size_t row = random() % f.tree.RowCount();
          f.tree.ClickRow(row, kColValue, random() % 2, random() % 2);
          if (random() % 4 == 0) f.tree.SelectAll();
        }
      }
      CheckAgainst(f, ref, random, step);
      // A failed ASSERT in CheckAgainst returns only from that helper, so the test has to stop
      // here.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tv
