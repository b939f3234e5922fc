/*
 * Tests ActionSequence, a list of owned macro actions with per-action mark bits, and
 * FixedSizePool. The sequence is checked against a plain vector through tens of thousands of
 * random inserts, removals and mark changes, and its internal structure is checked with
 * CheckConsistency. The pool is checked for aligned objects that never overlap and reuse of freed
 * room. It is also checked for bulk blocks once the small slabs run out, empty slabs going back,
 * and use from two threads at once.
 */
#include "macro/action_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "macro/action_pool.h"
#include "numbered_action.h"

namespace tv {
namespace {

// Every query of the sequence against a plain vector with the same contents and marks, over
// enough actions to split and merge blocks many times.
TEST(ActionSequence, AgreesWithAPlainListThroughRandomChanges) {
  ActionSequence seq;
  // The reference copy: each entry keeps the action's address and the marks the sequence should
  // report for it.
  struct Item {
    TMacroAction* action;
    ActionMarks marks;
  };
  std::vector<Item> ref;
  std::mt19937 random(7);
  int32_t next = 0;
  // Inserting an action of these two kinds sets its kind mark without any SetMarks call, so the
  // reference starts from the same marks.
  auto kindMarks = [](TActionType k) -> ActionMarks {
    return k == atFocusWindow ? kMarkFocusWindow : k == atMouseMove ? kMarkMouseMove : 0;
  };
  const ActionMarks kMarks[] = {kMarkRow, kMarkSelected, kMarkFocusWindow, kMarkMouseMove};
  // Of each 100 draws, 45 insert (as does any draw while the list is empty), 20 remove, 15 toggle
  // a mark, 2 mark a range, 1 clears the selection, 1 removes by predicate and 16 query. Inserts
  // outnumber removals, so the list grows.
  for (int step = 0; step < 40000; ++step) {
    int op = static_cast<int>(random() % 100);
    if (op < 45 || ref.empty()) {
      // at may equal the size, which appends.
      size_t at = random() % (ref.size() + 1);
      TActionType kind = static_cast<TActionType>(random() % 10);
      TMacroAction& a = seq.Insert(at, NumberedAction(next++, kind));
      ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), {&a, kindMarks(kind)});
    } else if (op < 65) {
      size_t at = random() % ref.size();
      auto gone = seq.Remove(at);
      // Remove hands back ownership of the same object that stood at that index.
      ASSERT_EQ(gone.get(), ref[at].action);
      ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op < 80) {
      size_t at = random() % ref.size();
      ActionMarks mark = random() % 2 ? kMarkRow : kMarkSelected;
      bool on = random() % 2;
      seq.SetMarks(at, mark, on);
      ref[at].marks = on ? (ref[at].marks | mark) : (ref[at].marks & ~mark);
    } else if (op < 82) {
      size_t a = random() % ref.size(), b = random() % ref.size();
      if (a > b) std::swap(a, b);
      // The range is inclusive at both ends. As the reference update shows, it sets kMarkSelected
      // only on entries that already carry kMarkRow.
      seq.SetMarkRange(a, b, kMarkSelected, true, kMarkRow);
      for (size_t i = a; i <= b; ++i)
        if (ref[i].marks & kMarkRow) ref[i].marks |= kMarkSelected;
    } else if (op < 83) {
      seq.ClearMark(kMarkSelected);
      for (auto& item : ref) item.marks &= ~kMarkSelected;
    } else if (op < 84) {
      int32_t modulo = 2 + static_cast<int32_t>(random() % 7);
      // fParam5 holds the number given to NumberedAction. The removed actions come back in
      // sequence order, which the loop below checks one by one.
      auto gone = seq.RemoveIf([&](const TMacroAction& a) { return a.fParam5 % modulo == 0; });
      std::vector<Item> kept;
      size_t g = 0;
      for (auto& item : ref) {
        if (item.action->fParam5 % modulo == 0) {
          ASSERT_EQ(gone[g++].get(), item.action);
        } else {
          kept.push_back(item);
        }
      }
      ASSERT_EQ(g, gone.size());
      ref = kept;
    } else {
      // Queries.
      size_t at = random() % ref.size();
      ASSERT_EQ(seq.IndexOf(*ref[at].action), at);
      ASSERT_EQ(seq[at].get(), ref[at].action);
      ASSERT_EQ(seq.Marks(at), ref[at].marks);
      ActionMarks mark = kMarks[random() % 4];
      size_t rank = 0;
      // RankMarked counts the marked entries strictly before at.
      for (size_t i = 0; i < at; ++i) rank += (ref[i].marks & mark) != 0;
      ASSERT_EQ(seq.RankMarked(at, mark), rank);
      std::optional<size_t> prev, nextMarked, nextUnmarked, kth;
      // PrevMarked looks strictly before at, while NextMarked and NextUnmarked include at itself.
      // Each is nullopt when no entry qualifies.
      for (size_t i = 0; i < at; ++i)
        if (ref[i].marks & mark) prev = i;
      for (size_t i = at; i < ref.size() && !nextMarked; ++i)
        if (ref[i].marks & mark) nextMarked = i;
      for (size_t i = at; i < ref.size() && !nextUnmarked; ++i)
        if (!(ref[i].marks & mark)) nextUnmarked = i;
      // k may reach the size, past any marked entry, so SelectMarked must also answer nullopt.
      size_t k = random() % (ref.size() + 1), seen = 0;
      for (size_t i = 0; i < ref.size() && !kth; ++i)
        if (ref[i].marks & mark && seen++ == k) kth = i;
      ASSERT_EQ(seq.PrevMarked(at, mark), prev);
      ASSERT_EQ(seq.NextMarked(at, mark), nextMarked);
      ASSERT_EQ(seq.NextUnmarked(at, mark), nextUnmarked);
      ASSERT_EQ(seq.SelectMarked(k, mark), kth);
    }
    // The full structural check runs only on every 997th step.
    if (step % 997 == 0) {
      ASSERT_TRUE(seq.CheckConsistency()) << step;
    }
  }
  ASSERT_TRUE(seq.CheckConsistency());
  ASSERT_EQ(seq.size(), ref.size());
  size_t i = 0;
  for (const auto& a : seq) ASSERT_EQ(a.get(), ref[i++].action);
  size_t count = 0;
  // The rank passed to the callback is the entry's rank among kMarkRow entries, not among the
  // selected ones.
  seq.ForEachMarked(kMarkSelected, kMarkRow, [&](size_t rank, TMacroAction& a) {
    auto index = *seq.IndexOf(a);
    EXPECT_TRUE(ref[index].marks & kMarkSelected);
    EXPECT_EQ(rank, seq.RankMarked(index, kMarkRow));
    ++count;
    return true;
  });
  EXPECT_EQ(count, seq.CountMarked(kMarkSelected));
}

