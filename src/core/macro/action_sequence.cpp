/*
 * Keeps the actions in blocks of owning pointers, each with a parallel byte of marks and per-block
 * mark counts. blocks_ is the directory: EnsureDirectory fills in each block's running totals
 * (start, markStart) lazily from directoryValid_ onward, and each edit lowers that bound through
 * Touched or directly. Insert and Remove change one block, then SplitIfLarge or MergeIfSmall keep
 * block sizes in range and renumber ids in fBlockId. IndexOf goes from an action's fBlockId
 * through byId_ to its block. Rank and select queries binary-search the running totals and scan a
 * single block, while totals_ stays equal to the sum of all block counts.
 */
#include "macro/action_sequence.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "macro/action_kinds.h"

namespace tv {

namespace {

// Blocks are filled to about kTarget actions; a block above kMax is split in two, a block below
// kMin is merged with a neighbour when the two fit in one.
constexpr size_t kTarget = 512;
// A block reaching 1025 actions is split into 512 and 513.
constexpr size_t kMax = 2 * kTarget;
// kMin is 128; a merge also needs the two blocks to total at most kTarget + kMin = 640, which
// stays under kMax so no split follows.
constexpr size_t kMin = kTarget / 4;

// The index of the lowest set bit, e.g. kMarkSelected (4) gives 2; a mask with several bits yields
// only its lowest.
constexpr int MarkBit(ActionMarks mark) { return std::countr_zero(static_cast<unsigned>(mark)); }

}  // namespace

ActionSequence::ActionSequence() = default;

// Clear resets each action's fBlockId before the blocks, which own the actions, are destroyed.
ActionSequence::~ActionSequence() { Clear(); }

ActionMarks ActionSequence::KindMark(const TMacroAction& action) {
  return KindInfo(action.ActionType()).treeMark;
}

// Reuses a freed id when there is one, so byId_ does not grow with churn. The block is always
// appended at the end of blocks_; a caller that needs it elsewhere moves it, as SplitIfLarge does.
ActionSequence::Block* ActionSequence::NewBlock() {
  auto block = std::make_unique<Block>();
  if (!freeIds_.empty()) {
    block->id = freeIds_.back();
    freeIds_.pop_back();
    byId_[block->id] = block.get();
  } else {
    block->id = static_cast<uint32_t>(byId_.size());
    byId_.push_back(block.get());
  }
  Block* raw = block.get();
  blocks_.push_back(std::move(block));
  return raw;
}

// Only releases the id; the Block itself is still owned by blocks_ and is destroyed when the
// caller erases it from there.
void ActionSequence::FreeBlock(Block* block) {
  byId_[block->id] = nullptr;
  freeIds_.push_back(block->id);
}

void ActionSequence::RecountBlock(Block& block) {
  for (int m = 0; m < kMarkCount; ++m) block.counts[m] = 0;
  for (ActionMarks marks : block.marks)
    for (int m = 0; m < kMarkCount; ++m) block.counts[m] += (marks >> m) & 1u;
}

// A block's own start and markStart depend only on earlier blocks, so they stay right; only later
// blocks go stale. Touching block 3 with directoryValid_ at 10 lowers it to 4.
void ActionSequence::Touched(size_t blockNumber) const {
  directoryValid_ = std::min(directoryValid_, blockNumber + 1);
}

// Resumes from the last valid block. Sizes 500, 600, 512 with directoryValid_ 1 give block 1 start
// 500 and block 2 start 1100.
void ActionSequence::EnsureDirectory() const {
  if (directoryValid_ >= blocks_.size()) return;
  size_t start = 0;
  size_t markStart[kMarkCount] = {};
  if (directoryValid_ > 0) {
    const Block& prev = *blocks_[directoryValid_ - 1];
    start = prev.start + prev.items.size();
    for (int m = 0; m < kMarkCount; ++m) markStart[m] = prev.markStart[m] + prev.counts[m];
  }
  for (size_t b = directoryValid_; b < blocks_.size(); ++b) {
    Block& block = *blocks_[b];
    block.number = b;
    block.start = start;
    start += block.items.size();
    for (int m = 0; m < kMarkCount; ++m) {
      block.markStart[m] = markStart[m];
      markStart[m] += block.counts[m];
    }
  }
  directoryValid_ = blocks_.size();
}

// upper_bound finds the first block starting after index, and the block before it holds the index.
// This needs index < size_, so there is at least one block and block 0 starts at 0. With starts 0,
// 500, 1100, index 700 gives block 1, offset 200.
std::pair<size_t, size_t> ActionSequence::Locate(size_t index) const {
  EnsureDirectory();
  auto it =
      std::upper_bound(blocks_.begin(), blocks_.end(), index,
                       [](size_t i, const std::unique_ptr<Block>& b) { return i < b->start; });
  size_t number = static_cast<size_t>(it - blocks_.begin()) - 1;
  return {number, index - blocks_[number]->start};
}

const ActionSequence::ActionPtr& ActionSequence::operator[](size_t index) const {
  assert(index < size_);
  auto [b, off] = Locate(index);
  return blocks_[b]->items[off];
}

// A linear scan by address; returns items.size() when the action is not in the block.
size_t ActionSequence::PositionInBlock(const Block& block, const TMacroAction& action) const {
  const auto& items = block.items;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == &action) return i;
  return items.size();
}

