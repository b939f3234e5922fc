/*
 * Exercises the row logic behind a drop-down list: moving the current row by key, wheel and typed
 * letters, keeping the chosen row right as rows are inserted and removed, and choosing how far the
 * open list scrolls. A from of -1 means no current row, and an empty list answers kNone.
 */
#include "controls/drop_list_model.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tv {
namespace {

DropListModel ListOf(std::initializer_list<const char16_t*> texts) {
  DropListModel m;
  for (const char16_t* t : texts) m.Add(t);
  return m;
}

std::string Narrowed(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Results stay within 0 to count - 1. A page step moves page - 1 rows but at least one: PageDown
// from 0 with page 4 gives 3, with page 1 from 2 gives 3. From no row, Down and Up give 0 and
// PageDown gives -1 + 3 = 2.
TEST(DropListModel, KeysAndWheelMoveWithinTheRows) {
  const DropListModel m = ListOf({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
  struct Case {
    DropListKey key;
    int from, page, to;
  } cases[] = {
      {DropListKey::Down, 3, 4, 4},      {DropListKey::Down, 9, 4, 9},
      {DropListKey::Down, -1, 4, 0},     {DropListKey::Up, 3, 4, 2},
      {DropListKey::Up, 0, 4, 0},        {DropListKey::Up, -1, 4, 0},
      {DropListKey::PageDown, 0, 4, 3},  {DropListKey::PageDown, 8, 4, 9},
      {DropListKey::PageDown, -1, 4, 2}, {DropListKey::PageUp, 7, 4, 4},
      {DropListKey::PageUp, 1, 4, 0},    {DropListKey::PageDown, 2, 1, 3},
      {DropListKey::Home, 5, 4, 0},      {DropListKey::End, 5, 4, 9},
      {DropListKey::End, -1, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.key) << " from " << c.from);
    EXPECT_EQ(m.RowForKey(c.key, c.from, c.page), c.to);
  }
  EXPECT_EQ(DropListModel().RowForKey(DropListKey::Down, -1, 4), DropListModel::kNone);

  // A positive notch count moves up and a negative one down, clamped at the ends; from no row
  // either way gives row 0, and zero notches keep the row.
  struct Turn {
    int notches, from, to;
  } turns[] = {{1, 5, 4}, {-1, 5, 6}, {3, 1, 0}, {-2, 9, 9}, {1, -1, 0}, {-1, -1, 0}, {0, 4, 4}};
  for (const Turn& t : turns) EXPECT_EQ(m.RowForWheel(t.notches, t.from), t.to) << t.notches;
}

// A fresh letter searches from the row after the current one and wraps; the same single letter
// again cycles through its rows; a longer prefix keeps the current row while it matches. Case
// folds for accented letters too, so ä finds Ändern, yet a plain a does not match Ä.
TEST(DropListModel, TypingFindsRowsByPrefixIgnoringCase) {
  DropListModel m = ListOf({u"Apple", u"avocado", u"Banana", u"Ändern", u"Berry", u"apricot"});
  struct Step {
    char16_t c;
    bool fresh;
    int from, to;
  } steps[] = {
      {u'b', true, -1, 2},  // the first B
      {u'b', false, 2, 4},  // the same letter again steps on
      {u'b', false, 4, 2},  // and round
      {u'a', true, 2, 5},   // after the current row first
      {u'v', false, 5, 1},  // "av"
      {u'A', true, 1, 5},
      {u'p', false, 5, 5},  // "ap": the current row still matches
      {u'r', false, 5, 5},  // "apr"
      {u'x', false, 5, DropListModel::kNone},
      {u'ä', true, 0, 3},   // accented letters fold too
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(s.c) << " from " << s.from);
    EXPECT_EQ(m.TypeAhead(s.c, s.from, s.fresh), s.to);
  }
  // FindExact ignores case but needs the whole text; given a row, a search starts after it and
  // wraps, so from row 0 it comes back to 0, and FindPrefix from 1 skips to apricot at 5.
  EXPECT_EQ(m.FindExact(u"BANANA"), 2);
  EXPECT_EQ(m.FindExact(u"Ban"), DropListModel::kNone);
  EXPECT_EQ(m.FindExact(u"apple", 0), 0) << "round to the row it started after";
  EXPECT_EQ(m.FindPrefix(u"a", 1), 5);
  EXPECT_EQ(DropListModel().TypeAhead(u'a', -1, true), DropListModel::kNone);
}

// Insert returns the new row's index, appending for -1 or past the end; Remove returns the new
// count, or kNone for a missing row; Select reports whether the choice changed. The chosen b moves
// from 1 to 2 when z goes in at 0, and back to 1 when row 0 goes.
TEST(DropListModel, TheChosenRowFollowsInsertsAndRemovals) {
  DropListModel m = ListOf({u"a", u"b", u"c"});
  EXPECT_TRUE(m.Select(1));
  EXPECT_FALSE(m.Select(1));
  EXPECT_EQ(m.Insert(0, u"z"), 0);
  EXPECT_EQ(m.Selected(), 2) << "a row above moves it down";
  EXPECT_EQ(m.Insert(-1, u"end"), 4);
  EXPECT_EQ(m.Insert(99, u"end2"), 5);
  EXPECT_EQ(m.Selected(), 2);
  EXPECT_EQ(m.Remove(0), 5);
  EXPECT_EQ(m.Selected(), 1);
  EXPECT_EQ(m.Remove(1), 4);
  EXPECT_EQ(m.Selected(), DropListModel::kNone) << "its own row gone, no row is chosen";
  EXPECT_EQ(m.Remove(7), DropListModel::kNone);
  EXPECT_TRUE(m.SetData(0, -5));
  EXPECT_FALSE(m.SetData(4, 1));
  EXPECT_EQ(m.At(0)->data, -5);
  EXPECT_EQ(m.At(4), nullptr);
  EXPECT_EQ(Narrowed(m.At(3)->text), "end2");
  EXPECT_TRUE(m.Select(3));
  EXPECT_FALSE(m.Select(17)) << "past the end changes nothing";
  EXPECT_EQ(m.Selected(), 3);
  EXPECT_TRUE(m.Select(-5));
  EXPECT_EQ(m.Selected(), DropListModel::kNone);
  m.Select(0);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Selected(), DropListModel::kNone);
}

// TopToShow scrolls as little as possible: row 5 with 4 shown from top 0 needs top 5 - 4 + 1 = 2.
// The top also stays within count - visible (9 gives 6), is 0 when all rows fit, and a visible of
// 0 counts as 1.
TEST(DropListModel, TheOpenListScrollsJustEnoughToShowTheRow) {
  struct Case {
    int row, top, visible, count, expected;
  } cases[] = {
      {5, 0, 4, 10, 2},   // below: the row becomes the last shown
      {1, 3, 4, 10, 1},   // above: the first shown
      {4, 2, 4, 10, 2},   // shown already: no move
      {9, 0, 4, 10, 6},   {0, 8, 4, 10, 0},
      {-1, 9, 4, 10, 6},  // no row: only kept within the end
      {3, 5, 16, 10, 0},  // all rows fit
      {2, 0, 0, 10, 2},   // at least one row shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " top " << c.top);
    EXPECT_EQ(DropListModel::TopToShow(c.row, c.top, c.visible, c.count), c.expected);
  }
  // RowsToShow is the smaller of the count and the limit, but at least one.
  EXPECT_EQ(ListOf({u"a", u"b", u"c"}).RowsToShow(30), 3);
  EXPECT_EQ(ListOf({u"a", u"b", u"c"}).RowsToShow(2), 2);
  EXPECT_EQ(DropListModel().RowsToShow(30), 1) << "an empty list opens one row high";
}

}  // namespace
}  // namespace tv