TEST(ActionSequence, ForeignActionsHaveNoIndex) {
  ActionSequence a, b;
  TMacroAction& inA = a.PushBack(NumberedAction(1, atClick));
  b.PushBack(NumberedAction(2, atClick));
  TMacroAction loose;
  EXPECT_EQ(a.IndexOf(inA), 0u);
  // IndexOf answers nullopt for an action owned by another sequence, for one never inserted and
  // for one already removed.
  EXPECT_EQ(b.IndexOf(inA), std::nullopt);
  EXPECT_EQ(a.IndexOf(loose), std::nullopt);
  auto removed = a.Remove(0);
  EXPECT_EQ(a.IndexOf(*removed), std::nullopt);
}

TEST(ActionSequence, AssignBuildsBlocksAndKindMarks) {
  ActionSequence seq;
  std::vector<std::unique_ptr<TMacroAction>> list;
  // Indices 0, 3, ..., 4998 become focus actions and 1, 4, ..., 4999 mouse moves, 1667 of each.
  for (int i = 0; i < 5000; ++i)
    list.push_back(NumberedAction(i, i % 3 == 0 ? atFocusWindow : i % 3 == 1 ? atMouseMove : atSleep));
  seq.Assign(std::move(list));
  EXPECT_TRUE(seq.CheckConsistency());
  EXPECT_EQ(seq.size(), 5000u);
  EXPECT_EQ(seq.CountMarked(kMarkFocusWindow), 1667u);
  EXPECT_EQ(seq.CountMarked(kMarkMouseMove), 1667u);
  EXPECT_EQ(seq.At(4999).fParam5, 4999);
  EXPECT_EQ(seq.PrevMarked(4999, kMarkFocusWindow), 4998u);
  // After the type change, RefreshKindMark recomputes the mark for 4998. The nearest earlier focus
  // action then becomes 4995, the previous multiple of 3.
  seq.At(4998).SetActionType(atClick);
  seq.RefreshKindMark(4998);
  EXPECT_EQ(seq.PrevMarked(4999, kMarkFocusWindow), 4995u);
}