// fBlockId only points at a block; an id from another sequence can name a block here, so the
// address scan decides membership. kNoBlock is never below byId_.size().
std::optional<size_t> ActionSequence::IndexOf(const TMacroAction& action) const {
  uint32_t id = action.fBlockId;
  if (id >= byId_.size() || !byId_[id]) return std::nullopt;
  const Block& block = *byId_[id];
  size_t pos = PositionInBlock(block, action);
  if (pos == block.items.size()) return std::nullopt;
  EnsureDirectory();
  return block.start + pos;
}

// Appending at size_ uses the last block without Locate, and an empty sequence gets block 0. The
// returned reference stays valid after a split, because the action lives on the heap and only its
// pointer moves.
TMacroAction& ActionSequence::Insert(size_t index, ActionPtr action) {
  index = std::min(index, size_);
  size_t b = 0;
  size_t off = 0;
  if (blocks_.empty()) {
    NewBlock();
    directoryValid_ = 0;
  } else if (index == size_) {
    b = blocks_.size() - 1;
    off = blocks_[b]->items.size();
  } else {
    std::tie(b, off) = Locate(index);
  }
  Block& block = *blocks_[b];
  TMacroAction& inserted = *action;
  ActionMarks marks = KindMark(inserted);
  inserted.fBlockId = block.id;
  block.items.insert(block.items.begin() + static_cast<std::ptrdiff_t>(off), std::move(action));
  block.marks.insert(block.marks.begin() + static_cast<std::ptrdiff_t>(off), marks);
  for (int m = 0; m < kMarkCount; ++m) {
    block.counts[m] += (marks >> m) & 1u;
    totals_[m] += (marks >> m) & 1u;
  }
  ++size_;
  Touched(b);
  SplitIfLarge(b);
  return inserted;
}

void ActionSequence::SplitIfLarge(size_t b) {
  if (blocks_[b]->items.size() <= kMax) return;
  // NewBlock appends, so the new block is taken out of blocks_ and reinserted at b + 1 after the
  // upper half moves into it.
  Block* fresh = NewBlock();  // appended at the end of the directory; moved into place below
  std::unique_ptr<Block> owned = std::move(blocks_.back());
  blocks_.pop_back();
  Block& block = *blocks_[b];
  // For 1025 actions, half is 512: the block keeps 512 and the new block gets 513.
  size_t half = block.items.size() / 2;
  fresh->items.assign(
      std::make_move_iterator(block.items.begin() + static_cast<std::ptrdiff_t>(half)),
      std::make_move_iterator(block.items.end()));
  fresh->marks.assign(block.marks.begin() + static_cast<std::ptrdiff_t>(half), block.marks.end());
  block.items.resize(half);
  block.marks.resize(half);
  for (auto& item : fresh->items) item->fBlockId = fresh->id;
  RecountBlock(block);
  RecountBlock(*fresh);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(owned));
  // Inserting at b + 1 shifts the number of every later block, so the directory is recomputed from
  // b.
  directoryValid_ = std::min(directoryValid_, b);
}

