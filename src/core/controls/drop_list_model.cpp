/*
 * Keeps a drop list's rows, its chosen row and a type-ahead prefix, and answers which row a key, a
 * wheel turn or typed text leads to. Insert and Remove shift selected_ so that it keeps naming the
 * same row. FindExact, FindPrefix and TypeAhead share the wrap-round search in FindFrom. typed_
 * carries the prefix from one TypeAhead call to the next until a fresh start or Clear.
 */
#include "controls/drop_list_model.h"

#include <algorithm>

#include "util/text.h"

namespace tv {

namespace {

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerChar(text[i]) != LowerChar(prefix[i])) return false;
  return true;
}

}  // namespace

const DropListModel::Row* DropListModel::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &rows_[static_cast<size_t>(index)];
}

int DropListModel::Add(std::u16string text) { return Insert(kNone, std::move(text)); }

int DropListModel::Insert(int index, std::u16string text) {
  // Any index outside 0..Count() appends, so Insert always adds a row.
  if (index < 0 || index > Count()) index = Count();
  rows_.insert(rows_.begin() + index, Row{std::move(text), 0});
  // kNone is -1 and never reaches index, so "no choice" stays none; a chosen row at or after index
  // moves down one.
  if (selected_ >= index) ++selected_;
  return index;
}

int DropListModel::Remove(int index) {
  if (index < 0 || index >= Count()) return kNone;
  rows_.erase(rows_.begin() + index);
  if (selected_ == index) {
    selected_ = kNone;
  } else if (selected_ > index) {
    --selected_;
  }
  return Count();
}

void DropListModel::Clear() {
  rows_.clear();
  selected_ = kNone;
  typed_.clear();
}

bool DropListModel::SetData(int index, intptr_t data) {
  if (index < 0 || index >= Count()) return false;
  rows_[static_cast<size_t>(index)].data = data;
  return true;
}

bool DropListModel::Select(int index) {
  // An index past the end returns false before anything changes. Any negative index becomes kNone,
  // so Select(-5) with nothing chosen returns false.
  if (index >= Count()) return false;
  if (index < 0) index = kNone;
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

int DropListModel::RowForKey(DropListKey key, int from, int page) const {
  if (rows_.empty()) return kNone;
  const int last = Count() - 1;
  // With page 10 the step is 9: PageDown from row 3 goes to 12, and from kNone to 8. The result is
  // then clamped to the rows.
  const int step = std::max(1, page - 1);
  int to = from;
  switch (key) {
    case DropListKey::Up: to = from < 0 ? 0 : from - 1; break;
    case DropListKey::Down: to = from + 1; break;
    case DropListKey::PageUp: to = from < 0 ? 0 : from - step; break;
    case DropListKey::PageDown: to = from < 0 ? step - 1 : from + step; break;
    case DropListKey::Home: to = 0; break;
    case DropListKey::End: to = last; break;
  }
  return std::clamp(to, 0, last);
}

int DropListModel::RowForWheel(int notches, int from) const {
  if (rows_.empty() || notches == 0) return from;
  // With nothing chosen, a turn upwards picks the first row. A turn of -3 notches picks the third
  // row, or the last row of a shorter list.
  if (from < 0) return notches > 0 ? 0 : std::min(-notches, Count()) - 1;
  return std::clamp(from - notches, 0, Count() - 1);
}

template <typename Match>
int DropListModel::FindFrom(int after, Match match) const {
  const int count = Count();
  // An out-of-range start becomes the last row, so the search begins at row 0. Each row is tried
  // once, with `after` itself tried last.
  if (after < 0 || after >= count) after = count - 1;
  for (int i = 1; i <= count; ++i) {
    const int row = (after + i) % count;
    if (match(rows_[static_cast<size_t>(row)].text)) return row;
  }
  return kNone;
}

int DropListModel::FindExact(std::u16string_view text, int after) const {
  return FindFrom(after, [&](const std::u16string& row) {
    return row.size() == text.size() && StartsWithIgnoringCase(row, text);
  });
}

int DropListModel::FindPrefix(std::u16string_view text, int after) const {
  return FindFrom(after, [&](const std::u16string& row) { return StartsWithIgnoringCase(row, text); });
}

int DropListModel::TypeAhead(char16_t c, int from, bool fresh) {
  if (fresh) typed_.clear();
  typed_ += c;
  const bool oneLetter =
      std::all_of(typed_.begin(), typed_.end(),
                  [&](char16_t t) { return LowerChar(t) == LowerChar(typed_.front()); });
  // Repeating one letter steps on from the current row; a longer prefix may still match it.
  if (oneLetter) return FindPrefix(typed_.substr(0, 1), from);
  // Starting after from - 1 tries the current row first: with row 4 chosen and "ab" typed, row 4
  // wins if it starts with "ab". With nothing chosen the search starts at row 0.
  return FindPrefix(typed_, from < 0 ? kNone : from - 1);
}

int DropListModel::TopToShow(int row, int top, int visible, int count) {
  visible = std::max(1, visible);
  // With 20 rows and 8 visible, the top is at most 12; row 15 with top 3 gives a top of 8.
  const int highest = std::max(0, count - visible);
  if (row >= 0 && row < count) {
    if (row < top) top = row;
    if (row >= top + visible) top = row - visible + 1;
  }
  return std::clamp(top, 0, highest);
}

int DropListModel::RowsToShow(int maxRows) const {
  // An empty list still reports one row.
  return std::max(1, std::min(Count(), std::max(1, maxRows)));
}

}  // namespace tv
