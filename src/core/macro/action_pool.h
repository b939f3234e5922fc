#pragma once
// Storage for many objects of one size, carved from slabs of about 64 KiB. A recording holds
// about a million actions: taking each from the general heap costs more time than reading it
// from its file and, on Windows, a heap header of its own. A slab goes back to the heap when its
// last object is freed (one empty slab is kept for the next allocation), so closing a large
// macro returns its memory.
//
// A pool that has grown past a few dozen slabs takes its further slabs as bulk blocks
// (platform/bulk_memory.h): a large macro is filled at once, and its memory is then touched in
// a few large pages rather than in thousands of small ones.
//
// Safe to use from several threads; the lock is held only for a few instructions.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <thread>
#include <vector>

#include "platform/bulk_memory.h"

namespace tv {

class FixedSizePool {
 public:
  // Objects of `objectSize` bytes, aligned to `objectAlign` (at most that of any fundamental
  // type).
  explicit FixedSizePool(size_t objectSize, size_t objectAlign = alignof(std::max_align_t));
  ~FixedSizePool();
  FixedSizePool(const FixedSizePool&) = delete;
  FixedSizePool& operator=(const FixedSizePool&) = delete;

  // Throws std::bad_alloc when the heap has no room for another slab.
  void* Allocate();
  // `object` came from Allocate of this pool and was not freed since.
  void Free(void* object) noexcept;

  size_t ObjectSize() const { return objectSize_; }
  // The objects of one of the first slabs; later slabs may hold more.
  size_t ObjectsPerSlab() const { return perSlab_; }
  // The number of slabs taken before the pool turns to bulk blocks.
  static constexpr size_t kSmallSlabs = 32;
  // The slabs held from the heap, for tests.
  size_t SlabCount() const;

 private:
  struct Slab;
  class Lock;

  Slab* NewSlab();
  static void DeleteSlab(Slab* slab) noexcept;
  void ReleaseSlab(Slab* slab) noexcept;
  Slab* SlabOf(const void* object) const noexcept;
  void LinkAvailable(Slab* slab) noexcept;
  void UnlinkAvailable(Slab* slab) noexcept;

  const size_t objectSize_;
  const size_t perSlab_;
  const size_t slabBytes_;
  mutable std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::vector<Slab*> slabs_;    // by address, for finding an object's slab
  Slab* available_ = nullptr;   // the slabs with room, most recently freed into first
  Slab* emptySpare_ = nullptr;  // the one empty slab that is kept
};

namespace pool_detail {

inline constexpr size_t kSlabTargetBytes = 64 * 1024;
inline constexpr size_t kObjectAlign = alignof(std::max_align_t);

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace pool_detail

struct FixedSizePool::Slab {
  Slab* next = nullptr;  // in the list of slabs with room
  Slab* prev = nullptr;
  void* freeList = nullptr;  // freed objects, each holding the next one's address
  uint32_t live = 0;         // objects handed out and not freed
  uint32_t fresh = 0;        // objects taken from the never-used end of the slab
  uint32_t capacity = 0;     // objects the slab holds
  bool available = false;
  bool bulk = false;  // a bulk block rather than a heap block