// fBlockId becomes kNoBlock, so IndexOf on the returned action gives nullopt.
ActionSequence::ActionPtr ActionSequence::Remove(size_t index) {
  assert(index < size_);
  auto [b, off] = Locate(index);
  Block& block = *blocks_[b];
  ActionPtr action = std::move(block.items[off]);
  ActionMarks marks = block.marks[off];
  block.items.erase(block.items.begin() + static_cast<std::ptrdiff_t>(off));
  block.marks.erase(block.marks.begin() + static_cast<std::ptrdiff_t>(off));
  for (int m = 0; m < kMarkCount; ++m) {
    block.counts[m] -= (marks >> m) & 1u;
    totals_[m] -= (marks >> m) & 1u;
  }
  action->fBlockId = kNoBlock;
  --size_;
  Touched(b);
  MergeIfSmall(b);
  return action;
}

// An empty block is dropped outright, so no block is ever empty. The right neighbour is preferred,
// and the left one is taken when there is no right one or it is strictly smaller. Example: block 5
// has 100 actions, left 300, right 200; the right one is chosen, the total 300 is within 640, and
// block 6 merges into block 5. The later block is always merged into the earlier one.
void ActionSequence::MergeIfSmall(size_t b) {
  Block& block = *blocks_[b];
  if (block.items.empty()) {
    FreeBlock(&block);
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    directoryValid_ = std::min(directoryValid_, b);
    return;
  }
  if (block.items.size() >= kMin) return;
  // Merge into the smaller neighbour when the two fit in one block.
  size_t other = blocks_.size();
  if (b + 1 < blocks_.size()) other = b + 1;
  if (b > 0 &&
      (other == blocks_.size() || blocks_[b - 1]->items.size() < blocks_[other]->items.size()))
    other = b - 1;
  if (other == blocks_.size()) return;
  if (blocks_[other]->items.size() + block.items.size() > kTarget + kMin) return;
  size_t first = std::min(b, other);
  Block& into = *blocks_[first];
  Block& from = *blocks_[first + 1];
  for (auto& item : from.items) item->fBlockId = into.id;
  into.items.insert(into.items.end(), std::make_move_iterator(from.items.begin()),
                    std::make_move_iterator(from.items.end()));
  into.marks.insert(into.marks.end(), from.marks.begin(), from.marks.end());
  RecountBlock(into);
  FreeBlock(&from);
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first + 1));
  directoryValid_ = std::min(directoryValid_, first);
}

// The null check covers items already moved out, as RemoveIf does before calling Assign.
void ActionSequence::Clear() {
  for (auto& block : blocks_)
    for (auto& item : block->items)
      if (item) item->fBlockId = kNoBlock;
  blocks_.clear();
  byId_.clear();
  freeIds_.clear();
  size_ = 0;
  for (int m = 0; m < kMarkCount; ++m) totals_[m] = 0;
  directoryValid_ = 0;
}

// Fills blocks of exactly kTarget except the last: 1300 actions give 512, 512 and 276. An empty
// vector leaves no blocks.
void ActionSequence::Assign(std::vector<ActionPtr> actions) {
  Clear();
  size_t n = actions.size();
  blocks_.reserve(n / kTarget + 1);
  for (size_t first = 0; first < n; first += kTarget) {
    Block* block = NewBlock();
    size_t last = std::min(n, first + kTarget);
    block->items.reserve(kTarget);
    block->marks.reserve(kTarget);
    for (size_t i = first; i < last; ++i) {
      actions[i]->fBlockId = block->id;
      block->marks.push_back(KindMark(*actions[i]));
      block->items.push_back(std::move(actions[i]));
    }
    RecountBlock(*block);
    for (int m = 0; m < kMarkCount; ++m) totals_[m] += block->counts[m];
  }
  size_ = n;
  directoryValid_ = 0;
}

ActionMarks ActionSequence::Marks(size_t index) const {
  auto [b, off] = Locate(index);
  return blocks_[b]->marks[off];
}

