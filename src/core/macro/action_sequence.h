#pragma once
// The document's list of actions, built for a two-hour recording (about a million actions).
//
// The actions stand in blocks of a few hundred; a directory of blocks with running totals maps
// a position to its block by binary search, and every action knows its block, so that
//   - the position of an action (IndexOf),
//   - the action at a position,
//   - inserting or removing one action anywhere
// cost a block's length plus the number of blocks (about two thousand steps at a million
// actions), never a walk over the list.
//
// Each action also carries a few marks with running counts per block, so that "how many marked
// actions stand before position i", "the k-th marked action" and "the nearest marked action
// before i" cost the same. The macro tree keeps its rows and its selection in these marks (rows
// stand in document order, so the row number of an action is the number of row marks before
// it); the sequence itself keeps the kind marks (focus window, mouse move) from the actions'
// kinds: whoever changes the kind of an action in the sequence calls RefreshKindMark.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "macro/macro_action.h"

namespace tv {

using ActionMarks = uint8_t;
inline constexpr ActionMarks kMarkRow = 1;          // the action has a row in the macro tree
inline constexpr ActionMarks kMarkFocusWindow = 2;  // the action is a focus-window action
inline constexpr ActionMarks kMarkSelected = 4;     // the action's row is selected
inline constexpr ActionMarks kMarkMouseMove = 8;    // the action is a mouse move
inline constexpr int kMarkCount = 4;
// The marks the sequence keeps from the actions' kinds.
inline constexpr ActionMarks kKindMarks = kMarkFocusWindow | kMarkMouseMove;

class ActionSequence {
 public:
  using ActionPtr = std::unique_ptr<TMacroAction>;

  ActionSequence();
  ~ActionSequence();
  ActionSequence(const ActionSequence&) = delete;
  ActionSequence& operator=(const ActionSequence&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The action at a position (0 <= index < size()).
  const ActionPtr& operator[](size_t index) const;
  TMacroAction& At(size_t index) const { return *(*this)[index]; }
  const ActionPtr& front() const { return (*this)[0]; }
  const ActionPtr& back() const { return (*this)[size_ - 1]; }

  // The position of an action, or nullopt when it is not in this sequence.
  std::optional<size_t> IndexOf(const TMacroAction& action) const;
  bool Contains(const TMacroAction& action) const { return IndexOf(action).has_value(); }

  // Inserts so that the action stands at `index` (clamped to size()); returns it.
  TMacroAction& Insert(size_t index, ActionPtr action);
  TMacroAction& PushBack(ActionPtr action) { return Insert(size_, std::move(action)); }
  // Takes the action at `index` out and hands it over.
  ActionPtr Remove(size_t index);
  // Frees every action.
  void Clear();
  // Replaces the contents with these actions, in this order, with only the kind marks.
  // Linear time.
  void Assign(std::vector<ActionPtr> actions);
  // Takes out every action for which `remove(action)` is true and hands them over in document
  // order; the rest keep their order and marks. Linear time.
  template <class Pred>
  std::vector<ActionPtr> RemoveIf(Pred remove);

  // --- marks ---------------------------------------------------------------------------------
  ActionMarks Marks(size_t index) const;
  void SetMarks(size_t index, ActionMarks mask, bool on);
  // Sets the kind marks from the action's kind (after the kind changed).
  void RefreshKindMark(size_t index);
  // Number of actions carrying the mark.
  size_t CountMarked(ActionMarks mark) const;
  // Number of actions before `index` carrying the mark (index may be size()).
  size_t RankMarked(size_t index, ActionMarks mark) const;
  // Position of the k-th action (0-based) carrying the mark; nullopt when there are fewer.
  std::optional<size_t> SelectMarked(size_t k, ActionMarks mark) const;
  // The nearest position below `index` carrying the mark.
  std::optional<size_t> PrevMarked(size_t index, ActionMarks mark) const;
  // The nearest position at or above `index` carrying the mark.
  std::optional<size_t> NextMarked(size_t index, ActionMarks mark) const;
  // The nearest position at or above `index` not carrying the mark.
  std::optional<size_t> NextUnmarked(size_t index, ActionMarks mark) const;
  // Sets or clears `mark` on the actions from `first` to `last` (inclusive) that carry every
  // mark of `required` (0 = all of them). Linear in the range.
  void SetMarkRange(size_t first, size_t last, ActionMarks mark, bool on, ActionMarks required);
  // Calls f(index, action, marks&) for every action in order and lets it change the marks;
  // counts are brought up to date afterwards. Linear time.
  template <class F>
  void RewriteMarks(F f);
  // Calls f(rank, action) for every action carrying `mark`, in order, where rank is the number
  // of actions carrying `countMark` before it; f returns false to stop. Blocks without the mark
  // are skipped.
  template <class F>
  void ForEachMarked(ActionMarks mark, ActionMarks countMark, F f) const;
  // Clears a mark everywhere; only the blocks that carry it are touched.
  void ClearMark(ActionMarks mark);

  // Forward iteration in document order, yielding the owning pointers as a vector would.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ActionPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = const ActionPtr*;
    using reference = const ActionPtr&;
    const_iterator() = default;
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    bool operator==(const const_iterator& o) const { return block_ == o.block_ && pos_ == o.pos_; }

   private:
    friend class ActionSequence;
    const_iterator(const ActionSequence* seq, size_t block, size_t pos)
        : seq_(seq), block_(block), pos_(pos) {}
    const ActionSequence* seq_ = nullptr;
    size_t block_ = 0;
    size_t pos_ = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(this, blocks_.size(), 0); }
  // The iterator at a position.
  const_iterator IteratorAt(size_t index) const;

