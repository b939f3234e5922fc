#pragma once
// What TDropList decides: its rows (text and a pointer-sized value each), the chosen row, the
// row the keys and the wheel move to, type-ahead search, and the first row shown while the list
// is open. The Win32 control draws, opens and closes; every choice is made here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The keys the list answers to, apart from typed characters.
enum class DropListKey { Up, Down, PageUp, PageDown, Home, End };

class DropListModel {
 public:
  static constexpr int kNone = -1;

  struct Row {
    std::u16string text;
    intptr_t data = 0;
  };

  int Count() const { return static_cast<int>(rows_.size()); }
  const Row* At(int index) const;
  // The index the row got (at the end), or kNone.
  int Add(std::u16string text);
  // Before index; -1 (or past the end) adds at the end. Returns the index, or kNone.
  int Insert(int index, std::u16string text);
  // Removes a row; the chosen row moves with the rows below it and is lost with its own row.
  // Returns the rows left, or kNone for an index out of range.
  int Remove(int index);
  void Clear();
  bool SetData(int index, intptr_t data);

  int Selected() const { return selected_; }
  // A negative index chooses no row; one past the end changes nothing. True when the choice
  // changed.
  bool Select(int index);

  // The row a key moves to from `from` (kNone: from before the first row), with `page` rows in
  // a page. The rows' ends stop it; an empty list gives kNone.
  int RowForKey(DropListKey key, int from, int page) const;
  // The row a wheel turn of `notches` (positive: away from the user, upwards) moves to.
  int RowForWheel(int notches, int from) const;

  // Typing: the characters typed in quick succession make a prefix, searched from the row after
  // `from` (a repeated single letter steps through the rows that start with it); `fresh` starts
  // a new prefix. Case does not count. Returns the row found, or kNone (the prefix stays).
  int TypeAhead(char16_t c, int from, bool fresh);

  // The first row whose text is the given one, ignoring case, searched from the row after
  // `after` round to it; kNone when none is.
  int FindExact(std::u16string_view text, int after = kNone) const;
  // The same for the first row that starts with the text.
  int FindPrefix(std::u16string_view text, int after = kNone) const;

  // The open list shows `visible` rows from `top`: the first row to show so that `row` is
  // among them, moving as little as possible, and never past the end.
  static int TopToShow(int row, int top, int visible, int count);
  // How many rows the open list shows: all of them up to `maxRows` (at least one).
  int RowsToShow(int maxRows) const;

 private:
  template <typename Match>
  int FindFrom(int after, Match match) const;

  std::vector<Row> rows_;
  int selected_ = kNone;
  std::u16string typed_;
};

}  // namespace tv