  static constexpr size_t kHeader =
      pool_detail::RoundUp(sizeof(Slab*) * 3 + 16, pool_detail::kObjectAlign);
  unsigned char* Objects() { return reinterpret_cast<unsigned char*>(this) + kHeader; }
};

// A spin lock: the pool's critical sections are a few instructions long and are almost never
// contended (actions are made on the program's main thread).
class FixedSizePool::Lock {
 public:
  explicit Lock(std::atomic_flag& flag) : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~Lock() { flag_.clear(std::memory_order_release); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::atomic_flag& flag_;
};

inline FixedSizePool::FixedSizePool(size_t objectSize, size_t objectAlign)
    : objectSize_(pool_detail::RoundUp(std::max(objectSize, sizeof(void*)),
                                       std::max(objectAlign, alignof(void*)))),
      perSlab_(std::max<size_t>(1, (pool_detail::kSlabTargetBytes - Slab::kHeader) / objectSize_)),
      slabBytes_(Slab::kHeader + perSlab_ * objectSize_) {
  static_assert(sizeof(Slab) <= Slab::kHeader && alignof(Slab) <= pool_detail::kObjectAlign);
}

inline FixedSizePool::~FixedSizePool() {
  for (Slab* slab : slabs_) DeleteSlab(slab);
}

inline void FixedSizePool::DeleteSlab(Slab* slab) noexcept {
  const bool bulk = slab->bulk;
  slab->~Slab();
  if (bulk)
    FreeBulkBlock(slab);
  else
    ::operator delete(slab);
}

inline size_t FixedSizePool::SlabCount() const {
  Lock lock(busy_);
  return slabs_.size();
}

inline FixedSizePool::Slab* FixedSizePool::NewSlab() {
  // Room in the index first, so that a failure leaves nothing half done.
  slabs_.reserve(slabs_.size() + 1);
  const size_t perBulk = (kBulkBlockBytes - Slab::kHeader) / objectSize_;
  const bool bulk = slabs_.size() >= kSmallSlabs && perBulk > perSlab_;
  auto* slab = new (bulk ? AllocateBulkBlock() : ::operator new(slabBytes_)) Slab();
  slab->bulk = bulk;
  slab->capacity = static_cast<uint32_t>(bulk ? perBulk : perSlab_);
  slabs_.insert(std::upper_bound(slabs_.begin(), slabs_.end(), slab, std::less<Slab*>()), slab);
  LinkAvailable(slab);
  return slab;
}

inline void FixedSizePool::ReleaseSlab(Slab* slab) noexcept {
  UnlinkAvailable(slab);
  slabs_.erase(std::lower_bound(slabs_.begin(), slabs_.end(), slab, std::less<Slab*>()));
  DeleteSlab(slab);
}

inline FixedSizePool::Slab* FixedSizePool::SlabOf(const void* object) const noexcept {
  auto* p = static_cast<const unsigned char*>(object);
  // The last slab starting at or below the object.
  auto it = std::upper_bound(
      slabs_.begin(), slabs_.end(), p,
      [](const unsigned char* q, const Slab* s) { return std::less<const void*>()(q, s); });
  return *(it - 1);
}

inline void FixedSizePool::LinkAvailable(Slab* slab) noexcept {
  slab->available = true;
  slab->prev = nullptr;
  slab->next = available_;
  if (available_) available_->prev = slab;
  available_ = slab;
}

inline void FixedSizePool::UnlinkAvailable(Slab* slab) noexcept {
  if (!slab->available) return;
  slab->available = false;
  if (slab->prev)
    slab->prev->next = slab->next;
  else
    available_ = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->next = slab->prev = nullptr;
}

inline void* FixedSizePool::Allocate() {
  Lock lock(busy_);
  Slab* slab = available_ ? available_ : NewSlab();
  void* object;
  if (slab->freeList) {
    object = slab->freeList;
    std::memcpy(&slab->freeList, object, sizeof(void*));
  } else {
    object = slab->Objects() + slab->fresh++ * objectSize_;
  }
  if (slab == emptySpare_) emptySpare_ = nullptr;
  if (++slab->live == slab->capacity) UnlinkAvailable(slab);
  return object;
}

inline void FixedSizePool::Free(void* object) noexcept {
  if (!object) return;
  Lock lock(busy_);
  Slab* slab = SlabOf(object);
  std::memcpy(object, &slab->freeList, sizeof(void*));
  slab->freeList = object;
  if (slab->live-- == slab->capacity) LinkAvailable(slab);
  if (slab->live > 0) return;
  // Keep one empty slab, so that adding and removing one action at a slab's edge does not
  // take and return a slab each time.
  if (!emptySpare_) {
    emptySpare_ = slab;
    return;
  }
  ReleaseSlab(slab);
}

}  // namespace tv