  // For tests: the structure's own consistency (counts, totals, block links).
  bool CheckConsistency() const;

 private:
  struct Block;
  static constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

  Block* NewBlock();
  void FreeBlock(Block* block);
  // The block that holds position `index` (index < size) and the offset within it.
  std::pair<size_t, size_t> Locate(size_t index) const;
  // The block number of the block holding the k-th marked action.
  void EnsureDirectory() const;
  void Touched(size_t blockNumber) const;
  void SplitIfLarge(size_t blockNumber);
  void MergeIfSmall(size_t blockNumber);
  void RecountBlock(Block& block);
  static ActionMarks KindMark(const TMacroAction& action);
  size_t PositionInBlock(const Block& block, const TMacroAction& action) const;

  std::vector<std::unique_ptr<Block>> blocks_;  // in document order
  std::vector<Block*> byId_;                    // block id -> block (null when free)
  std::vector<uint32_t> freeIds_;
  size_t size_ = 0;
  size_t totals_[kMarkCount] = {};
  mutable size_t directoryValid_ = 0;  // blocks below this number have correct running totals
};

struct ActionSequence::Block {
  std::vector<ActionPtr> items;
  std::vector<ActionMarks> marks;
  uint32_t counts[kMarkCount] = {};
  // Running totals: actions and marked actions in the blocks before this one.
  size_t start = 0;
  size_t markStart[kMarkCount] = {};
  size_t number = 0;  // position in the directory
  uint32_t id = 0;
};

template <class F>
void ActionSequence::RewriteMarks(F f) {
  size_t index = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    Block& block = *blocks_[b];
    for (size_t i = 0; i < block.items.size(); ++i, ++index)
      f(index, *block.items[i], block.marks[i]);
    RecountBlock(block);
  }
  for (int m = 0; m < kMarkCount; ++m) totals_[m] = 0;
  for (const auto& block : blocks_)
    for (int m = 0; m < kMarkCount; ++m) totals_[m] += block->counts[m];
  directoryValid_ = 0;
}

template <class F>
void ActionSequence::ForEachMarked(ActionMarks mark, ActionMarks countMark, F f) const {
  const int m = std::countr_zero(static_cast<unsigned>(mark));
  const int c = std::countr_zero(static_cast<unsigned>(countMark));
  if (totals_[m] == 0) return;
  EnsureDirectory();
  for (const auto& block : blocks_) {
    if (block->counts[m] == 0) continue;
    size_t rank = block->markStart[c];
    for (size_t i = 0; i < block->items.size(); ++i) {
      const ActionMarks marks = block->marks[i];
      if ((marks & mark) && !f(rank, *block->items[i])) return;
      if (marks & countMark) ++rank;
    }
  }
}

template <class Pred>
std::vector<ActionSequence::ActionPtr> ActionSequence::RemoveIf(Pred remove) {
  std::vector<char> drop;
  drop.reserve(size_);
  size_t dropped = 0;
  for (auto& block : blocks_)
    for (auto& item : block->items) {
      drop.push_back(remove(*item) ? 1 : 0);
      dropped += static_cast<size_t>(drop.back());
    }
  std::vector<ActionPtr> gone;
  if (dropped == 0) return gone;
  gone.reserve(dropped);
  std::vector<ActionPtr> kept;
  std::vector<ActionMarks> keptMarks;
  kept.reserve(size_ - dropped);
  keptMarks.reserve(size_ - dropped);
  size_t k = 0;
  for (auto& block : blocks_)
    for (size_t i = 0; i < block->items.size(); ++i, ++k) {
      if (drop[k]) {
        gone.push_back(std::move(block->items[i]));
        gone.back()->fBlockId = kNoBlock;
      } else {
        kept.push_back(std::move(block->items[i]));
        keptMarks.push_back(block->marks[i]);
      }
    }
  Assign(std::move(kept));
  RewriteMarks([&](size_t index, TMacroAction&, ActionMarks& marks) { marks = keptMarks[index]; });
  return gone;
}

}  // namespace tv