// Every live object keeps its own bytes while others are taken and given back in a shuffled
// order across many slabs, freed room is used again, and the slabs go back to the heap once
// their objects are gone (all but the one spare).
TEST(FixedSizePool, ObjectsStayApartAndEmptySlabsAreReturned) {
  const struct {
    size_t size, align;
  } kShapes[] = {{1, 1}, {24, 8}, {56, 8}, {100, 4}, {48, alignof(std::max_align_t)}};
  for (const auto& shape : kShapes) {
    const size_t size = shape.size, align = shape.align;
    SCOPED_TRACE(::testing::Message() << size << " bytes aligned to " << align);
    FixedSizePool pool(size, align);
    ASSERT_GE(pool.ObjectSize(), size);
    // Five full slabs plus three objects forces a sixth slab.
    const size_t n = pool.ObjectsPerSlab() * 5 + 3;
    struct Live {
      unsigned char* p;
      unsigned char tag;
    };
    std::vector<Live> live;
    std::mt19937 random(static_cast<unsigned>(size + align));
    auto take = [&] {
      auto* p = static_cast<unsigned char*>(pool.Allocate());
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      auto tag = static_cast<unsigned char>(random());
      std::memset(p, tag, size);
      live.push_back({p, tag});
    };
    // Swap-and-pop removal, so freeing any index costs the same.
    auto giveBack = [&](size_t i) {
      std::swap(live[i], live.back());
      pool.Free(live.back().p);
      live.pop_back();
    };
    for (size_t i = 0; i < n; ++i) take();
    // Free every third object at random, then fill the holes again.
    std::shuffle(live.begin(), live.end(), random);
    // The list was shuffled first, so these frees fall in random places across the slabs.
    for (size_t i = 0; i < n / 3; ++i) giveBack(0);
    const size_t slabsBefore = pool.SlabCount();
    for (size_t i = 0; i < n / 3; ++i) take();
    EXPECT_EQ(pool.SlabCount(), slabsBefore) << "freed room is used before new slabs";
    for (const Live& l : live) {
      for (size_t b = 0; b < size; ++b) ASSERT_EQ(l.p[b], l.tag);
    }
    std::vector<unsigned char*> addresses;
    for (const Live& l : live) addresses.push_back(l.p);
    std::sort(addresses.begin(), addresses.end());
    // Sorted neighbours must lie at least size bytes apart, or two live objects would share bytes.
    for (size_t i = 1; i < addresses.size(); ++i)
      ASSERT_GE(static_cast<size_t>(addresses[i] - addresses[i - 1]), size) << "overlap";
    while (!live.empty()) giveBack(random() % live.size());
    // One emptied slab may be kept as a spare.
    EXPECT_LE(pool.SlabCount(), 1u);
    // An empty pool takes objects as a new one does.
    for (size_t i = 0; i < n; ++i) take();
    // (n + per - 1) / per rounds n up to whole slabs: 5 slabs plus 3 objects gives 6.
    EXPECT_EQ(pool.SlabCount(), (n + pool.ObjectsPerSlab() - 1) / pool.ObjectsPerSlab());
    while (!live.empty()) giveBack(live.size() - 1);
  }
}