// Applies a per-bit delta of +1, 0 or -1 to the block counts and totals; when nothing changes, the
// directory is not touched.
void ActionSequence::SetMarks(size_t index, ActionMarks mask, bool on) {
  auto [b, off] = Locate(index);
  Block& block = *blocks_[b];
  ActionMarks before = block.marks[off];
  ActionMarks after =
      on ? static_cast<ActionMarks>(before | mask) : static_cast<ActionMarks>(before & ~mask);
  if (before == after) return;
  block.marks[off] = after;
  for (int m = 0; m < kMarkCount; ++m) {
    int delta = static_cast<int>((after >> m) & 1u) - static_cast<int>((before >> m) & 1u);
    block.counts[m] = static_cast<uint32_t>(static_cast<int>(block.counts[m]) + delta);
    totals_[m] = static_cast<size_t>(static_cast<std::ptrdiff_t>(totals_[m]) + delta);
  }
  Touched(b);
}

// Clears the kind marks the action no longer has, then sets its own; the row and selection marks
// are kept.
void ActionSequence::RefreshKindMark(size_t index) {
  ActionMarks kind = KindMark(At(index));
  SetMarks(index, static_cast<ActionMarks>(kKindMarks & ~kind), false);
  SetMarks(index, kind, true);
}

size_t ActionSequence::CountMarked(ActionMarks mark) const { return totals_[MarkBit(mark)]; }

// The block's markStart plus a scan of the block up to the offset. An index at or past size_
// returns the total.
size_t ActionSequence::RankMarked(size_t index, ActionMarks mark) const {
  int m = MarkBit(mark);
  if (index >= size_) return totals_[m];
  auto [b, off] = Locate(index);
  const Block& block = *blocks_[b];
  size_t rank = block.markStart[m];
  for (size_t i = 0; i < off; ++i) rank += (block.marks[i] & mark) != 0;
  return rank;
}

// SelectMarked: upper_bound on markStart gives the last block whose running total is at most k.
// The loop then steps past blocks whose marks end at or below k, and the scan counts down left to
// the k-th marked action in the block.
std::optional<size_t> ActionSequence::SelectMarked(size_t k, ActionMarks mark) const {
  int m = MarkBit(mark);
  if (k >= totals_[m]) return std::nullopt;
  EnsureDirectory();
  // The last block whose running total is at most k and which carries marks.
  auto it = std::upper_bound(
      blocks_.begin(), blocks_.end(), k,
      [m](size_t v, const std::unique_ptr<Block>& b) { return v < b->markStart[m]; });
  size_t b = static_cast<size_t>(it - blocks_.begin()) - 1;
  while (blocks_[b]->counts[m] == 0 || blocks_[b]->markStart[m] + blocks_[b]->counts[m] <= k) ++b;
  const Block& block = *blocks_[b];
  size_t left = k - block.markStart[m];
  for (size_t i = 0; i < block.marks.size(); ++i) {
    if (block.marks[i] & mark) {
      if (left == 0) return block.start + i;
      --left;
    }
  }
  return std::nullopt;  // unreachable while the counts are right
}

// Marks at 2, 5 and 9 with index 7 give rank 2, and selecting rank 1 returns 5.
std::optional<size_t> ActionSequence::PrevMarked(size_t index, ActionMarks mark) const {
  size_t rank = RankMarked(std::min(index, size_), mark);
  if (rank == 0) return std::nullopt;
  return SelectMarked(rank - 1, mark);
}

// The rank counts marks strictly before index, so selecting it gives the first marked action at or
// after index: index 5 gives rank 1, which returns 5.
std::optional<size_t> ActionSequence::NextMarked(size_t index, ActionMarks mark) const {
  if (index >= size_) return std::nullopt;
  return SelectMarked(RankMarked(index, mark), mark);
}

// Skips whole blocks in which every action carries the mark.
std::optional<size_t> ActionSequence::NextUnmarked(size_t index, ActionMarks mark) const {
  if (index >= size_) return std::nullopt;
  int m = MarkBit(mark);
  auto [b, off] = Locate(index);
  for (; b < blocks_.size(); ++b, off = 0) {
    const Block& block = *blocks_[b];
    if (block.counts[m] == block.items.size()) continue;
    for (size_t i = off; i < block.marks.size(); ++i)
      if (!(block.marks[i] & mark)) return block.start + i;
  }
  return std::nullopt;
}