// A pool grown past its small slabs takes bulk blocks: their objects keep their bytes too, the
// last object of a block is told apart from the next block's first, and every block goes back.
TEST(FixedSizePool, BulkBlocksServeALargePoolAndGoBack) {
  FixedSizePool pool(56, 8);
  // The number of 56-byte objects that fit in one bulk block.
  const size_t perBulk = kBulkBlockBytes / pool.ObjectSize();
  // Enough objects to fill every small slab and three bulk blocks, plus one to start a fourth
  // block.
  const size_t n = pool.ObjectsPerSlab() * FixedSizePool::kSmallSlabs + perBulk * 3 + 1;
  std::vector<uint32_t*> live(n);
  for (size_t i = 0; i < n; ++i) {
    live[i] = static_cast<uint32_t*>(pool.Allocate());
    // Fourteen 4-byte words fill all 56 bytes with the object's index.
    for (size_t w = 0; w < 14; ++w) live[i][w] = static_cast<uint32_t>(i);
  }
  EXPECT_LT(pool.SlabCount(), n / pool.ObjectsPerSlab()) << "bulk blocks hold more than slabs";
  std::mt19937 random(3);
  std::shuffle(live.begin(), live.end(), random);
  // Half go back and come again: whatever lands in a freed place must not touch its neighbours.
  for (size_t i = 0; i < n / 2; ++i) pool.Free(live[i]);
  for (size_t i = 0; i < n / 2; ++i) {
    live[i] = static_cast<uint32_t*>(pool.Allocate());
    for (size_t w = 0; w < 14; ++w) live[i][w] = static_cast<uint32_t>(n + i);
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t w = 1; w < 14; ++w) ASSERT_EQ(live[i][w], live[i][0]) << i;
  std::sort(live.begin(), live.end());
  // After sorting, two equal adjacent pointers would mean one object was handed out twice.
  EXPECT_EQ(std::adjacent_find(live.begin(), live.end()), live.end()) << "an object given twice";
  for (uint32_t* p : live) pool.Free(p);
  EXPECT_LE(pool.SlabCount(), 1u);
}

// Two threads taking and freeing at once never get the same object.
TEST(FixedSizePool, ThreadsShareThePool) {
  FixedSizePool pool(sizeof(uint64_t));
  // Each round takes 300 objects stamped with the thread's id and checks that every object the
  // thread holds still carries that id. It then frees the even-indexed half and keeps the odd. An
  // object shared with the other thread shows up as a wrong id.
  auto work = [&pool](uint64_t id) {
    std::vector<uint64_t*> mine;
    for (int round = 0; round < 200; ++round) {
      for (int i = 0; i < 300; ++i) {
        auto* p = static_cast<uint64_t*>(pool.Allocate());
        *p = id;
        mine.push_back(p);
      }
      for (uint64_t* p : mine)
        if (*p != id) return false;
      std::vector<uint64_t*> kept;
      for (size_t i = 0; i < mine.size(); ++i) {
        if (i % 2 == 0)
          pool.Free(mine[i]);
        else
          kept.push_back(mine[i]);
      }
      mine = std::move(kept);
    }
    for (uint64_t* p : mine) pool.Free(p);
    return true;
  };
  bool okA = false;
  std::thread other([&] { okA = work(1); });
  bool okB = work(2);
  other.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
  // Once both threads have freed everything, at most the spare slab remains.
  EXPECT_LE(pool.SlabCount(), 1u);
}

}  // namespace
}  // namespace tv