// A required of 0 matches every action, since (marks & 0) == 0. A changed block is recounted
// whole, with its old counts taken out of totals_ first.
void ActionSequence::SetMarkRange(size_t first, size_t last, ActionMarks mark, bool on,
                                  ActionMarks required) {
  if (first > last || first >= size_) return;
  last = std::min(last, size_ - 1);
  auto [b, off] = Locate(first);
  size_t index = first;
  for (; b < blocks_.size() && index <= last; ++b, off = 0) {
    Block& block = *blocks_[b];
    bool changed = false;
    for (size_t i = off; i < block.marks.size() && index <= last; ++i, ++index) {
      ActionMarks& marks = block.marks[i];
      if ((marks & required) != required) continue;
      ActionMarks after =
          on ? static_cast<ActionMarks>(marks | mark) : static_cast<ActionMarks>(marks & ~mark);
      if (after != marks) {
        marks = after;
        changed = true;
      }
    }
    if (changed) {
      for (int m = 0; m < kMarkCount; ++m) totals_[m] -= block.counts[m];
      RecountBlock(block);
      for (int m = 0; m < kMarkCount; ++m) totals_[m] += block.counts[m];
      Touched(b);
    }
  }
}

// Only this mark's bit is cleared, so every other count stays right and only the blocks that
// carried the mark are touched.
void ActionSequence::ClearMark(ActionMarks mark) {
  int m = MarkBit(mark);
  if (totals_[m] == 0) return;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    Block& block = *blocks_[b];
    if (block.counts[m] == 0) continue;
    for (auto& marks : block.marks) marks = static_cast<ActionMarks>(marks & ~mark);
    block.counts[m] = 0;
    Touched(b);
  }
  totals_[m] = 0;
}

// A position at or past size() yields end().
ActionSequence::const_iterator ActionSequence::IteratorAt(size_t index) const {
  if (index >= size_) return end();
  auto [b, off] = Locate(index);
  return const_iterator(this, b, off);
}

const ActionSequence::ActionPtr& ActionSequence::const_iterator::operator*() const {
  return seq_->blocks_[block_]->items[pos_];
}

// At the end of a block, moves to the start of the next. Because no block is empty, stepping off
// the last block gives block_ == blocks_.size() and pos_ 0, which equals end().
ActionSequence::const_iterator& ActionSequence::const_iterator::operator++() {
  if (++pos_ >= seq_->blocks_[block_]->items.size()) {
    ++block_;
    pos_ = 0;
  }
  return *this;
}

// Rebuilds the counts and running totals from scratch and compares them. It brings the directory
// up to date first, so a merely stale directory does not fail the check. It also checks that each
// kind mark matches the action's kind and that every fBlockId and byId_ entry points back to its
// block.
bool ActionSequence::CheckConsistency() const {
  size_t total = 0;
  size_t totals[kMarkCount] = {};
  EnsureDirectory();
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const Block& block = *blocks_[b];
    if (block.items.empty() || block.items.size() != block.marks.size()) return false;
    if (block.number != b || block.start != total) return false;
    if (block.id >= byId_.size() || byId_[block.id] != &block) return false;
    uint32_t counts[kMarkCount] = {};
    for (size_t i = 0; i < block.items.size(); ++i) {
      if (block.items[i]->fBlockId != block.id) return false;
      if ((block.marks[i] & kKindMarks) != KindMark(*block.items[i])) return false;
      for (int m = 0; m < kMarkCount; ++m) counts[m] += (block.marks[i] >> m) & 1u;
    }
    for (int m = 0; m < kMarkCount; ++m) {
      if (counts[m] != block.counts[m] || block.markStart[m] != totals[m]) return false;
      totals[m] += counts[m];
    }
    total += block.items.size();
  }
  if (total != size_) return false;
  for (int m = 0; m < kMarkCount; ++m)
    if (totals[m] != totals_[m]) return false;
  return true;
}

}  // namespace tv
